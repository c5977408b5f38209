// The GIF recording off the page's thread: the recorder module runs the show in virtual time
// and hands over each frame on the GIF's grid, and omggif encodes it. Progress is posted as the
// retraces go by; the GIF's bytes at the end.
import createRecorder from './korvelin-record.js';
import { GifWriter } from './omggif.mjs';

const kDriveFolder = '/show';
const kWidth = 320;
const kHeight = 200;
// Retraces run between two progress reports: about five seconds of the show.
const kSliceRetraces = 350;
const kStates = ['running', 'waiting', 'ended'];
const kExitOutputFailed = 4;
// The most a frame can take: the header, a local colour map and at most 12 bits a pixel of
// compressed data in blocks of 255 bytes, with room to spare.
const kScratchBytes = 4096 + 2 * kWidth * kHeight;

// The 256 colours at `at` as omggif takes them: 0xRRGGBB each.
function paletteAt(heap, at) {
  const palette = new Array(256);
  for (let i = 0; i < 256; ++i) {
    palette[i] = (heap[at + 3 * i] << 16) | (heap[at + 3 * i + 1] << 8) | heap[at + 3 * i + 2];
  }
  return palette;
}

// A GIF written frame by frame: omggif writes into a buffer that cannot grow, so each frame is
// written into one of the largest size a frame can take, after the GIF's header, and only the
// frame's own bytes are kept.
class GifFile {
  constructor(palette) {
    this.options = { palette, loop: 0 };
    this.scratch = new Uint8Array(kScratchBytes);
    const header = new GifWriter(this.scratch, kWidth, kHeight, this.options);
    this.headerBytes = header.end() - 1;  // without the trailer
    this.parts = [this.scratch.slice(0, this.headerBytes)];
  }

  add(left, top, width, height, pixels, options) {
    const writer = new GifWriter(this.scratch, kWidth, kHeight, this.options);
    writer.addFrame(left, top, width, height, pixels, options);
    this.parts.push(this.scratch.slice(this.headerBytes, writer.end() - 1));
  }

  bytes() {
    this.parts.push(Uint8Array.of(0x3b));
    const length = this.parts.reduce((sum, part) => sum + part.length, 0);
    const gif = new Uint8Array(length);
    let at = 0;
    for (const part of this.parts) {
      gif.set(part, at);
      at += part.length;
    }
    return gif;
  }
}

async function record({ files, keys, stop }) {
  let gif = null;
  let failure = null;
  const module = await createRecorder({
    onImage: (left, top, width, height, indices, colours, centiseconds, first, local) => {
      try {
        const heap = module.HEAPU8;
        const palette = paletteAt(heap, colours);
        if (first) gif = new GifFile(palette);
        const pixels = new Uint8Array(width * height);
        for (let row = 0; row < height; ++row) {
          const from = indices + (top + row) * kWidth + left;
          pixels.set(heap.subarray(from, from + width), row * width);
        }
        gif.add(left, top, width, height, pixels,
          { palette: local ? palette : null, delay: centiseconds, disposal: 1 });
        return true;
      } catch (error) {
        failure = error;
        return false;
      }
    },
  });
  module.FS.mkdir(kDriveFolder);
  for (const [name, bytes] of files) module.FS.writeFile(`${kDriveFolder}/${name}`, bytes);
  const keyList = module._malloc(Math.max(1, keys.length) * 8);
  module.HEAPF64.set(keys, keyList / 8);
  module._recorder_begin(stop ?? -1, keyList, keys.length);
  module._free(keyList);
  for (;;) {
    const state = kStates[module._recorder_run_until(module._recorder_retraces() + kSliceRetraces)];
    self.postMessage({ retraces: module._recorder_retraces() });
    if (state === 'ended') break;
    if (state === 'waiting') {
      throw new Error('The show waits for a key that keys= does not give: the GIF would ' +
        'never end.');
    }
  }
  if (module._recorder_exit_code() === kExitOutputFailed || gif === null) {
    throw new Error(`The GIF could not be made: ${failure?.message ?? 'no frame'}.`);
  }
  return gif.bytes();
}

self.onmessage = ({ data }) => {
  record(data).then(
    (gif) => self.postMessage({ gif }, [gif.buffer]),
    (error) => self.postMessage({ error: error.message }));
};
