// Imported for its effect by the tests that make or read links in Node.js itself: every browser
// the page runs in compresses links with raw deflate, but Node.js before 21 has no 'deflate-raw'
// in its CompressionStream, so there zlib's takes its place.
import { Duplex } from 'node:stream';
import { createDeflateRaw, createInflateRaw } from 'node:zlib';

function raw(Stream, create) {
  try {
    new Stream('deflate-raw');
    return Stream;
  } catch {
    return class { constructor() { return Duplex.toWeb(create()); } };
  }
}
globalThis.CompressionStream = raw(CompressionStream, createDeflateRaw);
globalThis.DecompressionStream = raw(DecompressionStream, createInflateRaw);
