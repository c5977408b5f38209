// The show for DOS with the picture the page shows, made in the page: KORVELIN.COM, the
// picture's two files and README.TXT, as a ZIP (by fflate) or as a 1.44 MB floppy image. Bundled
// with dos_offers.js, loaded only when the visitor asks, as are the program and README it fetches.
import { zipSync } from 'fflate';
import { kPairNames } from './facts.js';
import { floppyImage } from './floppy.js';

export const kProgramName = 'KORVELIN.COM';
export const kReadmeName = 'README.TXT';
// The packages' names, the native build's own (build/dos/), which README.TXT names too.
export const kPackages = {
  zip: { name: 'KORVELIN.ZIP', type: 'application/zip' },
  floppy: { name: 'KORVELIN.IMA', type: 'application/octet-stream' },
};
// Every file's date, so that the same picture always gives the same bytes: fflate takes the
// date's local fields, which this gives whatever the visitor's time zone.
const kFileDate = new Date(2027, 0, 1, 0, 0, 0);

async function siteFile(name) {
  const response = await fetch(name);
  if (!response.ok) throw new Error(`The site's ${name} did not load (${response.status}).`);
  return new Uint8Array(await response.arrayBuffer());
}

// The program and its README from the site: { program, readme }.
export async function loadProgram() {
  const [program, readme] = await Promise.all([siteFile(kProgramName), siteFile(kReadmeName)]);
  return { program, readme };
}

// The package's files in DOS's order, as [name, bytes]: the picture's two files taken from
// `drive` (a Map of name to bytes, names in any case, as DOS matches them).
export function packageFiles(drive, { program, readme }) {
  const byName = new Map([...drive].map(([name, bytes]) => [name.toUpperCase(), bytes]));
  const missing = kPairNames.filter((name) => !byName.has(name));
  if (missing.length > 0) {
    throw new Error(`The picture has no ${missing.join(' and no ')}: there is nothing to ` +
      'download.');
  }
  return [[kProgramName, program], ...kPairNames.map((name) => [name, byName.get(name)]),
    [kReadmeName, readme]];
}

export function dosZip(files) {
  const entries = Object.fromEntries(files.map(([name, bytes]) => [name, bytes]));
  return zipSync(entries, { level: 9, mtime: kFileDate, os: 0 });
}

export function dosFloppy(files) {
  return floppyImage(files);
}
