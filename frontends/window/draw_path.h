// How the window draws: through an SDL renderer (OpenGL on a graphics card, or a renderer asked
// for by name), or straight into the window's own pixels, which costs the least where the only
// OpenGL there is runs on the processor (display/software_renderers.h: Mesa's llvmpipe and
// softpipe, SwiftShader, a virtual display).
#pragma once

enum class DrawPath { kRenderer, kWindowPixels };

// Whether an OpenGL renderer string (GL_RENDERER) names a rasteriser on the processor.
bool OpenGlOnTheProcessor(const char* glRenderer);

// requested: SDL_RENDER_DRIVER, or null; "software" asks for the window's pixels.
// renderer: the name of the renderer SDL made with that request, or null when it made none.
// glRenderer: its GL_RENDERER string for an OpenGL renderer, or null.
DrawPath ChooseDrawPath(const char* requested, const char* renderer, const char* glRenderer);
