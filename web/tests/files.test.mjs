// The files a user gives the page: a chosen PAL/BIN pair (names in any case), a missing picture,
// and a dropped photo converted in the page; each shown as the native program shows those files.
import assert from 'node:assert/strict';
import { randomBytes } from 'node:crypto';
import { after, before, test } from 'node:test';
import {
  dropCameraPhoto, dropDrawnPhoto, kLimit, kPaletteBytes, kPictureBytes, kScreenWidth,
  launchBrowser, makeCameraPhoto, makeFolder, nativeRecordAt, openShow, pageRecord, pageResult,
  runNative, serveSite, siteFile, waitForState,
} from './support.mjs';

// A retrace of the camera path, when the whole palette is up.
const kShownAt = 400;

let server, browser;
before(async () => {
  server = await serveSite();
  browser = await launchBrowser();
}, kLimit);
after(async () => {
  await browser?.close();
  server?.close();
}, kLimit);

// Compares the page's record at kShownAt with the native program's on the same files.
async function assertShownAsNative(page, files) {
  assert.ok((await pageRecord(page)).equals(nativeRecordAt(files, kShownAt)));
}

test('a chosen pair, named in lower and mixed case, is the picture shown', kLimit, async () => {
  const pal = Buffer.from(randomBytes(kPaletteBytes).map((v) => v & 63));
  const bin = randomBytes(kPictureBytes);
  const page = await openShow(browser, server.url, `?virtual&stop=${kShownAt}`);
  const sample = await pageRecord(page);
  await page.setInputFiles('#files', [
    { name: 'korvelin.pal', mimeType: 'application/octet-stream', buffer: pal },
    { name: 'Korvelin.Bin', mimeType: 'application/octet-stream', buffer: bin },
  ]);
  await waitForState(page, ['stopped']);
  await page.waitForFunction(() => window.korvelin.retraces > 0);
  const record = await pageRecord(page);
  assert.ok(!record.equals(sample), 'the sample picture is no longer shown');
  await assertShownAsNative(page, { 'korvelin.pal': pal, 'Korvelin.Bin': bin });
  await page.close();
});

test('a missing picture gives the closing text, then the line naming the file', kLimit, async () => {
  const page = await browser.newPage();
  server.missing.add('KORVELIN.BIN');
  await page.goto(server.url + '?virtual&stop=1000000000');
  // The closing sequence waits for a key first, as on DOS; the page names the file meanwhile.
  await waitForState(page, ['waiting']);
  assert.match(await page.locator('#notice').textContent(), /KORVELIN\.BIN is missing/);
  assert.ok(await page.locator('#notice').isVisible());
  await page.keyboard.press('Space');
  await waitForState(page, ['ended']);
  assert.equal(await page.locator('#notice').isVisible(), false, 'the closing text names it now');
  const result = await pageResult(page);
  const screen = await page.locator('#text').textContent();
  await page.close();
  server.missing.delete('KORVELIN.BIN');

  const folder = makeFolder({ 'KORVELIN.PAL': siteFile('KORVELIN.PAL') });
  const native = runNative(folder.folder, { keys: [0] });
  folder.remove();
  assert.equal(native.exitCode, 1);
  assert.deepEqual(result, { state: 'ended', retraces: native.retraces, exitCode: 1,
    stdout: native.stdout, stderr: native.stderr });
  const lines = (native.stdout + native.stderr).replace(/\r/g, '').trimEnd();
  assert.equal(screen.trimEnd(), lines);
  assert.match(screen, /KORVELIN\.BIN/);
});

// A photo twice as wide as the screen's 4:3: red on the left, blue on the right, and a green
// quarter at the far left that the default fit (cover) crops away.
async function dropPhoto(page) {
  await dropDrawnPhoto(page, 'photo.png', 800, 300,
    [['#f00', 0, 0, 400, 300], ['#00f', 400, 0, 400, 300], ['#0f0', 0, 0, 200, 300]]);
}

async function downloads(page) {
  const bytes = await page.evaluate(async () => Promise.all(['download-pal', 'download-bin'].map(
    async (id) => Array.from(new Uint8Array(
      await (await fetch(document.getElementById(id).href)).arrayBuffer())))));
  return bytes.map((array) => Buffer.from(array));
}

