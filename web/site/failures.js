// What went wrong, in plain words for the page: a file of the page's own that did not load, a
// picture file that the show will not find, a photo that could not be read, and the photo
// converter that could not be loaded.
import { kPairNames } from './facts.js';

const kWhatToDo = 'Reload the page; if it still cannot start, the site is missing some of its ' +
  'files: tell whoever runs it.';

// Why `name` did not load: asks the server again to tell a missing file from a refused one.
export async function notLoaded(name, what) {
  let why;
  try {
    const response = await fetch(name, { method: 'HEAD', cache: 'no-store' });
    const answer = `${response.status} ${response.statusText}`.trim();
    why = response.ok
      ? 'it arrived, but this browser refused to run it (WebAssembly switched off, or not ' +
        'allowed by the site\'s security policy)'
      : `the server answered ${answer}`;
  } catch {
    why = 'the server refused it or could not be reached';
  }
  return new Error(`The show cannot start: ${name}, ${what}, did not load: ${why}. ${kWhatToDo}`);
}

// The words over the black screen when the drive lacks a file the show opens, or null. `where`
// says where the files came from.
export function missingPicture(drive, where) {
  const names = new Set([...drive.keys()].map((name) => name.toUpperCase()));
  const missing = kPairNames.filter((name) => !names.has(name));
  if (missing.length === 0) return null;
  const which = missing.join(' and ');
  return `${which} ${missing.length > 1 ? 'are' : 'is'} missing ${where}. As on DOS, the ` +
    'show waits for a key, then ends with its closing text and the line naming the file. ' +
    '"Your picture…" takes the two files, or a photo, from this device.';
}

// The converter's refusal ("cannot read NAME: WHY", as korvelin-convert says it) in a visitor's
// words; other words as they are.
export function photoRefusal(text) {
  const refusal = /^cannot read (.+?): (.+)$/s.exec(text);
  if (refusal === null) return text;
  const [, name, why] = refusal;
  return `This photo could not be read: ${name}, ${why.replace('this tool', 'this page')}.`;
}

// The converter's module did not load: offline, on a first use.
export const kConverterNotLoaded = 'The photo converter loads on first use and needs a ' +
  'connection once: it could not be loaded now. Connect to the internet, then choose the photo ' +
  'again; after that it works offline too.';

// Said after a recording's failure while the browser is offline: the recorder was not kept yet.
export const kRecorderOffline = 'The recorder loads on first use and needs a connection once: ' +
  'connect to the internet and try again; after that it works offline too.';

export const kPieceOffline = 'This part of the page loads on first use and needs a connection ' +
  'once: connect to the internet and try again; after that it works offline too.';

// A piece of the page's code, loaded when first needed by load(); one that does not load (offline
// before the service worker kept it) throws an Error in a visitor's words.
export async function loadPiece(load) {
  try {
    return await load();
  } catch {
    throw new Error(kPieceOffline);
  }
}
