// Why a chosen photo is not to be read, in the native programs' words: asked of
// korvelin-photo-rules.wasm, a module of its own with no loader, instantiated with the first
// photo.
import { kConverterNotLoaded } from './failures.js';

const kModule = 'korvelin-photo-rules.wasm';
let loading = null;

// The module's exports; a module that did not load is asked for again the next time.
function rules() {
  loading ??= (async () => {
    try {
      const { instance } = await WebAssembly.instantiateStreaming(fetch(kModule), {
        // Called only as the module ends or its memory grows; the page reads memory afresh.
        wasi_snapshot_preview1: { proc_exit: () => {} },
        env: { emscripten_notify_memory_growth: () => {} },
      });
      instance.exports._initialize();
      return instance.exports;
    } catch {
      // Like the converter it comes with, it needs a connection until the service worker keeps it.
      loading = null;
      throw new Error(kConverterNotLoaded);
    }
  })();
  return loading;
}

// Why the photo `name` is not to be read, or null: for its size in bytes; for `start`, the first
// bytes of the file, when given; and for its width and height, once the browser knows them.
export async function photoRefusal(name, bytes, { start = null, width = -1, height = -1 } = {}) {
  const module = await rules();
  const encoded = new TextEncoder().encode(name);
  const startLength = start ? start.length : 0;
  // The name, a NUL, then the start; memory may grow here, so its buffer is taken after.
  const pointer = module.korvelin_allocate(encoded.length + 1 + startLength);
  let heap = new Uint8Array(module.memory.buffer);
  heap.set(encoded, pointer);
  heap[pointer + encoded.length] = 0;
  const startPointer = start ? pointer + encoded.length + 1 : 0;
  if (start) heap.set(start, startPointer);
  const reason = module.korvelin_photo_refusal(pointer, bytes, startPointer, startLength, width,
    height);
  module.korvelin_release(pointer);
  if (reason === 0) return null;
  heap = new Uint8Array(module.memory.buffer);
  return new TextDecoder().decode(heap.subarray(reason, heap.indexOf(0, reason)));
}
