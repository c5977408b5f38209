// Several photos given together are shown in turn, as the native program shows them: each its
// opening as its own show has it, then the next, and after the last the first again; and Copy
// link carries them all.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { closeSync, openSync, readSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import {
  kLimit, kRecordBytes, launchBrowser, makeFolder, nativeProgram, nativeRecordAt, openShow,
  pageRecord, runConvert, serveSite, waitForState,
} from './support.mjs';

// A retrace of the camera path, well after the fade-in, where each picture shows.
const kIntoOpening = 400;
const kColours = [['#f80', '#08f'], ['#2c2', '#c2c'], ['#fff', '#222']];

let server, browser, photos, pairs;
before(async () => {
  server = await serveSite();
  browser = await launchBrowser();
  const page = await browser.newPage();
  await page.goto(server.url + '?virtual&stop=1');
  photos = [];
  for (const [at, [from, to]] of kColours.entries()) {
    const base64 = await page.evaluate(async ([from, to]) => {
      const canvas = new OffscreenCanvas(64, 48);
      const context = canvas.getContext('2d');
      const gradient = context.createLinearGradient(0, 0, 64, 48);
      gradient.addColorStop(0, from);
      gradient.addColorStop(1, to);
      context.fillStyle = gradient;
      context.fillRect(0, 0, 64, 48);
      const bytes = new Uint8Array(await (await canvas.convertToBlob()).arrayBuffer());
      return btoa(String.fromCharCode(...bytes));
    }, [from, to]);
    photos.push({ name: `photo${at + 1}.png`, mimeType: 'image/png',
      buffer: Buffer.from(base64, 'base64') });
  }
  await page.close();
  // Each photo's pair as korvelin-convert makes it, which the page's converter matches.
  pairs = photos.map(({ name, buffer }) => {
    const folder = makeFolder({ [name]: buffer });
    const { pal, bin } = runConvert(folder.folder, [name]);
    folder.remove();
    return { 'KORVELIN.PAL': pal, 'KORVELIN.BIN': bin };
  });
}, kLimit);
after(async () => {
  await browser?.close();
  server?.close();
}, kLimit);

// Opens the page to stop at `stop`, gives it the photos (the three by default), and waits for
// the stop. Returns the page, with window.pictureStarts: [index, retrace before its first] at
// each new picture, and window.messages: each message the page showed.
async function showInTurn(stop, hash = '', files = photos) {
  const page = await openShow(browser, server.url, `?virtual&stop=${stop}${hash}`,
    hash ? ['stopped'] : ['stopped', 'ended', 'running', 'loading']);
  if (!hash) {
    await page.evaluate(() => {
      window.pictureStarts = [];
      window.messages = [];
      let shown = '';
      Object.defineProperty(window.korvelin, 'message', {
        set: (text) => {
          shown = text;
          if (text) window.messages.push(text);
        },
        get: () => shown,
      });
      // Only the starts of the files given: the page's own picture may still begin meanwhile.
      Object.defineProperty(window.korvelin, 'pictureStart', {
        set: (start) => window.korvelin.chosen > 0 &&
          window.pictureStarts.push([window.korvelin.pictureIndex, start]),
        get: () => window.pictureStarts.at(-1)?.[1] ?? 0,
      });
    });
    await page.setInputFiles('#files', files);
    await page.waitForFunction((count) => window.korvelin.pictureCount === count, files.length,
      { polling: 50 });
  }
  await waitForState(page, ['stopped']);
  return page;
}

let starts;  // the retrace before each picture's first, in the order shown

// `korvelin --picture` with the three photos, headless: its record at `retrace`.
function nativeInTurnAt(retrace) {
  const folder = makeFolder(Object.fromEntries(photos.map(({ name, buffer }) => [name, buffer])));
  try {
    const args = ['--headless', '--capture', 'capture.raw', '--max-retraces', String(retrace)];
    for (const { name } of photos) args.push('--picture', name);
    const run = spawnSync(nativeProgram, args, { cwd: folder.folder });
    assert.ifError(run.error);
    const record = Buffer.alloc(kRecordBytes);
    const file = openSync(join(folder.folder, 'capture.raw'), 'r');
    const read = readSync(file, record, 0, kRecordBytes, (retrace - 1) * kRecordBytes);
    closeSync(file);
    assert.equal(read, kRecordBytes, `${nativeProgram} stopped early: ${run.stderr}`);
    return record;
  } finally {
    folder.remove();
  }
}

