// Bytes handed to a WebAssembly module of the page (the show's or the recorder's): copied into
// its memory for one call, and the show's files put on its emulated drive.

// Copies the bytes into the module's memory for call(pointer), and frees them after.
export function withBytes(module, allocate, release, bytes, call) {
  const pointer = module[allocate](Math.max(1, bytes.length));
  module.HEAPU8.set(bytes, pointer);
  try {
    return call(pointer);
  } finally {
    module[release](pointer);
  }
}

// The files on the emulated drive of the session begun last: add(name, bytes, length).
export function addFiles(module, allocate, release, add, files) {
  for (const [name, bytes] of files) {
    const text = new TextEncoder().encode(name);
    const named = new Uint8Array(text.length + 1 + bytes.length);
    named.set(text);
    named.set(bytes, text.length + 1);
    withBytes(module, allocate, release, named, (pointer) =>
      module[add](pointer, pointer + text.length + 1, bytes.length));
  }
}
