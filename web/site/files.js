// The files the emulated DOS drive holds: the page's own KORVELIN.PAL and KORVELIN.BIN from its
// folder, or the files a user drops or chooses: the pair (names matched without regard to
// case, as DOS does), or a photo converted in the page.
import { convertPhoto } from './photo.js';

// The show's two file names, in the order it opens them.
export const kPairNames = ['KORVELIN.PAL', 'KORVELIN.BIN'];
// The show reads at most 64000 bytes of a file; a longer one behaves the same cut here.
const kMostBytesKept = 65536;
const kPhotoTypes = /^image\/(png|jpeg|gif|webp)$/;
const kPhotoNames = /\.(png|jpe?g|gif|webp)$/i;

// A file the folder does not have is left off the drive, so the show reports it as missing.
export async function siteFiles() {
  const files = new Map();
  await Promise.all(kPairNames.map(async (name) => {
    try {
      const response = await fetch(name);
      if (response.ok) files.set(name, new Uint8Array(await response.arrayBuffer()));
    } catch {
      // Unreachable: missing.
    }
  }));
  return files;
}

const pairName = (file) => kPairNames.find((name) => name === file.name.toUpperCase());
const isPhoto = (file) => kPhotoTypes.test(file.type) || kPhotoNames.test(file.name);

// Returns { files, converted } where converted holds the pair made from a photo, or null; or
// throws an Error whose message says why nothing could be used. converting(name) is called as
// the conversion of a photo begins; machine places the photo (see convertPhoto).
export async function chosenFiles(fileList, fit, converting, machine) {
  const chosen = [...fileList];
  const pair = chosen.filter(pairName);
  if (pair.length > 0) {
    // Only the two names the show opens are written, each once, under the name it came with.
    const byName = new Map(pair.map((file) => [pairName(file), file]));
    const files = new Map();
    for (const file of byName.values()) {
      files.set(file.name, new Uint8Array(await file.slice(0, kMostBytesKept).arrayBuffer()));
    }
    return { files, converted: null };
  }
  const photo = chosen.find(isPhoto);
  if (photo === undefined) {
    throw new Error('Choose a photo (PNG, JPEG, GIF, WebP), or KORVELIN.PAL and KORVELIN.BIN.');
  }
  let converted;
  converting?.(photo.name);
  try {
    converted = await convertPhoto(photo, fit, machine);
  } catch {
    throw new Error(`${photo.name}: this browser cannot read it as a picture.`);
  }
  const files = new Map([[kPairNames[0], converted.pal], [kPairNames[1], converted.bin]]);
  return { files, converted };
}
