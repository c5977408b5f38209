// The page's own KORVELIN.PAL and KORVELIN.BIN, from its folder, for the emulated DOS drive: the
// first time, the answers index.html's first script began to fetch.
import { fetchEarly } from './early.js';
import { kPairNames } from './facts.js';

// A file the folder does not have is left off the drive, so the show reports it as missing.
export async function siteFiles() {
  const files = new Map();
  await Promise.all(kPairNames.map(async (name) => {
    try {
      const response = await fetchEarly(name);
      if (response.ok) files.set(name, new Uint8Array(await response.arrayBuffer()));
    } catch {
      // Unreachable: missing.
    }
  }));
  return files;
}
