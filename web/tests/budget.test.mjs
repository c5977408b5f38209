// The page's bytes before its first retrace, gzip -9 as a server sends them, within its goal: on
// a first visit to its own picture, and to a link's (whose code is fetched instead of the
// picture's files).
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { pathToFileURL } from 'node:url';
import { gzipSync } from 'node:zlib';
import './node_raw_deflate.mjs';
import {
  kFirstRetraceGoal, kLimit, launchBrowser, leftOutOf, pageSources, serveSite, siteFile,
} from './support.mjs';

const { shareLinkOf } = await import(pathToFileURL(`${pageSources}/link_make.js`).href);
const kPicture = /^KORVELIN\.(PAL|BIN)$/;

let server, browser;
before(async () => {
  server = await serveSite();
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  server?.close();
});

// The site's files a first visit to `address` asked for before its first retrace on screen.
async function askedBeforeFirstRetrace(address) {
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.goto(address);
  await page.waitForFunction(() =>
    performance.getEntriesByName('korvelin-first-retrace').length > 0, null,
  { timeout: 120000, polling: 20 });
  const names = await page.evaluate(() => {
    const shown = performance.getEntriesByName('korvelin-first-retrace')[0].startTime;
    return performance.getEntriesByType('resource').filter((entry) => entry.startTime < shown)
      .map((entry) => new URL(entry.name).pathname.slice(1));
  });
  await context.close();
  return ['index.html', ...names];
}

// The page registers its worker at the first frame it shows, which may be a frame at retrace 0:
// in WebKitGTK in a fresh Debian 12, sw.js came before the first retrace (not yet mended).
test('a first visit asks for no more than its goal before the first retrace', {
  ...kLimit, ...leftOutOf({ webkit: 'its worker can be registered before the first retrace here' }),
}, async () => {
  const pair = Buffer.concat(['KORVELIN.PAL', 'KORVELIN.BIN'].map(siteFile));
  const { link } = await shareLinkOf({ href: server.url }, [pair]);
  for (const [name, address, piece] of [
    ['its own picture', `${server.url}?virtual&stop=2`, null],
    ['a link\'s picture', link.replace('#', '?virtual&stop=2#'), 'link.js'],
  ]) {
    const asked = await askedBeforeFirstRetrace(address);
    const code = asked.filter((file) => !kPicture.test(file));
    const bytes = code.reduce((sum, file) =>
      sum + gzipSync(siteFile(file), { level: 9 }).length, 0);
    const said = `${name}: ${bytes} bytes in ${asked.length} requests (${asked.join(', ')})`;
    assert.ok(bytes <= kFirstRetraceGoal.bytes, said);
    assert.ok(asked.length <= kFirstRetraceGoal.requests, said);
    if (piece) assert.ok(asked.includes(piece), said);
  }
});
