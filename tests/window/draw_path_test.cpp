// Which way the window draws, from what SDL_RENDER_DRIVER asks for, the renderer SDL made and
// the OpenGL it runs on.
#include "frontends/window/draw_path.h"

#include <gtest/gtest.h>

namespace {

TEST(ChooseDrawPath, OpenGlOnAGraphicsCardOrByRequestElseTheWindowsPixels) {
  struct Case {
    const char* requested;
    const char* renderer;
    const char* glRenderer;
    DrawPath expected;
  };
  constexpr DrawPath kGl = DrawPath::kRenderer, kPixels = DrawPath::kWindowPixels;
  const Case cases[] = {
      {nullptr, "opengl", "AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)", kGl},
      {nullptr, "opengl", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", kGl},
      {nullptr, "opengles2", "NVIDIA GeForce GTX 1060/PCIe/SSE2", kGl},
      {nullptr, "opengl", "llvmpipe (LLVM 15.0.6, 256 bits)", kPixels},
      {nullptr, "opengl", "softpipe", kPixels},
      {nullptr, "opengl", "Software Rasterizer", kPixels},
      {nullptr, "opengles2", "ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero)))",
       kPixels},
      {nullptr, "opengl", "Microsoft Basic Render Driver", kPixels},
      {nullptr, "opengl", "LLVMPIPE", kPixels},
      {nullptr, "opengl", nullptr, kGl},  // unknown: as with a card
      {nullptr, "direct3d11", nullptr, kGl},
      {nullptr, "software", nullptr, kPixels},
      {nullptr, nullptr, nullptr, kPixels},  // no renderer at all
      {"opengl", "opengl", "llvmpipe (LLVM 15.0.6, 256 bits)", kGl},
      {"opengles2", "opengles2", "llvmpipe (LLVM 15.0.6, 256 bits)", kGl},
      {"software", nullptr, nullptr, kPixels},
      {"opengl", nullptr, nullptr, kPixels},  // asked for, but none could be made
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseDrawPath(c.requested, c.renderer, c.glRenderer), c.expected)
        << (c.requested ? c.requested : "-") << " " << (c.renderer ? c.renderer : "-") << " "
        << (c.glRenderer ? c.glRenderer : "-");
  }
}

}  // namespace
