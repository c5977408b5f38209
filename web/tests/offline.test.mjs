// The page installed and offline: its manifest and its pictures (icons, link preview); with the
// network gone after a first visit, a reload plays the show, a photo still converts and a GIF is
// still made; a picture replaced on the host is what the next visit plays, online or not.
import assert from 'node:assert/strict';
import { randomBytes } from 'node:crypto';
import { after, before, test } from 'node:test';
import {
  kLimit, launchBrowser, nativeRecordAt, pageRecord, serveSite, siteFile, waitForState,
} from './support.mjs';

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
  assert.deepEqual(pngSize(siteFile(head.icon)), [192, 192]);
  assert.ok(head.description.length > 20);
  assert.equal(head.card, 'summary_large_image');
  assert.equal(head.twitter, head.og);
  assert.deepEqual(pngSize(siteFile(head.og)), [1200, 630]);
});

// Drops a small green PNG on the stage and waits until it is the picture.
async function dropGreenPhoto(page) {
  await page.evaluate(async () => {
    const canvas = new OffscreenCanvas(64, 48);
    const context = canvas.getContext('2d');
    context.fillStyle = '#0a0';
    context.fillRect(0, 0, 64, 48);
    const blob = await canvas.convertToBlob({ type: 'image/png' });
    const transfer = new DataTransfer();
    transfer.items.add(new File([blob], 'photo.png', { type: 'image/png' }));
    document.getElementById('stage').dispatchEvent(
      new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
  });
  await page.waitForFunction(() =>
    /is the picture now/.test(document.getElementById('photo-status').value));
}

// Whether the service worker's cache holds the photo converter's module.
const converterKept = (page) => page.evaluate(async () => {
  for (const name of await caches.keys()) {
    if (await (await caches.open(name)).match('korvelin-photo.wasm')) return true;
  }
  return false;
});

test('offline, a reload plays the show, a photo converts and a GIF is made', kLimit, async () => {
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.goto(`${server.url}?virtual&stop=${kShownAt}`);
  await waitForState(page, ['stopped']);
  // The worker keeps the site's files once it is active, and then answers for the page; the
  // photo converter only once a photo has needed it.
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null,
    { timeout: 30000 });
  assert.equal(await converterKept(page), false, 'the converter is not fetched ahead');
  await dropGreenPhoto(page);
  assert.equal(await converterKept(page), true, 'the converter is kept once used');
  await context.setOffline(true);
  const served = server.served.length;
  const response = await page.reload();
  assert.ok(response.fromServiceWorker());
  await waitForState(page, ['stopped']);
  assert.ok((await pageRecord(page)).equals(nativeRecordAt({
    'KORVELIN.PAL': siteFile('KORVELIN.PAL'), 'KORVELIN.BIN': siteFile('KORVELIN.BIN'),
  }, kShownAt)));

  await dropGreenPhoto(page);
  await waitForState(page, ['stopped']);
  const gif = await page.evaluate(async () =>
    String.fromCharCode(...(await window.korvelin.recording('gif')).subarray(0, 6)));
  assert.equal(gif, 'GIF89a');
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
  const pal = Buffer.from(randomBytes(768).map((v) => v & 63));
  const bin = randomBytes(64000);
  server.replaced.set('KORVELIN.PAL', pal);
  server.replaced.set('KORVELIN.BIN', bin);
  try {
    const expected = nativeRecordAt({ 'KORVELIN.PAL': pal, 'KORVELIN.BIN': bin }, kShownAt);
    await page.reload();
    await waitForState(page, ['stopped']);
    assert.ok((await pageRecord(page)).equals(expected), 'online: the host\'s new picture');
    await context.setOffline(true);
    await page.reload();
    await waitForState(page, ['stopped']);
    assert.ok((await pageRecord(page)).equals(expected), 'offline: the new picture kept');
  } finally {
    server.replaced.clear();
    await context.close();
  }
});
