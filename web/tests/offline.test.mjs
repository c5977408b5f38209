// The page installed and offline: its manifest and its pictures (icons, link preview); what a
// first visit asks for; with the network gone, what the visitor used works, and everything once
// the page is installed; a picture replaced on the host is what the next visit plays, online or
// not; on a network that stalls, the kept picture plays and is refreshed behind it.
import assert from 'node:assert/strict';
import { randomBytes } from 'node:crypto';
import { readdirSync } from 'node:fs';
import { after, afterEach, before, test } from 'node:test';
import { pathToFileURL } from 'node:url';
import './node_raw_deflate.mjs';
import {
  dropDrawnPhoto, goOffline, kLimit, kPaletteBytes, kPictureBytes, kWhy, launchBrowser, leftOutOf,
  nativeRecordAt, pageRecord, pageSources, serveSite, siteFile, siteFolder, waitForState,
} from './support.mjs';

const { shareLinkOf } = await import(pathToFileURL(`${pageSources}/link_make.js`).href);

const kShownAt = 400;

let server, browser;
before(async () => {
  server = await serveSite();
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  server?.close();
});
afterEach(() => {
  server.offline = false;
});

// A PNG's width and height, from its header.
function pngSize(bytes) {
  assert.equal(bytes.subarray(1, 4).toString('latin1'), 'PNG');
  return [bytes.readUInt32BE(16), bytes.readUInt32BE(20)];
}

test('the manifest parses; its icons and the preview are there at their sizes', kLimit, async () => {
  const page = await browser.newPage();
  await page.goto(server.url);
  const head = await page.evaluate(() => {
    const get = (selector, key) => document.querySelector(selector)?.getAttribute(key);
    return {
      manifest: get('link[rel=manifest]', 'href'),
      icon: get('link[rel=icon]', 'href'),
      description: get('meta[name=description]', 'content'),
      og: get('meta[property="og:image"]', 'content'),
      twitter: get('meta[name="twitter:image"]', 'content'),
      card: get('meta[name="twitter:card"]', 'content'),
    };
  });
  await page.close();
  const manifest = JSON.parse(siteFile(head.manifest).toString('utf8'));
  assert.equal(manifest.start_url, './');
  assert.equal(manifest.scope, './');
  assert.ok(['fullscreen', 'standalone'].includes(manifest.display));
  assert.equal(manifest.theme_color, '#000000');
  assert.ok(manifest.name && manifest.short_name);
  const sizes = manifest.icons.map((icon) => {
    assert.equal(icon.type, 'image/png');
    const [width, height] = pngSize(siteFile(icon.src));
    assert.equal(icon.sizes, `${width}x${height}`);
    return width;
  });
  assert.deepEqual(sizes.sort((a, b) => a - b), [192, 512]);
  // A phone takes the small one on a first visit, after the first retrace (below): it is small.
  assert.ok(siteFile('icon-192.png').length <= 8 * 1024, 'icon-192.png is at most 8 KiB');
  // The page's own icon is small and inside the page: the large ones are for an installed page.
  const icon = head.icon.match(/^data:image\/svg\+xml,(.+)$/);
  assert.ok(icon, 'the icon is inside index.html');
  assert.match(decodeURIComponent(icon[1]), /^<svg [^>]*viewBox="0 0 32 32"/);
  assert.ok(head.description.length > 20);
  assert.equal(head.card, 'summary_large_image');
  assert.equal(head.twitter, head.og);
  assert.deepEqual(pngSize(siteFile(head.og)), [1200, 630]);
});

// A small photo dropped on the page, converted; then a GIF of the show made.
async function convertAndRecord(page) {
  await dropDrawnPhoto(page, 'photo.png', 64, 48, [['#0a0', 0, 0, 64, 48]]);
  await page.waitForFunction(() =>
    /is the picture now/.test(document.getElementById('photo-status').value));
  await waitForState(page, ['stopped']);
  const gif = await page.evaluate(async () =>
    String.fromCharCode(...(await window.korvelin.recording('gif')).subarray(0, 6)));
  assert.equal(gif, 'GIF89a');
}

// The names of the site's files the service worker keeps.
function keptFiles(page) {
  return page.evaluate(async () => {
    const names = new Set();
    for (const cacheName of await caches.keys()) {
      for (const { url } of await (await caches.open(cacheName)).keys()) {
        names.add(new URL(url).pathname.slice(1));
      }
    }
    return [...names].sort();
  });
}

