// A photo into the show's two files, by korvelin-convert's own code compiled to WebAssembly,
// run in the photo worker; the fit is the converter's, by its index among the facts' fits.
import { kFits } from './facts.js';
import { kConverterNotLoaded } from './failures.js';

// Returns { pal, bin }, the show's two files; throws an Error with the converter's words when it
// refuses the file, or when `signal` aborts the conversion (the worker is stopped).
export function convertPhoto(file, fit, signal = undefined) {
  return new Promise((resolve, reject) => {
    signal?.throwIfAborted();
    const worker = new Worker(new URL('./photo_worker.js', import.meta.url), { type: 'module' });
    const stop = () => finish(reject, signal.reason);
    const finish = (settle, value) => {
      worker.terminate();
      signal?.removeEventListener('abort', stop);
      settle(value);
    };
    signal?.addEventListener('abort', stop);
    worker.onerror = (event) => {
      event.preventDefault();
      // The worker's own script did not load (offline, on a first use) or did not start.
      finish(reject, new Error(event.message || kConverterNotLoaded));
    };
    worker.onmessage = ({ data }) => {
      if (data.notLoaded) {
        finish(reject, new Error(kConverterNotLoaded));
      } else if (data.error !== undefined) {
        finish(reject, new Error(data.error));
      } else {
        finish(resolve, { pal: data.pal, bin: data.bin });
      }
    };
    worker.postMessage({ file, fit: kFits.findIndex(({ name }) => name === fit) });
  });
}
