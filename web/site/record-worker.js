// The recordings off the page's thread: the recorder module runs the show in virtual time. A GIF
// the module encodes itself, as korvelin --record does, and its bytes are taken after each run;
// for a video each new picture, with the start and length the module gives it, goes to the
// browser's WebCodecs encoder, through Mediabunny into an MP4 or a WebM file. Progress is posted as the
// retraces go by; the bytes at the end.
import { kRecordingStateNames, kVideoHeight, kVideoWidth } from './facts.js';
import createRecorder from './korvelin-record.js';
import { addFiles, withBytes } from './module_memory.js';
import { kBt709Limited, rgbaToI420 } from './yuv.js';

// Retraces run between two progress reports: about five seconds of the show.
const kSliceRetraces = 350;
const kStates = kRecordingStateNames;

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

// The pieces of bytes as one.
function joined(parts) {
  const bytes = new Uint8Array(parts.reduce((sum, part) => sum + part.length, 0));
  let at = 0;
  for (const part of parts) {
    bytes.set(part, at);
    at += part.length;
  }
  return bytes;
}

// The module's reason for a failed recording, a NUL-terminated text in its memory.
function failure(module) {
  const at = module._recorder_failure();
  return new TextDecoder().decode(module.HEAPU8.subarray(at, module.HEAPU8.indexOf(0, at)));
}

async function recordGif(request) {
  const module = await createRecorder({});
  const parts = [];
  // The bytes encoded so far, out of the module's memory, which then holds only what is new.
  const take = async () => {
    const size = module._recorder_gif_size();
    if (size === 0) return;
    const at = module._recorder_gif_bytes();
    parts.push(module.HEAPU8.slice(at, at + size));
    module._recorder_gif_taken();
  };
  await loadShow(module, request, true);
  await runShow(module, take);
  if (module._recorder_output_failed() || parts.length === 0) {
    throw new Error(`The GIF could not be made: ${failure(module) || 'no bytes'}.`);
  }
  return joined(parts);
}

// The video's rate, given as a number: for a quality Mediabunny asks the encoder for a quantizer
// first, and Firefox's videos came out that way at a low rate, a flat grey 5 levels off. 8 Mbit/s
// is about what Chromium's encoder gave for the high quality.
const kVideoBitrate = 8e6;

// The containers of a video, each with its codec: H.264 in an MP4 where the browser encodes it,
// as every player plays that, VP9 in a WebM otherwise.
const kContainers = {
  mp4: { codec: 'avc', format: (media) => new media.Mp4OutputFormat({ fastStart: 'in-memory' }) },
  webm: { codec: 'vp9', format: (media) => new media.WebMOutputFormat() },
};

// A video at the size of the native program's: each picture, with its start and length as the
// recorder module times it, converted to YUV here and given to the browser's encoder.
async function recordVideo(request) {
  const media = await import('./mediabunny.mjs');
  const module = await createRecorder({});
  const width = kVideoWidth;
  const height = kVideoHeight;
  const { codec, format } = kContainers[request.kind];
  if (!(await media.canEncodeVideo(codec, { width, height, bitrate: kVideoBitrate }))) {
    throw new Error(`This browser cannot encode a video (WebCodecs with ${codec}).`);
  }
  const output = new media.Output({ format: format(media), target: new media.BufferTarget() });
  const source = new media.VideoSampleSource({ codec, bitrate: kVideoBitrate });
  output.addVideoTrack(source);
  await output.start();
  let pictures = 0;
  const give = async () => {
    const at = module._recorder_picture();
    if (at === 0) return;
    const rgba = module.HEAPU8.subarray(at, at + 4 * width * height);
    const sample = new media.VideoSample(rgbaToI420(rgba, width, height), {
      format: 'I420', codedWidth: width, codedHeight: height, colorSpace: kBt709Limited,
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
  const record = data.kind in kContainers ? recordVideo : recordGif;
  record(data).then(
    (bytes) => self.postMessage({ bytes }, [bytes.buffer]),
    (error) => self.postMessage({ error: error.message }));
};