// Opens the show, and waits until the service worker answers for the page.
async function visit(context) {
  const page = await context.newPage();
  await page.goto(`${server.url}?virtual&stop=${kShownAt}`);
  await waitForState(page, ['stopped']);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null,
    { timeout: 30000 });
  return page;
}

// What plays the show, which the worker keeps at once, with the pieces the page loads only when
// first needed (a link's code, chosen files' and photos', several pictures' turns); the rest it
// keeps as it is used.
const kPlays = ['KORVELIN.BIN', 'KORVELIN.PAL', 'files.js', 'index.html',
  'korvelin-photo-rules.wasm', 'korvelin.wasm', 'link.js', 'link_make.js', 'manifest.webmanifest',
  'page.js', 'turns.js'];
const kSiteFiles = readdirSync(siteFolder).filter((name) => name !== 'sw.js').sort();

// WebKitGTK's service worker finds no cached copy to revalidate (docs/web.md): its install
// downloads the page and its bundle again (the page hands over the rest).
test('a first visit asks for what plays, five files, and the worker keeps only those', {
  ...kLimit, ...leftOutOf({ webkit: kWhy.twiceDownloaded }),
}, async () => {
  const context = await browser.newContext();
  const served = server.served.length;
  const downloaded = server.downloaded.length;
  const page = await visit(context);
  // The page marks the first retrace on screen; what it had asked for by then is counted.
  const before = await page.evaluate(() => {
    const shown = performance.getEntriesByName('korvelin-first-retrace')[0].startTime;
    return performance.getEntriesByType('resource').filter((entry) => entry.startTime < shown)
      .map((entry) => new URL(entry.name).pathname);
  });
  assert.deepEqual(['/', ...before].sort(),
    ['/', '/KORVELIN.BIN', '/KORVELIN.PAL', '/korvelin.wasm', '/page.js']);
  // The home screen's icon, which Firefox asks for once the show is on screen, is kept as used.
  assert.deepEqual((await keptFiles(page)).filter((name) => name !== 'icon-192.png'), kPlays);
  // The worker kept what the page had fetched: no file's bytes came from the server twice, and
  // what the page handed over (the module, the picture) it did not ask for again.
  const files = server.downloaded.slice(downloaded);
  assert.deepEqual(files.filter((name, i) => files.indexOf(name) !== i), [], `${files}`);
  const asked = server.served.slice(served);
  assert.deepEqual(['/korvelin.wasm', '/KORVELIN.PAL', '/KORVELIN.BIN'].map((path) =>
    asked.filter((other) => other === path).length), [1, 1, 1], `${asked}`);
  // Nothing it did not use came from the server: no converter, recorder, large icon, preview or
  // DOS package.
  const unused = /photo_worker|record|mediabunny|icon-512|preview|dos_offers|KORVELIN\.COM|README/;
  assert.deepEqual(server.served.slice(served).filter((path) => unused.test(path)), []);
  await context.close();
});

test('visited once, then offline: a link opens, its code kept though the page never used it',
  kLimit, async () => {
  const context = await browser.newContext();
  await visit(context);
  const pal = Buffer.from(randomBytes(kPaletteBytes).map((v) => v & 63));
  const bin = randomBytes(kPictureBytes);
  const { link } = await shareLinkOf({ href: `${server.url}?virtual&stop=${kShownAt}` },
    [Buffer.concat([pal, bin])]);
  await goOffline(context, server);
  const served = server.served.length;
  const page = await context.newPage();
  await page.goto(link);
  await waitForState(page, ['stopped']);
  assert.ok((await pageRecord(page)).equals(nativeRecordAt({
    'KORVELIN.PAL': pal, 'KORVELIN.BIN': bin,
  }, kShownAt)), 'the link\'s picture');
  assert.deepEqual(server.served.slice(served), [], 'nothing reached the server');
  await context.close();
});

test('used online, then offline: a reload plays the show, a photo converts, a GIF is made', kLimit, async () => {
  const context = await browser.newContext();
  const page = await visit(context);
  await convertAndRecord(page);
  // The photo's two files, which the page keeps for the next visit.
  const [pal, bin] = await Promise.all(['download-pal', 'download-bin'].map(async (id) =>
    Buffer.from(await page.evaluate(async (link) => btoa(String.fromCharCode(...new Uint8Array(
      await (await fetch(document.getElementById(link).href)).arrayBuffer()))), id), 'base64')));
  await goOffline(context, server);
  const served = server.served.length;
  await page.reload();
  await waitForState(page, ['stopped']);
  assert.ok((await pageRecord(page)).equals(nativeRecordAt({
    'KORVELIN.PAL': pal, 'KORVELIN.BIN': bin,
  }, kShownAt)), 'the photo chosen before, kept');
  await convertAndRecord(page);
  assert.deepEqual(server.served.slice(served), [], 'nothing reached the server');
  await context.close();
});

