// The video's pictures as I420 in BT.709's limited range, converted here and tagged so: some
// browsers' encoders convert RGBA with BT.601's matrix yet tag the video BT.709 (Firefox's), which
// shifts its colours; a picture given as YUV is encoded as it is.

export const kBt709Limited = {
  primaries: 'bt709', transfer: 'bt709', matrix: 'bt709', fullRange: false,
};

const kRed = 0.2126;
const kBlue = 0.0722;
const kGreen = 1 - kRed - kBlue;

const byte = (value) => Math.min(255, Math.max(0, Math.round(value)));

// The luma of an RGB colour on 0..255, before its limited range.
const luma = (r, g, b) => kRed * r + kGreen * g + kBlue * b;

// An RGBA picture (width and height even) as I420: the Y plane, then U and V at half the width
// and height, each from the mean of its 2x2 pixels.
export function rgbaToI420(rgba, width, height) {
  const planes = new Uint8Array((width * height * 3) / 2);
  const u = width * height;
  const v = u + (width * height) / 4;
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const at = 4 * (y * width + x);
      planes[y * width + x] = byte(16 + (219 / 255) * luma(rgba[at], rgba[at + 1], rgba[at + 2]));
    }
  }
  for (let y = 0; y < height; y += 2) {
    for (let x = 0; x < width; x += 2) {
      let r = 0, g = 0, b = 0;
      for (const at of [y * width + x, y * width + x + 1, (y + 1) * width + x,
        (y + 1) * width + x + 1]) {
        r += rgba[4 * at] / 4;
        g += rgba[4 * at + 1] / 4;
        b += rgba[4 * at + 2] / 4;
      }
      const mean = luma(r, g, b);
      const chroma = (y / 2) * (width / 2) + x / 2;
      planes[u + chroma] = byte(128 + (224 / 255) * ((b - mean) / (2 * (1 - kBlue))));
      planes[v + chroma] = byte(128 + (224 / 255) * ((r - mean) / (2 * (1 - kRed))));
    }
  }
  return planes;
}
