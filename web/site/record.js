// The show of the present picture recorded in the page, in a Worker so that the page plays on:
// in virtual time, with the address's keys= and stop= as the native program's --key-at and
// --max-retraces. A GIF is korvelin --record show.gif byte for byte; a video (an MP4 where the
// browser encodes H.264, a WebM otherwise), where the browser has WebCodecs, each retrace's
// picture from the retrace's own start.

import {
  kDefaultRecordingKey, kFirstKeyCheck, kLongestKeyToEnd, kVideoHeight, kVideoWidth,
} from './facts.js';

// The keys and limit a recording runs with.
export function recordingSchedule(keys, stop) {
  // Without keys= or stop=: the show's own default, a key as the first turn ends.
  if (keys.length === 0 && stop === null) return { keys: [kDefaultRecordingKey], stop: null };
  return { keys, stop };
}

// At most how many retraces the recording runs, for its progress: the limit, or the last key,
// the longest it waits to be seen and the fade-out.
export function expectedRetraces({ keys, stop }) {
  if (stop !== null) return stop;
  return Math.max(kFirstKeyCheck, ...keys) + kLongestKeyToEnd;
}

// The kinds of recording, and what a saved one is called.
export const kRecordingKinds = {
  gif: { name: 'korvelin.gif', type: 'image/gif' },
  mp4: { name: 'korvelin.mp4', type: 'video/mp4' },
  webm: { name: 'korvelin.webm', type: 'video/webm' },
};
const kVideoKinds = ['mp4', 'webm'];

// The video's kind here: an MP4 where the browser's encoder makes H.264 (High) at the video's
// size, a WebM (VP9) otherwise. Firefox's says it does, but its H.264 came out at a tenth of the
// rate asked for, with parameter sets that ffmpeg refuses (sps_id out of range): WebM there. Where
// asking the encoder is not safe it is not asked.
export async function videoKind() {
  if (/Firefox\//.test(navigator.userAgent) || !encoderIsSafe(navigator.userAgent)) return 'webm';
  try {
    const { supported } = await VideoEncoder.isConfigSupported({ codec: 'avc1.640028',
      width: kVideoWidth, height: kVideoHeight });
    return supported ? 'mp4' : 'webm';
  } catch {
    return 'webm';
  }
}

// Resolves to the recording's bytes; onProgress(fraction) as it goes. An aborted signal stops
// the Worker and rejects with an AbortError.
export function recordShow({ kind, files, keys, stop, onProgress = () => {}, signal }) {
  const schedule = recordingSchedule(keys, stop);
  const expected = expectedRetraces(schedule);
  return new Promise((resolve, reject) => {
    if (signal?.aborted) {
      reject(new DOMException('The recording was cancelled.', 'AbortError'));
      return;
    }
    const worker = new Worker(new URL('./record-worker.js', import.meta.url), { type: 'module' });
    const finish = (settle, value) => {
      worker.terminate();
      signal?.removeEventListener('abort', abort);
      settle(value);
    };
    const abort = () =>
      finish(reject, new DOMException('The recording was cancelled.', 'AbortError'));
    signal?.addEventListener('abort', abort);
    worker.onmessage = ({ data }) => {
      if (data.bytes) finish(resolve, data.bytes);
      else if (data.error) finish(reject, new Error(data.error));
      else onProgress(Math.min(1, data.retraces / expected));
    };
    worker.onerror = (event) => {
      event.preventDefault();
      finish(reject, new Error('The recorder could not be loaded.'));
    };
    worker.postMessage({ kind, files: [...files], ...schedule });
  });
}

const capitalised = (text) => text[0].toUpperCase() + text.slice(1);

function save(bytes, { name, type }) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([bytes], { type }));
  link.download = name;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
}

// A "Save GIF" or "Save video" button: a click records (record({ kind, signal, onProgress })
// resolves to the bytes) and saves the file, with the progress bar filling; a click while it
// records cancels. kind() resolves to the recording's kind. failure(text) says why a recording
// failed, failure(null) that a new one begins.
export function attachRecordControl(button, progress,
  { kind, label, record, message, failure = message }) {
  let cancel = null;
  button.addEventListener('click', async () => {
    if (cancel !== null) {
      cancel.abort();
      return;
    }
    cancel = new AbortController();
    button.textContent = `Cancel ${label}`;
    progress.value = 0;
    progress.hidden = false;
    failure(null);
    message(`Recording the ${label}…`);
    try {
      const onProgress = (part) => (progress.value = part);
      const chosen = await kind();
      const bytes = await record({ kind: chosen, signal: cancel.signal, onProgress });
      save(bytes, kRecordingKinds[chosen]);
      message(`${capitalised(label)} saved (${(bytes.length / 1e6).toFixed(1)} MB).`);
    } catch (error) {
      if (error.name === 'AbortError') message(`The ${label} was cancelled.`);
      else failure(error.message);
    } finally {
      cancel = null;
      button.textContent = `Save ${label}`;
      progress.hidden = true;
    }
  });
}

// WebKitGTK (and WPE) encode through GStreamer, whose encoder check ends the page's whole web
// process once the show is on the page (WebKitGTK 2.50): the encoder must not be asked there, not
// even whether it could. Their user agent names Linux and AppleWebKit without Chrome.
export function encoderIsSafe(userAgent) {
  const gstreamer = /AppleWebKit/.test(userAgent) && /Linux|X11/.test(userAgent) &&
    !/Chrome|Chromium|Android/.test(userAgent);
  return !gstreamer;
}

// korvelin.recording(kind, { onProgress, signal }) for the present files (drive()) and the
// address's keys and limit, and the buttons that save each kind; a video needs the browser's
// own encoder, where asking it is safe.
export function attachRecordings(document, { korvelin, drive, settings, message, failure }) {
  korvelin.recording = (kind, options = {}) => {
    if (!(kind in kRecordingKinds)) {
      return Promise.reject(new Error(`No recording of kind ${kind}: gif, mp4 or webm.`));
    }
    if (kVideoKinds.includes(kind) && !encoderIsSafe(navigator.userAgent)) {
      return Promise.reject(new Error('This browser cannot encode a video here without failing.'));
    }
    const { keys, stop } = settings;
    return recordShow({ kind, files: drive(), keys, stop, ...options });
  };
  const progress = document.getElementById('record-progress');
  korvelin.videoKind = videoKind;
  const buttons = [['save-gif', 'GIF', async () => 'gif'], ['save-webm', 'video', videoKind]];
  for (const [id, label, kind] of buttons) {
    const button = document.getElementById(id);
    if (kind === videoKind) {
      button.hidden = !('VideoEncoder' in window && encoderIsSafe(navigator.userAgent));
    }
    attachRecordControl(button, progress, { kind, label, message, failure,
      record: ({ kind: chosen, ...options }) => korvelin.recording(chosen, options) });
  }
}
