// The figures of sharing the show, printed and never asserted: the link's length for the sample
// picture and for a picture of noise (the most a link can need), and the GIF made in the page
// (its time, with the page playing, and its size) against korvelin --record of the same show.
import { spawnSync } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { statSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import {
  launchBrowser, makeFolder, nativeProgram, pageSources, serveSite, siteFile, waitForState,
} from '../../web/tests/support.mjs';

// The page's own recording: a key as the first turn ends, as the build's facts say.
const { kDefaultRecordingKey: kDefaultKey } =
  await import(pathToFileURL(`${pageSources}/facts.js`).href);

async function linkLength(browser, url, pair) {
  const page = await browser.newPage();
  await page.goto(`${url}?virtual&stop=1`);
  await waitForState(page, ['stopped']);
  if (pair) {
    await page.setInputFiles('#files', [
      { name: 'KORVELIN.PAL', mimeType: 'application/octet-stream', buffer: pair.pal },
      { name: 'KORVELIN.BIN', mimeType: 'application/octet-stream', buffer: pair.bin },
    ]);
    await waitForState(page, ['stopped']);
  }
  const link = await page.evaluate(() => window.korvelin.shareLink());
  await page.close();
  return link.length - url.length - '?virtual&stop=1#'.length;
}

async function pageGif(browser, url) {
  const page = await browser.newPage();
  await page.goto(url);
  await waitForState(page, ['running']);
  const result = await page.evaluate(async () => {
    const retraces = window.korvelin.retraces;
    const start = performance.now();
    const gif = await window.korvelin.recording('gif');
    return { ms: performance.now() - start, bytes: gif.length,
      playedOn: window.korvelin.retraces - retraces };
  });
  await page.close();
  return result;
}

function nativeGif() {
  const folder = makeFolder({
    'KORVELIN.PAL': siteFile('KORVELIN.PAL'), 'KORVELIN.BIN': siteFile('KORVELIN.BIN'),
  });
  try {
    const start = performance.now();
    const args = ['--headless', '--key-at', String(kDefaultKey), '--record', 'show.gif'];
    spawnSync(nativeProgram, args, { cwd: folder.folder });
    const ms = performance.now() - start;
    return { ms, bytes: statSync(join(folder.folder, 'show.gif')).size };
  } finally {
    folder.remove();
  }
}

const server = await serveSite();
const browser = await launchBrowser();
try {
  const noise = { pal: Buffer.from(randomBytes(768).map((v) => v & 63)), bin: randomBytes(64000) };
  console.log(`Link fragment: the sample picture ${await linkLength(browser, server.url)} ` +
    `characters; noise ${await linkLength(browser, server.url, noise)} characters`);
  const page = await pageGif(browser, server.url);
  const native = nativeGif();
  console.log(`GIF of the show (key at ${kDefaultKey}): the page ` +
    `${(page.ms / 1000).toFixed(1)} s, ${(page.bytes / 1e6).toFixed(2)} MB, with ` +
    `${page.playedOn} retraces played meanwhile; korvelin --record ` +
    `${(native.ms / 1000).toFixed(1)} s, ${(native.bytes / 1e6).toFixed(2)} MB`);
} finally {
  await browser.close();
  server.close();
}
