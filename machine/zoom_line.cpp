// The zoom view's screen line on the emulated PC: a picture row read once into a buffer, then
// expanded by byte shuffles, 16 screen pixels at a time, or in wide stores into the line's slack.
#include "machine/zoom_line.h"

#if defined(__x86_64__) || defined(__i386__)
#include <tmmintrin.h>
#define KORVELIN_HAVE_SHUFFLES 1
#endif

#include "platform/platform.h"

namespace {

// The picture pixels of one view row, with slack: the zoom-3 pairs read one past the row's last
// pixel (into a byte that only reaches the line's slack), a shuffle reads 16 from its first.
uint8_t PictureRow[kScreenWidth + 16];

inline void StoreFour(uint8_t* at, uint32_t pattern) {
  __builtin_memcpy(at, &pattern, 4);
}
inline void StoreEight(uint8_t* at, uint64_t pattern) {
  __builtin_memcpy(at, &pattern, 8);
}

// Zoom 2, the camera path's zoom: a plain loop the compiler turns into byte interleaving.
void ExpandByTwo(uint8_t* __restrict line) {
  for (uint16_t i = 0; i < kScreenWidth / 2; ++i) {
    line[2 * i] = PictureRow[i];
    line[2 * i + 1] = PictureRow[i];
  }
}

// Any zoom of at least 3: each block is written in four-byte stores, the last of which may run
// past the block into the next one (written after it) or into the slack. The blocks are those
// that begin left of column 320; the last of them may be cut there.
void ExpandBlocks(uint8_t* __restrict line, unsigned zoom, unsigned pixels) {
  if (zoom == 3) {
    // Two blocks in one eight-byte store; 107 pixels make 54 pairs, the last one past column
    // 320 (the eighth byte of each store is overwritten by the next, or lands in the slack).
    for (unsigned pixel = 0; pixel < pixels; pixel += 2) {
      uint64_t left = PictureRow[pixel] * 0x010101u;
      uint64_t right = PictureRow[pixel + 1] * 0x010101u;
      StoreEight(line + 3 * pixel, left | right << 24);
    }
    return;
  }
  if (zoom <= 4) {
    for (unsigned pixel = 0; pixel < pixels; ++pixel) {
      StoreFour(line + pixel * zoom, PictureRow[pixel] * 0x01010101u);
    }
    return;
  }
  for (unsigned pixel = 0, x = 0; pixel < pixels; ++pixel, x += zoom) {
    uint32_t pattern = PictureRow[pixel] * 0x01010101u;
    unsigned blockEnd = zoom < kScreenWidth - x ? x + zoom : kScreenWidth;
    for (unsigned at = x; at < blockEnd; at += 4) StoreFour(line + at, pattern);
  }
}

uint16_t ReadPictureRow(uint16_t pictureOffset, uint16_t zoom) {
  uint16_t pixels = zoom < kScreenWidth ? (kScreenWidth + zoom - 1) / zoom : 1;
  CopyPictureToLine(PictureRow, pictureOffset, pixels);
  return pixels;
}

#ifdef KORVELIN_HAVE_SHUFFLES
constexpr int kChunks = kScreenWidth / 16;

// For one zoom: the first picture pixel of each 16-pixel chunk of the line, and which pixel
// after it each of the chunk's bytes shows. Made again only when the zoom changes.
struct ShuffleTable {
  uint16_t zoom = 0;
  uint16_t first[kChunks];
  alignas(16) uint8_t picks[kChunks][16];
};
ShuffleTable table;

void MakeShuffleTable(uint16_t zoom) {
  table.zoom = zoom;
  for (int chunk = 0; chunk < kChunks; ++chunk) {
    table.first[chunk] = static_cast<uint16_t>(16 * chunk / zoom);
    for (int i = 0; i < 16; ++i) {
      table.picks[chunk][i] = static_cast<uint8_t>((16 * chunk + i) / zoom - table.first[chunk]);
    }
  }
}
#endif

}  // namespace

bool CanExpandWithShuffles() {
#ifdef KORVELIN_HAVE_SHUFFLES
  return __builtin_cpu_supports("ssse3");
#else
  return false;
#endif
}

#ifdef KORVELIN_HAVE_SHUFFLES
__attribute__((target("ssse3"))) void ExpandWithShuffles(uint8_t* line, uint16_t pictureOffset,
                                                         uint16_t zoom) {
  // The shuffles read at most 320 bytes from the row's first pixel: a row that does not wrap
  // past offset 65535 is read where it lies.
  const uint8_t* row = PictureMemory + pictureOffset;
  if (pictureOffset > 65536 - kScreenWidth) {
    ReadPictureRow(pictureOffset, zoom);
    row = PictureRow;
  }
  if (table.zoom != zoom) MakeShuffleTable(zoom);
  for (int chunk = 0; chunk < kChunks; ++chunk) {
    __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + table.first[chunk]));
    __m128i picks = _mm_load_si128(reinterpret_cast<const __m128i*>(table.picks[chunk]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(line + 16 * chunk),
                     _mm_shuffle_epi8(pixels, picks));
  }
}
#else
void ExpandWithShuffles(uint8_t* line, uint16_t pictureOffset, uint16_t zoom) {
  ExpandWithStores(line, pictureOffset, zoom);
}
#endif

void ExpandWithStores(uint8_t* line, uint16_t pictureOffset, uint16_t zoom) {
  uint16_t pixels = ReadPictureRow(pictureOffset, zoom);
  if (zoom == 2) {
    ExpandByTwo(line);
  } else {
    ExpandBlocks(line, zoom, pixels);
  }
}

void ExpandPictureToLine(uint8_t* line, uint16_t pictureOffset, uint16_t zoom) {
  static const bool shuffles = CanExpandWithShuffles();
  if (shuffles) {
    ExpandWithShuffles(line, pictureOffset, zoom);
  } else {
    ExpandWithStores(line, pictureOffset, zoom);
  }
}
