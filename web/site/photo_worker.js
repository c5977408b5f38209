// Converts a photo off the page's main thread, so that the show plays on meanwhile, with
// korvelin-convert's own code in WebAssembly (korvelin-photo.js, loaded with the first photo).
// The page sends { file, fit }; the worker answers { pal, bin }, or { error } in the converter's
// words, or { notLoaded } when the converter's module could not be loaded (offline).
let converter = null;

class NotLoaded extends Error {}

// The converter's module; a NotLoaded error when its files cannot be reached (offline, before
// the service worker has kept them).
async function loadConverter() {
  try {
    return await (await import('./korvelin-photo.js')).default();
  } catch (error) {
    const reached = await fetch('./korvelin-photo.wasm', { method: 'HEAD' }).then(
      (response) => response.ok, () => false);
    throw reached ? error : new NotLoaded();
  }
}

async function convert(file, fit) {
  const bytes = new Uint8Array(await file.arrayBuffer());
  converter ??= await loadConverter();
  const module = converter;
  module.HEAPU8.set(bytes, module._photo_input(bytes.length));
  const name = new TextEncoder().encode(`${file.name}\0`);
  const namePointer = module._malloc(name.length);
  module.HEAPU8.set(name, namePointer);
  const done = module._photo_convert(namePointer, fit);
  module._free(namePointer);
  if (!done) throw new Error(module.UTF8ToString(module._photo_error()));
  const copy = (pointer, length) => module.HEAPU8.slice(pointer, pointer + length);
  return { pal: copy(module._photo_palette(), module._photo_palette_bytes()),
    bin: copy(module._photo_picture(), module._photo_picture_bytes()) };
}

self.onmessage = async ({ data }) => {
  try {
    const { pal, bin } = await convert(data.file, data.fit);
    self.postMessage({ pal, bin }, [pal.buffer, bin.buffer]);
  } catch (error) {
    if (error instanceof NotLoaded) {
      self.postMessage({ notLoaded: true });
      return;
    }
    // WebAssembly runs out of memory (a RuntimeError) on a photo too large for this browser; the
    // converter needs WebAssembly SIMD, as its quantiser computes as natively with SSE.
    let reason = String(error?.message ?? error);
    if (error instanceof WebAssembly.RuntimeError) {
      reason = `cannot read ${data.file.name}: the browser has not the memory to convert it`;
    } else if (error instanceof WebAssembly.CompileError) {
      reason = 'This browser cannot run the photo converter (it needs WebAssembly SIMD).';
    }
    self.postMessage({ error: reason });
  }
};
