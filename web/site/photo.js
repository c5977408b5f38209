// A photo into the show's two files, as korvelin-convert makes them: placed on the screen by the
// converter's own placement in the machine's module (the screen shown at 4:3), then decoded,
// resized and quantised in the photo worker.

// The conversion under way: a newer photo stops it, and its promise is rejected.
let converting = null;

// Returns { pal: 768 bytes, bin: 64000 bytes }; throws when the browser cannot decode the file,
// or when another photo is converted before this one is done. The photo is decoded, resized and
// quantised in a worker; only its placement is worked out here. machine: the Machine, whose
// module places the photo and gives the screen and the DAC's rounding.
export function convertPhoto(file, fit, machine) {
  converting?.stop();
  return new Promise((resolve, reject) => {
    const worker = new Worker(new URL('./photo_worker.js', import.meta.url), { type: 'module' });
    const finish = (settle, value) => {
      worker.terminate();
      if (converting === mine) converting = null;
      settle(value);
    };
    const mine = { stop: () => finish(reject, new Error('another photo was chosen')) };
    converting = mine;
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
