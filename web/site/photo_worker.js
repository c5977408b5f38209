// Converts a photo off the page's main thread, so that the show plays on meanwhile, with
// korvelin-convert's own code in WebAssembly (korvelin-photo.js, loaded with the first photo).
// The page sends { file, fit }; the worker answers { pal, bin }, or { error } in the converter's
// words.
let converter = null;

async function convert(file, fit) {
  const bytes = new Uint8Array(await file.arrayBuffer());
  converter ??= await (await import('./korvelin-photo.js')).default();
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
