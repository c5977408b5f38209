// Both ways of expanding a picture row on the emulated PC give line[x] = Picture[offset + x/zoom].
#include "machine/zoom_line.h"

#include <gtest/gtest.h>

#include <cstring>

#include "machine/memory.h"
#include "platform/platform.h"
#include "tests/support/temp_folder.h"

TEST(ZoomLine, ShufflesAndStoresBothMatchTheFormula) {
  std::vector<uint8_t> picture = RandomBytes(65536, 51);
  memcpy(PictureMemory, picture.data(), picture.size());
  using Expand = void (*)(uint8_t*, uint16_t, uint16_t);
  std::vector<std::pair<const char*, Expand>> ways = {{"stores", ExpandWithStores}};
  if (CanExpandWithShuffles()) ways.push_back({"shuffles", ExpandWithShuffles});
  for (auto [name, expand] : ways) {
    // Zooms in turn and back again, since the shuffles keep a table for the last zoom.
    for (uint16_t zoom : {2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 51, 64, 3, 319, 320, 65535}) {
      for (uint16_t offset : {0, 32160, 65535 - 100, 65535}) {
        uint8_t line[kZoomLineBytes];
        memset(line, 0xEE, sizeof line);
        expand(line, offset, zoom);
        for (int x = 0; x < 320; ++x) {
          ASSERT_EQ(line[x], picture[static_cast<uint16_t>(offset + x / zoom)])
              << name << " zoom " << zoom << " offset " << offset << " x " << x;
        }
      }
    }
  }
}
