// The graphics renderers that are the processor in disguise (Mesa's llvmpipe and softpipe,
// SwiftShader, Windows' basic renderer): drawing the picture there costs more than the painter.
// The window and the web page both tell them by these names.
#pragma once

#include <ctype.h>
#include <stddef.h>

// Parts of a renderer's name (GL_RENDERER), matched without regard to case.
inline constexpr const char* kSoftwareRenderers[] = {"llvmpipe", "softpipe", "swiftshader",
                                                     "software", "basic render"};

// Whether the renderer named `renderer` is one of them; false for null.
inline bool IsSoftwareRenderer(const char* renderer) {
  if (renderer == nullptr) return false;
  for (const char* part : kSoftwareRenderers) {
    for (const char* at = renderer; *at != '\0'; ++at) {
      size_t i = 0;
      while (part[i] != '\0' && at[i] != '\0' &&
             tolower(static_cast<unsigned char>(at[i])) == part[i]) {
        ++i;
      }
      if (part[i] == '\0') return true;
    }
  }
  return false;
}
