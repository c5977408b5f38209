// The choice between an SDL renderer and the window's own pixels.
#include "frontends/window/draw_path.h"

#include <string.h>

#include "display/software_renderers.h"

bool OpenGlOnTheProcessor(const char* glRenderer) {
  return IsSoftwareRenderer(glRenderer);
}

DrawPath ChooseDrawPath(const char* requested, const char* renderer, const char* glRenderer) {
  if (requested != nullptr && strcmp(requested, "software") == 0) return DrawPath::kWindowPixels;
  if (renderer == nullptr) return DrawPath::kWindowPixels;
  // A renderer asked for by name is kept, whatever it costs.
  if (requested != nullptr) return DrawPath::kRenderer;
  // SDL's own software renderer draws into the same pixels, only with more steps.
  if (strcmp(renderer, "software") == 0) return DrawPath::kWindowPixels;
  bool openGl = strncmp(renderer, "opengl", 6) == 0;
  return openGl && OpenGlOnTheProcessor(glRenderer) ? DrawPath::kWindowPixels : DrawPath::kRenderer;
}
