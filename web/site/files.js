// The files a visitor drops or chooses for the emulated DOS drive: the pair (names matched
// without regard to case, as DOS does), or a photo converted in the page. A bundle of its own,
// loaded when files are first given (the page's own two files are site_files.js's).
import { kPairNames, kPhotoSignatureBytes, kPhotoTypes, kPictureBytes } from './facts.js';
import { photoRefusal } from './failures.js';
import { convertPhoto } from './photo.js';
import { photoRefusal as refusalOf } from './photo_rules.js';
// The show reads no more of a file than the picture's bytes; a longer one behaves the same cut.
const kMostBytesKept = kPictureBytes;
const kPhotoMediaTypes = new Set(kPhotoTypes.map(({ type }) => type));
const kPhotoEndings = new Set(kPhotoTypes.flatMap(({ endings }) => endings));

const pairName = (file) => kPairNames.find((name) => name === file.name.toUpperCase());
const isPhoto = (file) => kPhotoMediaTypes.has(file.type) ||
  kPhotoEndings.has(file.name.slice(file.name.lastIndexOf('.') + 1).toLowerCase());

// Which of the files given together are used: both of the show's own files before photos, the
// photos (shown in turn, in the order given) before one of the show's files alone. Returns
// { pair, photos, leftOut }, leftOut a sentence naming each file not used and why, or '' when
// all are used.
export function pickFiles(chosen) {
  const byName = new Map();
  const found = [];
  for (const file of chosen) {
    const name = pairName(file);
    if (name && !byName.has(name)) byName.set(name, file);
    else if (!name && isPhoto(file)) found.push(file);
  }
  const wholePair = byName.size === kPairNames.length;
  const photos = wholePair ? [] : found;
  const pair = photos.length > 0 ? [] : [...byName.values()];
  const why = (file) => {
    if (pairName(file)) {
      return byName.get(pairName(file)) === file ? 'a photo makes both of the show\'s files'
        : 'given twice';
    }
    if (!isPhoto(file)) return 'neither a photo nor one of the show\'s files';
    return `${kPairNames.join(' and ')} were given, and are shown as they are`;
  };
  const unused = chosen.filter((file) => !photos.includes(file) && !pair.includes(file));
  const leftOut = unused.length === 0 ? ''
    : `Left out: ${unused.map((file) => `${file.name} (${why(file)})`).join(', ')}.`;
  return { pair, photos, leftOut };
}

// Refuses, before the converter is loaded, a photo the native programs refuse from its size in
// bytes or from its first bytes (a format they read), as the photo rules' module says.
// The converter itself refuses the rest, in the same words.
async function checkPhoto(photo) {
  const refuse = (reason) => {
    if (reason) throw new Error(reason);
  };
  refuse(await refusalOf(photo.name, photo.size));
  const start = new Uint8Array(await photo.slice(0, kPhotoSignatureBytes).arrayBuffer());
  refuse(await refusalOf(photo.name, photo.size, { start }));
}

// The show's two files made from a photo: { files, converted }, converted the pair { pal, bin };
// or throws an Error in the converter's words. An abort of `signal` ends it early.
export async function photoFiles(photo, fit, signal = undefined) {
  let converted;
  try {
    await checkPhoto(photo);
    signal?.throwIfAborted();
    converted = await convertPhoto(photo, fit, signal);
  } catch (error) {
    if (signal?.aborted) throw error;
    throw new Error(photoRefusal(error.message));
  }
  const files = new Map([[kPairNames[0], converted.pal], [kPairNames[1], converted.bin]]);
  return { files, converted };
}

// Returns { files, converted, leftOut, rest, skipped } where converted holds the pair made from
// the first photo that could be converted, or null; rest the photos after it, to be shown in
// turn; skipped a sentence naming each photo before it that could not be read, or ''; and
// leftOut says which given files were not used and why. Throws an Error whose message says why
// nothing could be used. converting(name) is called as the conversion of a photo begins. An
// abort of `signal` (newer files were given) ends it early with the signal's reason.
export async function chosenFiles(fileList, fit, converting = () => {}, signal = undefined) {
  const { pair, photos, leftOut } = pickFiles([...fileList]);
  if (pair.length > 0) {
    // Only the two names the show opens are written, each once, under the name it came with.
    const files = new Map();
    for (const file of pair) {
      files.set(file.name, new Uint8Array(await file.slice(0, kMostBytesKept).arrayBuffer()));
    }
    return { files, converted: null, leftOut, rest: [], skipped: '' };
  }
  if (photos.length === 0) {
    throw new Error(`Choose a photo (PNG, JPEG, GIF, WebP), or ${kPairNames.join(' and ')}.`);
  }
  const failures = [];
  for (const [at, photo] of photos.entries()) {
    try {
      converting(photo.name);
      const { files, converted } = await photoFiles(photo, fit, signal);
      const skipped = failures.length === 0 ? '' : `Skipped: ${failures.join(' ')}`;
      return { files, converted, leftOut, rest: photos.slice(at + 1), skipped };
    } catch (error) {
      signal?.throwIfAborted();
      if (photos.length === 1) throw error;
      failures.push(error.message);
    }
  }
  throw new Error(`None of the photos could be read: ${failures.join(' ')}`);
}
