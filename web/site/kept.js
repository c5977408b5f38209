// The pictures a visitor chose, kept in the browser (IndexedDB), so that a reload, or a phone
// that discarded the tab, shows them again until the visitor goes back to the page's own
// picture. What is kept is the two files each picture made (768 + 64,000 bytes, as a link
// carries them: a short file padded with zeros, as the show reads it), at most
// kMostKept of them; a browser that keeps nothing (private windows, storage refused) only
// forgets them.
import { kPaletteBytes, kPictureBytes } from './facts.js';

const kDatabase = 'korvelin';
const kStore = 'chosen';
const kKey = 'pictures';
const kMostKept = 20;
const kPairBytes = kPaletteBytes + kPictureBytes;
const isPicture = (picture) => typeof picture?.name === 'string' &&
  picture.pair instanceof Uint8Array && picture.pair.length === kPairBytes;

function openDatabase() {
  return new Promise((resolve, reject) => {
    const request = indexedDB.open(kDatabase, 1);
    request.onupgradeneeded = () => request.result.createObjectStore(kStore);
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}

// act(store) makes one request; resolves to its result once the transaction is done.
async function withStore(mode, act) {
  const database = await openDatabase();
  try {
    return await new Promise((resolve, reject) => {
      const transaction = database.transaction(kStore, mode);
      const request = act(transaction.objectStore(kStore));
      transaction.oncomplete = () => resolve(request.result);
      transaction.onerror = transaction.onabort = () => reject(transaction.error);
    });
  } finally {
    database.close();
  }
}

// [{ name, pair }, ...], pair the two files one after the other; or null when none are kept (or
// the browser keeps nothing).
export async function keptPictures() {
  try {
    const kept = await withStore('readonly', (store) => store.get(kKey));
    const pictures = Array.isArray(kept) ? kept.filter(isPicture) : [];
    return pictures.length > 0 ? pictures : null;
  } catch {
    return null;
  }
}

// Keeps these pictures ({ name, pair }), the first kMostKept whole ones, in place of any before.
export async function keepPictures(pictures) {
  try {
    const whole = pictures.filter(isPicture).slice(0, kMostKept);
    await withStore('readwrite', (store) => store.put(whole, kKey));
  } catch {
    // Not kept: a reload shows the page's own picture.
  }
}

export async function forgetPictures() {
  try {
    await withStore('readwrite', (store) => store.delete(kKey));
  } catch {
    // Nothing was kept.
  }
}
