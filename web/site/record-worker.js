// The recordings off the page's thread: the recorder module runs the show in virtual time. For a
// GIF it hands over each frame on the GIF's grid and omggif encodes it; for a video each new
// picture, with the start and length the module gives it, goes to the browser's WebCodecs
// encoder, through Mediabunny into a WebM file. Progress is posted as the retraces go by; the bytes at the end.
import {
  kRecordingStateNames, kScreenHeight, kScreenWidth, kVideoHeight, kVideoWidth,
} from './facts.js';
import createRecorder from './korvelin-record.js';
import { addFiles, withBytes } from './module_memory.js';
import { GifWriter } from './omggif.mjs';

// Retraces run between two progress reports: about five seconds of the show.
const kSliceRetraces = 350;
const kStates = kRecordingStateNames;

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
  constructor(palette, width, height) {
    this.size = [width, height];
    this.options = { palette, loop: 0 };
    // The most a frame can take: the header, a local colour map and at most 12 bits a pixel of
    // compressed data in blocks of 255 bytes, with room to spare.
    this.scratch = new Uint8Array(4096 + 2 * width * height);
    const header = new GifWriter(this.scratch, width, height, this.options);
    this.headerBytes = header.end() - 1;  // without the trailer
    this.parts = [this.scratch.slice(0, this.headerBytes)];
  }

  add(left, top, width, height, pixels, options) {
    const writer = new GifWriter(this.scratch, ...this.size, this.options);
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

async function loadShow(module, { files, keys, stop }, gif) {
  const keyBytes = new Uint8Array(new Float64Array(keys).buffer);
  withBytes(module, '_recorder_allocate', '_recorder_release', keyBytes,
    (keyList) => module._recorder_begin(stop ?? -1, keyList, keys.length, gif ? 1 : 0));
  addFiles(module, '_recorder_allocate', '_recorder_release', '_recorder_add_file', files);
}

// Runs the show to its end, kSliceRetraces at a time, with afterEach() awaited after each run (a
// video's stops early at each new picture, for afterEach to give it to the encoder); the
// progress is posted as it goes.
async function runShow(module, afterEach = async () => {}) {
  for (let reported = 0; ;) {
    module._recorder_run_until(module._recorder_retraces() + kSliceRetraces);
    const state = kStates[module._recorder_state()];
    if (state === 'waiting') {
      throw new Error('The show waits for a key that keys= does not give: the recording would ' +
        'never end.');
    }
    await afterEach();
    const retraces = module._recorder_retraces();
    if (retraces - reported >= kSliceRetraces || state === 'ended') {
      self.postMessage({ retraces });
      reported = retraces;
    }
    if (state === 'ended') return;
  }
}

async function recordGif(request) {
  let gif = null;
  let failure = null;
  const module = await createRecorder({
    onImage: (left, top, width, height, indices, colours, centiseconds, first, local) => {
      try {
        const heap = module.HEAPU8;
        const palette = paletteAt(heap, colours);
        if (first) gif = new GifFile(palette, kScreenWidth, kScreenHeight);
        const pixels = new Uint8Array(width * height);
        for (let row = 0; row < height; ++row) {
          const from = indices + (top + row) * kScreenWidth + left;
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
  await loadShow(module, request, true);
  await runShow(module);
  if (failure !== null || gif === null || module._recorder_output_failed()) {
    throw new Error(`The GIF could not be made: ${failure?.message ?? 'no frame'}.`);
  }
  return gif.bytes();
}

// A WebM video at the size of the native program's: each picture, with its start and length
// as the recorder module times it, given to the browser's VP9 encoder.
async function recordWebm(request) {
  const media = await import('./mediabunny.mjs');
  const module = await createRecorder({});
  const width = kVideoWidth;
  const height = kVideoHeight;
  if (!(await media.canEncodeVideo('vp9', { width, height }))) {
    throw new Error('This browser cannot encode a video (WebCodecs with VP9).');
  }
  const output = new media.Output({ format: new media.WebMOutputFormat(),
    target: new media.BufferTarget() });
  const source = new media.VideoSampleSource({ codec: 'vp9', quality: media.QUALITY_HIGH });
  output.addVideoTrack(source);
  await output.start();
  let pictures = 0;
  const give = async () => {
    const at = module._recorder_picture();
    if (at === 0) return;
    const sample = new media.VideoSample(module.HEAPU8.slice(at, at + 4 * width * height), {
      format: 'RGBA', codedWidth: width, codedHeight: height,
      timestamp: module._recorder_picture_start() / 1e6,
      duration: module._recorder_picture_length() / 1e6 });
    module._recorder_picture_taken();
    ++pictures;
    await source.add(sample);
    sample.close();
  };
  await loadShow(module, request, false);
  await runShow(module, give);
  if (pictures === 0 || module._recorder_output_failed()) {
    throw new Error('The video could not be made: there was no memory for its pictures.');
  }
  await output.finalize();
  return new Uint8Array(output.target.buffer);
}

self.onmessage = ({ data }) => {
  const record = data.kind === 'webm' ? recordWebm : recordGif;
  record(data).then(
    (bytes) => self.postMessage({ bytes }, [bytes.buffer]),
    (error) => self.postMessage({ error: error.message }));
};
