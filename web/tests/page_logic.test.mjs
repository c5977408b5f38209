// The page's own logic, without a browser: which picture file the page says is missing.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { pathToFileURL } from 'node:url';
import { pageSources } from './support.mjs';

// The page's sources as the build bundles them, beside the facts it writes.
const { missingPicture } = await import(pathToFileURL(`${pageSources}/failures.js`).href);

test('the page names the picture files the show will not find, matched as DOS does', () => {
  const drive = (...names) => new Map(names.map((name) => [name, new Uint8Array(1)]));
  const cases = [
    [drive('KORVELIN.PAL', 'KORVELIN.BIN'), null],
    [drive('korvelin.pal', 'Korvelin.Bin'), null],
    [drive('KORVELIN.PAL'), /^KORVELIN\.BIN is missing here\./],
    [drive('KORVELIN.BIN', 'KORVELIN.PAL.txt'), /^KORVELIN\.PAL is missing here\./],
    [drive(), /^KORVELIN\.PAL and KORVELIN\.BIN are missing here\./],
  ];
  for (const [files, expected] of cases) {
    const said = missingPicture(files, 'here');
    if (expected === null) assert.equal(said, null, [...files.keys()].join());
    else assert.match(said, expected, [...files.keys()].join());
  }
});
