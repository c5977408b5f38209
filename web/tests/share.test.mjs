// The link that carries the picture: made in the page from a chosen pair, opened in a fresh
// browser it plays that pair as the native program does without fetching the folder's files;
// a fragment that is not a picture is refused in plain words and the page's own picture plays.
import assert from 'node:assert/strict';
import { randomBytes } from 'node:crypto';
import { deflateRawSync } from 'node:zlib';
import { after, before, test } from 'node:test';
import {
  engineName, kLimit, kPaletteBytes, kPictureBytes, kWhy, launchBrowser, leftOutOf, nativeRecordAt,
  openShow, pageRecord, pageResult, serveSite, siteFile, waitForState,
} from './support.mjs';

// A retrace of the camera path, when the whole palette is up.
const kShownAt = 400;
const kPairFiles = /KORVELIN\.(PAL|BIN)$/;

let server, browser, sampleRecord;
before(async () => {
  server = await serveSite();
  browser = await launchBrowser();
  sampleRecord = nativeRecordAt({
    'KORVELIN.PAL': siteFile('KORVELIN.PAL'), 'KORVELIN.BIN': siteFile('KORVELIN.BIN'),
  }, kShownAt);
}, kLimit);
after(async () => {
  await browser?.close();
  server?.close();
}, kLimit);

const fragmentOf = (bytes) => 'v1.' + Buffer.from(bytes).toString('base64url');

test('a chosen pair travels in the link and plays as the native program plays it', kLimit, async () => {
  // A short palette: the link carries it padded with zeros, as the show's empty buffer holds.
  const pal = Buffer.from(randomBytes(700).map((v) => v & 63));
  const bin = randomBytes(kPictureBytes);
  const context = await browser.newContext();
  // The clipboard is read back where Playwright's permissions let the test read it.
  const reads = engineName === 'chromium';
  if (reads) await context.grantPermissions(['clipboard-read', 'clipboard-write']);
  const maker = await context.newPage();
  await maker.goto(server.url + '?virtual&stop=10');
  await waitForState(maker, ['stopped']);
  await maker.setInputFiles('#files', [
    { name: 'korvelin.pal', mimeType: 'application/octet-stream', buffer: pal },
    { name: 'KORVELIN.BIN', mimeType: 'application/octet-stream', buffer: bin },
  ]);
  await waitForState(maker, ['stopped']);
  const link = await maker.evaluate(() => window.korvelin.shareLink());
  await maker.click('#copy-link');
  await maker.waitForFunction(() => /Link copied/.test(window.korvelin.message));
  if (reads) assert.equal(await maker.evaluate(() => navigator.clipboard.readText()), link);
  const said = await maker.evaluate(() => window.korvelin.message);
  assert.match(said, new RegExp(`${link.length.toLocaleString('en')} characters`));
  assert.match(said, /may cut/);
  await context.close();

  const url = new URL(link);
  assert.equal(url.search, '?virtual&stop=10');
  const page = await openShow(browser, `${url.origin}${url.pathname}`,
    `?virtual&stop=${kShownAt}${url.hash}`);
  const record = await pageRecord(page);
  assert.equal((await pageResult(page)).retraces, kShownAt);
  assert.equal(await page.evaluate(() => window.korvelin.message), '');
  // The page's own requests (its service worker keeps the host's pair later, for offline).
  const asked = await page.evaluate(() => performance.getEntriesByType('resource')
    .map((entry) => new URL(entry.name).pathname));
  assert.deepEqual(asked.filter((name) => kPairFiles.test(name)), []);
  await page.close();
  const native = nativeRecordAt({ 'KORVELIN.PAL': pal, 'KORVELIN.BIN': bin }, kShownAt);
  assert.ok(record.equals(native));
});

test('a link pasted into the open page plays its picture at once', kLimit, async () => {
  const pal = Buffer.from(randomBytes(kPaletteBytes).map((v) => v & 63));
  const bin = randomBytes(kPictureBytes);
  const page = await openShow(browser, server.url, `?virtual&stop=${kShownAt}`);
  await page.evaluate((hash) => (location.hash = hash),
    fragmentOf(deflateRawSync(Buffer.concat([pal, bin]))));
  await page.waitForFunction((sample) => window.korvelin.state === 'stopped' &&
    btoa(String.fromCharCode(...window.korvelin.record().subarray(1, 64))) !== sample,
  sampleRecord.subarray(1, 64).toString('base64'));
  const record = await pageRecord(page);
  await page.close();
  const native = nativeRecordAt({ 'KORVELIN.PAL': pal, 'KORVELIN.BIN': bin }, kShownAt);
  assert.ok(record.equals(native));
});

test('a fragment that is not a picture is refused and the page\'s own picture plays', kLimit, async () => {
  const whole = Buffer.concat([siteFile('KORVELIN.PAL'), siteFile('KORVELIN.BIN')]);
  const good = fragmentOf(deflateRawSync(whole));
  const cases = [
    ['cut in half', good.slice(0, good.length >> 1), /cut short/],
    ['a picture cut short', fragmentOf(deflateRawSync(whole.subarray(0, 60000))), /cut short/],
    ['damaged inflate data', fragmentOf(randomBytes(3000)), /damaged/],
    ['not base64url', 'v1.abc$def', /damaged/],
    ['too long', 'v1.' + 'A'.repeat(100000), /too long/],
    ['more than a picture', fragmentOf(deflateRawSync(Buffer.concat([whole, whole]))),
      /more than a picture/],
    ['another version', 'v2.' + good.slice(3), /another version/],
    ['no tag', 'section-2', /not a picture/],
  ];
  for (const [name, fragment, reason] of cases) {
    const page = await openShow(browser, server.url, `?virtual&stop=${kShownAt}#${fragment}`);
    const said = await page.evaluate(() => window.korvelin.message);
    assert.match(said, reason, name);
    assert.match(said, /own picture plays instead/, name);
    assert.equal(await page.locator('#message').textContent(), said, name);
    assert.ok((await pageRecord(page)).equals(sampleRecord), `${name}: the page's own picture`);
    await page.close();
  }
});

test('a fragment that inflates past a picture is refused without inflating the rest', {
  ...kLimit, ...leftOutOf({ webkit: kWhy.initScript }),
}, async () => {
  const compressed = deflateRawSync(Buffer.alloc(48 << 20));
  const bomb = fragmentOf(compressed);
  const page = await browser.newPage();
  // Counts the compressed bytes the page feeds into every inflater it makes.
  await page.addInitScript(() => {
    window.fedBytes = 0;
    const Original = window.DecompressionStream;
    window.DecompressionStream = class extends Original {
      constructor(format) {
        super(format);
        const counter = new TransformStream({
          transform(chunk, controller) {
            window.fedBytes += chunk.length;
            controller.enqueue(chunk);
          },
        });
        counter.readable.pipeTo(super.writable).catch(() => {});
        Object.defineProperty(this, 'writable', { value: counter.writable });
      }
    };
  });
  await page.goto(`${server.url}?virtual&stop=${kShownAt}#${bomb}`);
  await waitForState(page, ['stopped']);
  assert.match(await page.evaluate(() => window.korvelin.message), /more than a picture/);
  const fed = await page.evaluate(() => window.fedBytes);
  assert.ok(fed > 0 && fed < compressed.length / 10,
    `${fed} of ${compressed.length} bytes inflated`);
  assert.ok((await pageRecord(page)).equals(sampleRecord));
  await page.close();
});
