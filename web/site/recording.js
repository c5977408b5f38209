// The recorder, a piece of the page loaded at the first recording: the show of the present
// picture recorded in a Worker, in virtual time, with the address's keys= and stop=.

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

// The video's kind here: an MP4 where the browser's encoder makes H.264 (High) at the video's
// size, a WebM (VP9) otherwise. Firefox's says it does, but its H.264 came out at a tenth of the
// rate asked for, with parameter sets that ffmpeg refuses (sps_id out of range): WebM there. Only
// for a browser where asking the encoder is safe (encoderIsSafe in record.js).
export async function videoKind() {
  if (/Firefox\//.test(navigator.userAgent)) return 'webm';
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
