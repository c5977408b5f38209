// The show of the present picture recorded as a GIF in the page, in a Worker so that the page
// plays on: in virtual time, with the address's keys= and stop= as the native program's
// --key-at and --max-retraces, and the same frames as korvelin --record show.gif.

// Without keys= or stop=: a key as the stretch cycle's first turn ends, so the GIF holds the
// opening, one turn and the next expansion, after which the key is seen, and the fade-out.
export const kDefaultGifKey = 1264;
// The longest a key waits to be seen (two effects of the stretch cycle) and the fade-out.
const kKeyToEnd = 160 + 252;
const kFadeIn = 253;

// The keys and limit a recording runs with.
export function recordingSchedule(keys, stop) {
  if (keys.length === 0 && stop === null) return { keys: [kDefaultGifKey], stop: null };
  return { keys, stop };
}

// About how many retraces the recording runs, for its progress: the limit, or the last key
// seen and the fade-out.
export function expectedRetraces({ keys, stop }) {
  if (stop !== null) return stop;
  return Math.max(kFadeIn, ...keys) + kKeyToEnd;
}

// Resolves to the GIF's bytes; onProgress(fraction) as it goes. An aborted signal stops the
// Worker and rejects with an AbortError.
export function recordGif({ files, keys, stop, onProgress = () => {}, signal }) {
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
      if (data.gif) finish(resolve, data.gif);
      else if (data.error) finish(reject, new Error(data.error));
      else onProgress(Math.min(1, data.retraces / expected));
    };
    worker.onerror = (event) => {
      event.preventDefault();
      finish(reject, new Error('The recorder could not be loaded.'));
    };
    worker.postMessage({ files: [...files], ...schedule });
  });
}

function save(bytes, name) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([bytes], { type: 'image/gif' }));
  link.download = name;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
}

// The "Save GIF" button: a click records (record({ signal, onProgress }) resolves to the
// bytes) and saves the GIF, with the progress bar filling; a click while it records cancels.
export function attachGifControl(button, progress, { record, message }) {
  let cancel = null;
  button.addEventListener('click', async () => {
    if (cancel !== null) {
      cancel.abort();
      return;
    }
    cancel = new AbortController();
    button.textContent = 'Cancel GIF';
    progress.value = 0;
    progress.hidden = false;
    message('Recording the GIF…');
    try {
      const onProgress = (part) => (progress.value = part);
      const gif = await record({ signal: cancel.signal, onProgress });
      save(gif, 'korvelin.gif');
      message(`GIF saved (${(gif.length / 1e6).toFixed(1)} MB).`);
    } catch (error) {
      message(error.name === 'AbortError' ? 'The GIF was cancelled.' : error.message);
    } finally {
      cancel = null;
      button.textContent = 'Save GIF';
      progress.hidden = true;
    }
  });
}