test('a dropped photo is converted, offered for download and shown', kLimit, async () => {
  const served = server.served.length;
  const page = await openShow(browser, server.url, `?virtual&stop=${kShownAt}`);
  await dropPhoto(page);
  await waitForState(page, ['stopped']);
  const [pal, bin] = await downloads(page);
  assert.equal(pal.length, kPaletteBytes);
  assert.equal(bin.length, kPictureBytes);
  assert.deepEqual([...pal.subarray(0, 3)], [0, 0, 0], 'colour 0 is black');
  assert.ok(pal.every((value) => value <= 63), 'the palette is 6-bit');
  const colour = (x, y) => [...pal.subarray(bin[y * kScreenWidth + x] * 3,
    bin[y * kScreenWidth + x] * 3 + 3)];
  assert.deepEqual(colour(20, 100), [63, 0, 0]);
  assert.deepEqual(colour(300, 100), [0, 0, 63]);
  // The green quarter is cropped: the resize's filter reaches only just past the crop's edge.
  bin.forEach((index, at) => assert.ok(pal[index * 3 + 1] === 0 || at % kScreenWidth < 3,
    `green at ${at % kScreenWidth}, ${Math.floor(at / kScreenWidth)}: the green quarter is ` +
    'cropped'));
  await assertShownAsNative(page, { 'KORVELIN.PAL': pal, 'KORVELIN.BIN': bin });
  // The page, the machine, the picture and the converter all come from the page's own folder.
  assert.ok(server.served.slice(served).includes('/korvelin-photo.wasm'));
  // Requests to other hosts never reach ours: Chromium's own list of the page's requests.
  const elsewhere = page.requested?.filter((url) => !url.startsWith(server.url) &&
    !url.startsWith('blob:') && !url.startsWith('data:'));
  assert.deepEqual(elsewhere ?? [], []);

  // A file that cannot be used leaves the picture shown, and its two files on offer.
  await page.setInputFiles('#files', [{ name: 'notes.txt', mimeType: 'text/plain',
    buffer: Buffer.from('no picture') }]);
  await page.waitForFunction(() => /^Choose a photo/.test(
    document.getElementById('message').value));
  const [palStill, binStill] = await downloads(page);
  assert.ok(await page.locator('#download-bin').isVisible());
  await page.close();
  assert.ok(palStill.equals(pal) && binStill.equals(bin));
});

test('a camera-sized photo converts in a worker while the show plays on', kLimit, async () => {
  const page = await openShow(browser, server.url, '', ['running']);
  await makeCameraPhoto(page);
  const served = server.served.length;
  await dropCameraPhoto(page);
  const status = page.locator('#photo-status');
  await page.waitForFunction(
    () => document.getElementById('photo-status').value === 'Converting camera.jpg…');
  assert.ok(await status.isVisible());
  // The status and the retrace count read together: read apart, the photo could become the
  // picture in between and its show start again from retrace 0.
  const converting = [];
  for (;;) {
    const now = await page.evaluate(() => ({
      busy: document.getElementById('photo-status').value.startsWith('Converting'),
      retraces: window.korvelin.retraces,
    }));
    if (!now.busy) break;
    converting.push(now.retraces);
    await page.waitForTimeout(50);
  }
  await page.locator('#download-bin').waitFor({ state: 'visible' });
  assert.ok(converting.length >= 2 && converting.at(-1) > converting[0],
    `the show played on while converting: ${converting}`);
  // The work is the worker's; how long the page's own tasks take is the benchmark's to measure.
  assert.ok(server.served.slice(served).includes('/photo_worker.js'),
    'the photo was converted in a worker');
  // The bar hides as the show plays; the two files stay in sight.
  await page.waitForFunction(() => document.getElementById('bar').classList.contains('idle'));
  assert.ok(await page.locator('#download-pal').isVisible());
  assert.ok(await page.locator('#download-bin').isVisible());
  const [pal, bin] = await downloads(page);
  await page.close();
  assert.equal(pal.length, kPaletteBytes);
  assert.equal(bin.length, kPictureBytes);
});

test('a photo chosen while another converts is the one shown', kLimit, async () => {
  const page = await openShow(browser, server.url, `?virtual&stop=${kShownAt}`);
  await makeCameraPhoto(page);
  await dropCameraPhoto(page);
  await dropPhoto(page);
  await page.locator('#download-bin').waitFor({ state: 'visible' });
  await waitForState(page, ['stopped']);
  const [pal, bin] = await downloads(page);
  // Long enough for the first photo's conversion to have ended, had it gone on.
  await page.waitForTimeout(1500);
  const status = await page.locator('#photo-status').textContent();
  const [palLater] = await downloads(page);
  await page.close();
  assert.match(status, /^photo\.png is the picture now/);
  assert.ok(palLater.equals(pal));
  const at = 100 * kScreenWidth + 20;
  assert.deepEqual([...pal.subarray(bin[at] * 3, bin[at] * 3 + 3)], [63, 0, 0]);
});
