// A photo into the show's two files, as korvelin-convert makes them: placed on the screen at the
// converter's proportions (320x200 shown at 4:3, so each pixel is 1.2 times as tall as wide),
// then decoded, resized and quantised in the photo worker.
const kWidth = 320;
const kHeight = 200;
const kDisplayAspect = 4 / 3;

// Where the resized picture goes: the part of the source it shows (fractions of each side) and
// the screen rectangle it fills. Mirrors the converter's --fit cover, contain and stretch.
export function placeOnScreen(sourceWidth, sourceHeight, fit) {
  const place = { left: 0, top: 0, right: 1, bottom: 1, x: 0, y: 0, width: kWidth, height: kHeight };
  if (fit === 'stretch') return place;
  const wider = sourceWidth / sourceHeight / kDisplayAspect;
  const scaled = (limit, scale) => Math.min(limit, Math.max(1, Math.round(limit * scale)));
  if (fit === 'cover') {
    if (wider > 1) {
      place.left = (1 - 1 / wider) / 2;
      place.right = 1 - place.left;
    } else {
      place.top = (1 - wider) / 2;
      place.bottom = 1 - place.top;
    }
    return place;
  }
  if (wider > 1) {
    place.height = scaled(kHeight, 1 / wider);
  } else {
    place.width = scaled(kWidth, wider);
  }
  place.x = Math.floor((kWidth - place.width) / 2);
  place.y = Math.floor((kHeight - place.height) / 2);
  return place;
}

// Returns { pal: 768 bytes, bin: 64000 bytes }; throws when the browser cannot decode the file,
// or when `signal` aborts the conversion (the worker is stopped). The photo is decoded, resized
// and quantised in a worker; only its placement is worked out here.
export function convertPhoto(file, fit = 'cover', signal = undefined) {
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
        worker.postMessage({ place: placeOnScreen(data.width, data.height, fit),
          screen: { width: kWidth, height: kHeight } });
      }
    };
    worker.postMessage({ file });
  });
}
