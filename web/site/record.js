// Save GIF and Save video: the show of the present picture recorded in the page (the recorder
// itself, recording.js, loaded at the first recording), in a Worker so that the page plays on:
// in virtual time, with the address's keys= and stop= as the native program's --key-at and
// --max-retraces. A GIF is korvelin --record show.gif byte for byte; a video (an MP4 where the
// browser encodes H.264, a WebM otherwise), where the browser has WebCodecs, each retrace's
// picture from the retrace's own start.

// The kinds of recording, and what a saved one is called.
export const kRecordingKinds = {
  gif: { name: 'korvelin.gif', type: 'image/gif' },
  mp4: { name: 'korvelin.mp4', type: 'video/mp4' },
  webm: { name: 'korvelin.webm', type: 'video/webm' },
};
const kVideoKinds = ['mp4', 'webm'];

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

// The recorder's code, loaded at the first recording; where it cannot be (offline before the
// service worker kept it), the same words as for a recorder's Worker that does not load.
const recorder = () => import('./recording.js').catch(() => {
  throw new Error('The recorder could not be loaded.');
});

// korvelin.recording(kind, { onProgress, signal }) for the present files (drive()) and the
// address's keys and limit, and the buttons that save each kind; a video needs the browser's
// own encoder, where asking it is safe.
export function attachRecordings(document, { korvelin, drive, settings, message, failure }) {
  korvelin.recording = async (kind, options = {}) => {
    if (!(kind in kRecordingKinds)) {
      throw new Error(`No recording of kind ${kind}: gif, mp4 or webm.`);
    }
    if (kVideoKinds.includes(kind) && !encoderIsSafe(navigator.userAgent)) {
      throw new Error('This browser cannot encode a video here without failing.');
    }
    const { recordShow } = await recorder();
    const { keys, stop } = settings;
    return recordShow({ kind, files: drive(), keys, stop, ...options });
  };
  const progress = document.getElementById('record-progress');
  const videoKind = async () =>
    (encoderIsSafe(navigator.userAgent) ? (await recorder()).videoKind() : 'webm');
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
