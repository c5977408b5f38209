// The page's own arithmetic, without a browser: where a photo goes on the screen for each fit
// (the same placements as korvelin-convert's), and which picture file the page says is missing.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { missingPicture } from '../site/failures.js';
import { placeOnScreen } from '../site/photo.js';

test('each fit places a photo as the converter does', () => {
  const whole = { left: 0, top: 0, right: 1, bottom: 1, x: 0, y: 0, width: 320, height: 200 };
  const cases = [
    ['4:3, cover', 640, 480, 'cover', whole],
    ['4:3, contain', 640, 480, 'contain', whole],
    ['screen-sized, cover', 320, 200, 'cover', { ...whole, left: 1 / 12, right: 11 / 12 }],
    ['screen-sized, contain', 320, 200, 'contain', { ...whole, y: 16, height: 167 }],
    ['wide, cover', 800, 200, 'cover', { ...whole, left: 1 / 3, right: 2 / 3 }],
    ['wide, contain', 800, 200, 'contain', { ...whole, y: 66, height: 67 }],
    ['tall, cover', 200, 800, 'cover', { ...whole, top: 0.40625, bottom: 0.59375 }],
    ['tall, contain', 200, 800, 'contain', { ...whole, x: 130, width: 60 }],
    ['a line, contain', 10000, 1, 'contain', { ...whole, y: 99, height: 1 }],
    ['tall, stretch', 200, 800, 'stretch', whole],
  ];
  for (const [name, width, height, fit, expected] of cases) {
    const got = placeOnScreen(width, height, fit);
    for (const key of Object.keys(expected)) {
      assert.ok(Math.abs(got[key] - expected[key]) < 1e-9, `${name}: ${key} ${got[key]}`);
    }
  }
});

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