test('three photos are shown in turn, each its own opening, then the first again', kLimit, async () => {
  // Long enough for every picture and the first one's return: four turnovers at most a minute
  // of show each.
  const page = await showInTurn(4 * 70 * 60);
  const seen = await page.evaluate(() =>
    ({ starts: window.pictureStarts, count: window.korvelin.pictureCount }));
  await page.close();
  assert.equal(seen.count, 3);
  const order = seen.starts.map(([index]) => index);
  assert.deepEqual(order.slice(0, 5), [0, 1, 2, 0, 1], 'in order and back to the first');
  starts = seen.starts.map(([, start]) => start);
  const lengths = starts.slice(1).map((start, at) => start - starts[at]);
  assert.ok(lengths.every((length) => length === lengths[0] && length > kIntoOpening), lengths);
  for (const [index, start] of [[1, starts[1]], [2, starts[2]], [0, starts[3]]]) {
    const shown = await showInTurn(start + kIntoOpening);
    const shownIndex = await shown.evaluate(() => window.korvelin.pictureIndex);
    const record = await pageRecord(shown);
    await shown.close();
    assert.equal(shownIndex, index);
    assert.equal(record[0], 0x13, 'no text mode between pictures');
    assert.ok(record.equals(nativeRecordAt(pairs[index], kIntoOpening)),
      `picture ${index + 1} at retrace ${kIntoOpening} of its own show`);
    if (index === 1) {
      assert.ok(record.equals(nativeInTurnAt(start + kIntoOpening)), 'as the native program');
    }
  }
  const own = pairs.map((pair) => nativeRecordAt(pair, kIntoOpening));
  assert.ok(!own[0].equals(own[1]) && !own[1].equals(own[2]), 'the pictures differ');
});

test('the link of several pictures carries them all, shown in turn', kLimit, async () => {
  // The third picture shows only once its photo is converted: by then all three are.
  const maker = await showInTurn(starts[2] + 1);
  const link = await maker.evaluate(() => window.korvelin.shareLink());
  await maker.close();
  assert.equal(link.split('#')[1].split('.').length, 4, 'a tag and three pictures');
  const fragment = link.slice(link.indexOf('#'));
  const opened = await showInTurn(starts[2] + kIntoOpening, fragment);
  const seen = await opened.evaluate(() =>
    ({ count: window.korvelin.pictureCount, index: window.korvelin.pictureIndex }));
  const record = await pageRecord(opened);
  await opened.close();
  assert.deepEqual(seen, { count: 3, index: 2 });
  assert.ok(record.equals(nativeRecordAt(pairs[2], kIntoOpening)));
});

test('a photo that cannot be read is named once and skipped at each of its turns', kLimit, async () => {
  // A PNG's signature and nothing of a picture after it: chosen as a photo, refused when made.
  const broken = { name: 'broken.png', mimeType: 'image/png',
    buffer: Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 1, 2, 3]) };
  const page = await showInTurn(4 * 70 * 60, '', [photos[0], broken, photos[2]]);
  const seen = await page.evaluate(() => ({ starts: window.pictureStarts,
    count: window.korvelin.pictureCount, messages: window.messages }));
  await page.close();
  assert.equal(seen.count, 3, 'it keeps its place, to be tried at its next turn');
  assert.deepEqual(seen.starts.map(([index]) => index).slice(0, 4), [0, 2, 0, 2]);
  const skipped = seen.messages.filter((text) => text.startsWith('Skipped: '));
  assert.equal(skipped.length, 1, seen.messages.join('\n'));
  assert.match(skipped[0], /broken\.png/);
});
