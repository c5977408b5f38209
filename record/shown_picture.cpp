// Comparing pictures by what they show.
#include "record/shown_picture.h"

#include <string.h>

void ShownPicture::Take(const DisplayedFrame& frame, const FrameColours& shown) {
  indices = frame.indices;
  colours = shown;
}

bool ShownPicture::LooksLike(const DisplayedFrame& frame, const FrameColours& shown) const {
  // Mostly the colours are the same and the indices decide, at the speed of memcmp.
  if (shown == colours) return memcmp(frame.indices.data(), indices.data(), kScreenBytes) == 0;
  for (int i = 0; i < kScreenBytes; ++i) {
    if (shown[frame.indices[i]] != At(i)) return false;
  }
  return true;
}
