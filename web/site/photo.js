// A photo into the show's two files, as korvelin-convert makes them: placed on the screen by the
// converter's own placement in the machine's module (the screen shown at 4:3), then decoded,
// resized and quantised in the photo worker.

// Returns { pal: 768 bytes, bin: 64000 bytes }; throws when the browser cannot decode the file,
// or when `signal` aborts the conversion (the worker is stopped). The photo is decoded, resized
// and quantised in a worker; only its placement is worked out here. machine: the Machine, whose
// module places the photo and gives the screen and the DAC's rounding.
export function convertPhoto(file, fit, machine, signal = undefined) {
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
      finish(reject, new Error(event.message || 'the photo converter did not start'));
    };
    worker.onmessage = ({ data }) => {
      if (data.error !== undefined) {
        finish(reject, new Error(data.error));
      } else if (data.pal !== undefined) {
        finish(resolve, { pal: data.pal, bin: data.bin });
      } else {
        worker.postMessage({ place: machine.placeOnScreen(data.width, data.height, fit),
          screen: machine.photoScreen });
      }
    };
    worker.postMessage({ file });
  });
}
