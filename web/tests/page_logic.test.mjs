// The page's own logic, without a browser: which picture file the page says is missing, how
// many pictures a link carries, which press after the end is a deliberate one, and which
// browsers' video encoders the page may ask.
import assert from 'node:assert/strict';
import { randomBytes } from 'node:crypto';
import { test } from 'node:test';
import { pathToFileURL } from 'node:url';
import './node_raw_deflate.mjs';
import { pageSources } from './support.mjs';

// The page's sources as the build bundles them, beside the facts it writes.
const { missingPicture } = await import(pathToFileURL(`${pageSources}/failures.js`).href);
const links = await import(pathToFileURL(`${pageSources}/link.js`).href);
const making = await import(pathToFileURL(`${pageSources}/link_make.js`).href);
const { DeliberatePress } = await import(pathToFileURL(`${pageSources}/deliberate.js`).href);
const { encoderIsSafe } = await import(pathToFileURL(`${pageSources}/record.js`).href);

// WebKitGTK's and WPE's encoders end the page's process (GStreamer); every other engine's,
// Safari's too, may be asked.
test('the video encoder is asked everywhere but in WebKit on Linux', () => {
  const cases = [
    ['Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/60.5 ' +
      'Safari/605.1.15', false],
    ['Mozilla/5.0 (Linux; x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/18.0 ' +
      'Safari/605.1.15 WPE', false],
    ['Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/140.0.0.0 ' +
      'Safari/537.36', true],
    ['Mozilla/5.0 (X11; Linux x86_64; rv:153.0) Gecko/20100101 Firefox/153.0', true],
    ['Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) ' +
      'Version/18.2 Safari/605.1.15', true],
    ['Mozilla/5.0 (iPhone; CPU iPhone OS 18_2 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like ' +
      'Gecko) Version/18.2 Mobile/15E148 Safari/604.1', true],
    ['Mozilla/5.0 (Linux; Android 14) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/140.0.0.0 ' +
      'Mobile Safari/537.36', true],
  ];
  for (const [userAgent, safe] of cases) assert.equal(encoderIsSafe(userAgent), safe, userAgent);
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

test('a link carries the pictures that keep it within its length, and says how many', async () => {
  // Noise makes the longest pictures: a dozen of them pass the limit.
  const pairs = Array.from({ length: 12 }, () => new Uint8Array(randomBytes(links.kPairBytes)));
  const { link, carried } = await making.shareLinkOf({ href: 'https://example.org/#old' }, pairs);
  assert.ok(carried > 1 && carried < pairs.length, `carried ${carried}`);
  assert.ok(link.length <= links.kLongestLink);
  assert.ok(link.startsWith('https://example.org/#v1.'));
  const decoded = await links.decodePictures(link.slice(link.indexOf('#') + 1));
  assert.equal(decoded.length, carried);
  decoded.forEach(({ pal, bin }, at) => {
    assert.deepEqual(pal, pairs[at].subarray(0, links.kPaletteBytes), `palette ${at}`);
    assert.deepEqual(bin, pairs[at].subarray(links.kPaletteBytes), `picture ${at}`);
  });
  assert.match(making.linkMessage(link.length, true, { carried, of: pairs.length }),
    new RegExp(`it carries ${carried} of the 12 pictures`));
  assert.match(making.linkMessage(5000, true, { carried: 3, of: 3 }), /all 3 pictures/);
  await assert.rejects(links.decodePictures(`v1.${'A'.repeat(links.kLongestLink)}`), /too long/);
  const flat = await making.shareLinkOf({ href: 'x' }, [new Uint8Array(links.kPairBytes)]);
  const plain = flat.link.slice('x#v1.'.length);
  await assert.rejects(links.decodePictures(`v1.${Array(101).fill(plain).join('.')}`),
    /more than 100 pictures/);
});

// Presses around the end, in ms from the key that ended it (a press not for Play again, at 0),
// the end right after it: which of the presses for Play again, at `at`, it takes.
const kPresses = [
  { name: 'once a second', at: [1000, 2000, 3000, 4000, 5000], takes: [] },
  { name: 'every 1.5 s', at: [1500, 3000, 4500, 6000], takes: [] },
  { name: 'a beat that slows a little', at: [1000, 2100, 3300, 4600], takes: [] },
  { name: 'once, after a moment', at: [2500], takes: [2500] },
  { name: 'a series, then a pause', at: [1000, 2000, 5500], takes: [5500] },
  { name: 'a press soon after one refused', at: [1900, 2600], takes: [] },
  { name: 'a press held since before the end', at: [2500], held: true, takes: [] },
];

test('Play again takes a press after the end only when it is a deliberate one', () => {
  for (const row of kPresses) {
    const rule = new DeliberatePress();
    rule.note(0);
    rule.ended(1);
    const taken = row.at.filter((time) => rule.press(time, { held: row.held ?? false }));
    assert.deepEqual(taken, row.takes, row.name);
  }
  // Before any end (Play, for a visitor who asks for less motion), a first press is taken.
  assert.equal(new DeliberatePress().press(100), true);
});