test('installed, the page keeps every file but the preview, and does everything offline', kLimit, async () => {
  const context = await browser.newContext();
  const page = await visit(context);
  // As the browser tells a page it has been installed.
  const kept = page.evaluate(() => new Promise((done) => {
    navigator.serviceWorker.addEventListener('message', (event) => done(event.data));
  }));
  await page.evaluate(() => window.dispatchEvent(new Event('appinstalled')));
  assert.equal(await kept, 'kept');
  assert.deepEqual(await keptFiles(page), kSiteFiles.filter((name) => name !== 'preview.png'));
  await goOffline(context, server);
  const served = server.served.length;
  await page.reload();
  await waitForState(page, ['stopped']);
  await convertAndRecord(page);
  assert.deepEqual(server.served.slice(served), [], 'nothing reached the server');
  await context.close();
});

test('a picture replaced on the host plays at the next visit, and offline after it', kLimit, async () => {
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.goto(`${server.url}?virtual&stop=${kShownAt}`);
  await waitForState(page, ['stopped']);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null,
    { timeout: 30000 });
  const pal = Buffer.from(randomBytes(kPaletteBytes).map((v) => v & 63));
  const bin = randomBytes(kPictureBytes);
  server.replaced.set('KORVELIN.PAL', pal);
  server.replaced.set('KORVELIN.BIN', bin);
  try {
    const expected = nativeRecordAt({ 'KORVELIN.PAL': pal, 'KORVELIN.BIN': bin }, kShownAt);
    await page.reload();
    await waitForState(page, ['stopped']);
    assert.ok((await pageRecord(page)).equals(expected), 'online: the host\'s new picture');
    await goOffline(context, server);
    await page.reload();
    await waitForState(page, ['stopped']);
    assert.ok((await pageRecord(page)).equals(expected), 'offline: the new picture kept');
  } finally {
    server.replaced.clear();
    await context.close();
  }
});

test('on a network that stalls, the kept picture plays, and the host\'s new one is kept behind it', kLimit, async () => {
  const context = await browser.newContext();
  const page = await visit(context);
  const pal = Buffer.from(randomBytes(kPaletteBytes).map((v) => v & 63));
  const bin = randomBytes(kPictureBytes);
  server.replaced.set('KORVELIN.PAL', pal);
  server.replaced.set('KORVELIN.BIN', bin);
  server.stalled.add('KORVELIN.PAL');
  server.stalled.add('KORVELIN.BIN');
  try {
    // The server answers neither file: the show can only be the kept picture's.
    await page.reload();
    await waitForState(page, ['stopped']);
    assert.ok((await pageRecord(page)).equals(nativeRecordAt({
      'KORVELIN.PAL': siteFile('KORVELIN.PAL'), 'KORVELIN.BIN': siteFile('KORVELIN.BIN'),
    }, kShownAt)), 'the kept picture while the network stalls');
    // The network answers at last: what it brings is kept for the next visit, offline too.
    server.stalled.clear();
    // Both files kept as the host has them now: their first bytes, which differ from the old.
    const refreshed = page.waitForFunction(async (expected) => {
      const starts = {};
      for (const name of await caches.keys()) {
        const cache = await caches.open(name);
        for (const request of await cache.keys()) {
          const file = Object.keys(expected).find((key) => request.url.includes(key));
          if (file === undefined) continue;
          const kept = new Uint8Array(await (await cache.match(request)).arrayBuffer());
          starts[file] = [...kept.subarray(0, 16)];
        }
      }
      return Object.keys(expected).every((file) =>
        starts[file]?.every((v, i) => v === expected[file][i]));
    }, { 'KORVELIN.PAL': [...pal.subarray(0, 16)], 'KORVELIN.BIN': [...bin.subarray(0, 16)] },
    { timeout: 30000, polling: 100 });
    server.release();
    await refreshed;
    await goOffline(context, server);
    await page.reload();
    await waitForState(page, ['stopped']);
    assert.ok((await pageRecord(page)).equals(nativeRecordAt({ 'KORVELIN.PAL': pal,
      'KORVELIN.BIN': bin }, kShownAt)), 'offline: the host\'s new picture, kept behind');
  } finally {
    server.stalled.clear();
    server.release();
    server.replaced.clear();
    await context.close();
  }
});
