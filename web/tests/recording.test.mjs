// The GIF made in the page: for a few key schedules it decodes to the same pictures for the same
// times as the native program's --record GIF of the same picture; the page plays on meanwhile;
// "Save GIF" saves that file, and a second click cancels it.
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import {
  launchBrowser, makeFolder, nativeProgram, openShow, pageBytes, serveSite, siteFile, waitForState,
} from './support.mjs';

const { GifReader } = createRequire(import.meta.url)('omggif');

// What a viewer sees, frame by frame: each frame's delay and a digest of the screen once it is
// drawn over the ones before.
function viewed(gif) {
  const reader = new GifReader(gif);
  const screen = new Uint8Array(reader.width * reader.height * 4);
  const frames = [];
  for (let i = 0; i < reader.numFrames(); ++i) {
    reader.decodeAndBlitFrameRGBA(i, screen);
    frames.push(`${reader.frameInfo(i).delay} ${createHash('sha1').update(screen).digest('hex')}`);
  }
  return { size: [reader.width, reader.height], loop: reader.loopCount(), frames };
}

function nativeGif(folder, keys, stop) {
  const args = ['--headless', '--record', 'show.gif'];
  for (const key of keys) args.push('--key-at', String(key));
  if (stop !== null) args.push('--max-retraces', String(stop));
  const run = spawnSync(nativeProgram, args, { cwd: folder });
  assert.ok(run.status === 0 || run.status === 3, run.stderr?.toString());
  return readFileSync(join(folder, 'show.gif'));
}

let server, browser, show;
before(async () => {
  server = await serveSite();
  browser = await launchBrowser();
  show = makeFolder({
    'KORVELIN.PAL': siteFile('KORVELIN.PAL'), 'KORVELIN.BIN': siteFile('KORVELIN.BIN'),
  });
});
after(async () => {
  await browser?.close();
  server?.close();
  show?.remove();
});

// `native`: the schedule the native program runs for the same GIF (the page's own without keys=).
const kSchedules = [
  { name: 'the page\'s own: opening, one turn, fade-out', query: '', native: [[1264], null] },
  { name: 'a key in the opening sequence', query: '?keys=600', native: [[600], null] },
  { name: 'a key before start-up and another', query: '?keys=0,700', native: [[0, 700], null] },
  { name: 'stopped in the stretch cycle', query: '?stop=1100', native: [[], 1100] },
];

for (const schedule of kSchedules) {
  test(`the page's GIF is the native GIF, seen: ${schedule.name}`, async () => {
    const page = await openShow(browser, server.url, schedule.query, ['running', 'stopped']);
    const before = await page.evaluate(() => window.korvelin.retraces);
    const gif = await pageBytes(page, 'await window.korvelin.recording(\'gif\')');
    const playedOn = await page.evaluate(() => window.korvelin.retraces);
    await page.close();
    const native = nativeGif(show.folder, ...schedule.native);
    assert.deepEqual(viewed(gif), viewed(native));
    if (schedule.query === '') assert.ok(playedOn > before, 'the page played on');
  });
}

test('"Save GIF" saves the recording with its progress; a second click cancels', async () => {
  const page = await openShow(browser, server.url, '?stop=400', ['running', 'stopped']);
  const downloading = page.waitForEvent('download');
  await page.click('#save-gif');
  assert.ok(await page.locator('#gif-progress').isVisible());
  const download = await downloading;
  assert.equal(download.suggestedFilename(), 'korvelin.gif');
  const saved = readFileSync(await download.path());
  await page.waitForFunction(() => /GIF saved/.test(window.korvelin.message));
  assert.ok(await page.locator('#gif-progress').isHidden());
  assert.deepEqual(viewed(saved), viewed(nativeGif(show.folder, [], 400)));

  await page.click('#save-gif');
  await page.click('#save-gif');
  await page.waitForFunction(() => /cancelled/.test(window.korvelin.message));
  assert.equal(await page.locator('#save-gif').textContent(), 'Save GIF');
  await page.close();
});
