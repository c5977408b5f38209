// The recordings made in the page: for a few key schedules the GIF is the native program's
// --record GIF of the same picture byte for byte (the native tests hold that one against the
// show's capture), and the page plays on meanwhile; "Save GIF" saves that file, and a second
// click cancels it. The WebM video starts each new picture at its retrace's start and shows it as
// the display's painter does.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { after, before, test } from 'node:test';
import {
  engineName, kDefaultRecordingKey, kLimit, kRecordBytes, kRetracesPerSecond, launchBrowser,
  makeFolder, nativeProgram, openShow, pageBytes, recordColours, serveSite, siteFile,
  waitForState,
} from './support.mjs';

const shotProgram = join(dirname(nativeProgram), 'programs/korvelin-shot/korvelin-shot');

// The page's GIF and the native one alike byte for byte; where not, their sizes and the first
// byte that differs, rather than a comparison of megabytes.
function assertSameGif(gif, native) {
  if (Buffer.compare(gif, native) === 0) return;
  let at = 0;
  while (at < gif.length && at < native.length && gif[at] === native[at]) ++at;
  assert.fail(`the page's GIF has ${gif.length} bytes and the native one ${native.length}; ` +
    `they differ from byte ${at}`);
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
}, kLimit);
after(async () => {
  await browser?.close();
  server?.close();
  show?.remove();
}, kLimit);

// `native`: the schedule the native program runs for the same GIF (the page's own without keys=).
// The short show: a key in the fade-in, seen as it ends, so the fade-in and the fade-out alone
// (505 retraces), with new colours in nearly every frame.
const kSchedules = [
  { name: 'a short show: a key in the fade-in', query: '?keys=30', native: [[30], null] },
  { name: 'the page\'s own: opening, one turn, fade-out', query: '',
    native: [[kDefaultRecordingKey], null] },
  { name: 'a key in the opening sequence', query: '?keys=600', native: [[600], null] },
  { name: 'a key before start-up and another', query: '?keys=0,700', native: [[0, 700], null] },
  { name: 'stopped in the stretch cycle', query: '?stop=1100', native: [[], 1100] },
];

for (const schedule of kSchedules) {
  test(`the page's GIF is the native GIF, byte for byte: ${schedule.name}`, kLimit, async () => {
    const page = await openShow(browser, server.url, schedule.query, ['running', 'stopped']);
    const before = await page.evaluate(() => window.korvelin.retraces);
    const gif = await pageBytes(page, 'await window.korvelin.recording(\'gif\')');
    const playedOn = await page.evaluate(() => window.korvelin.retraces);
    await page.close();
    const native = nativeGif(show.folder, ...schedule.native);
    assertSameGif(gif, native);
    if (schedule.query === '') assert.ok(playedOn > before, 'the page played on');
  });
}

test('"Save GIF" saves the recording with its progress; a second click cancels', kLimit, async () => {
  const page = await openShow(browser, server.url, '?stop=400', ['running', 'stopped']);
  const downloading = page.waitForEvent('download');
  await page.click('#save-gif');
  assert.ok(await page.locator('#record-progress').isVisible());
  const download = await downloading;
  assert.equal(download.suggestedFilename(), 'korvelin.gif');
  const saved = readFileSync(await download.path());
  await page.waitForFunction(() => /GIF saved/.test(window.korvelin.message));
  assert.ok(await page.locator('#record-progress').isHidden());
  assertSameGif(saved, nativeGif(show.folder, [], 400));
  await page.close();

  // A show long enough that the recording is still going at the second click, which in WebKit
  // comes only after GTK's double-click time.
  const long = await openShow(browser, server.url, '?stop=20000', ['running', 'stopped']);
  await long.click('#save-gif');
  await long.click('#save-gif');
  await long.waitForFunction(() => /cancelled/.test(window.korvelin.message));
  assert.equal(await long.locator('#save-gif').textContent(), 'Save GIF');
  await long.close();
});

// ffmpeg's tools on a file in folder: their standard output.
function ffmpegTool(folder, tool, args) {
  const run = spawnSync(tool, args, { cwd: folder, maxBuffer: 1 << 28 });
  assert.equal(run.status, 0, run.stderr?.toString());
  return run.stdout;
}

test('the page\'s video shows each new picture from its retrace\'s start, painted', kLimit, async (t) => {
  const kStop = 300;
  const page = await openShow(browser, server.url, `?stop=${kStop}`, ['running', 'stopped']);
  if (await page.evaluate(() => document.getElementById('save-webm').hidden)) {
    await page.close();
    t.skip('this engine offers no Save video');
    return;
  }
  const kind = await page.evaluate(() => window.korvelin.videoKind());
  const video = await pageBytes(page, `await window.korvelin.recording('${kind}')`);
  await page.close();
  const folder = makeFolder({
    'KORVELIN.PAL': siteFile('KORVELIN.PAL'), 'KORVELIN.BIN': siteFile('KORVELIN.BIN'),
    [`show.${kind}`]: video,
  });
  try {
    const run = spawnSync(nativeProgram,
      ['--headless', '--max-retraces', String(kStop), '--capture', 'show.raw'],
      { cwd: folder.folder });
    assert.equal(run.status, 3, run.stderr.toString());
    const capture = readFileSync(join(folder.folder, 'show.raw'));
    const colours = (k) =>
      recordColours(capture.subarray((k - 1) * kRecordBytes, k * kRecordBytes));
    // Retrace k (from 1) begins (k - 1) / 70.086 s into the show.
    const starts = [0];
    for (let k = 2, before = colours(1); k <= kStop; ++k) {
      const now = colours(k);
      if (!now.equals(before)) starts.push((k - 1) / kRetracesPerSecond);
      before = now;
    }
    const times = ffmpegTool(folder.folder, 'ffprobe', ['-v', 'error', '-select_streams', 'v',
      '-show_entries', 'frame=pts_time', '-of', 'csv=p=0', `show.${kind}`])
      .toString().trim().split('\n').map(Number);
    assert.equal(times.length, starts.length);
    times.forEach((time, i) =>
      assert.ok(Math.abs(time - starts[i]) <= 0.0011, `frame ${i}: ${time}`));
    const length = Number(ffmpegTool(folder.folder, 'ffprobe', ['-v', 'error', '-show_entries',
      'format=duration', '-of', 'csv=p=0', `show.${kind}`]));
    assert.ok(Math.abs(length - kStop / kRetracesPerSecond) <= 0.0011,
      `the video lasts ${length} s`);

    // The last picture against korvelin-shot's of the same retrace, drawn by the same painter;
    // the encoder may change each colour a little.
    assert.equal(spawnSync(shotProgram, ['--width', '1280', 'show.raw', `${kStop}=last.png`],
      { cwd: folder.folder }).status, 0);
    const rgb = (args) => ffmpegTool(folder.folder, 'ffmpeg',
      ['-v', 'error', ...args, '-f', 'rawvideo', '-pix_fmt', 'rgb24', '-']);
    const painted = rgb(['-i', 'last.png']);
    const shown = rgb(['-i', `show.${kind}`, '-vf', `select=eq(n\\,${times.length - 1})`,
      '-vsync', '0', '-frames:v', '1']);
    assert.equal(shown.length, painted.length);
    let difference = 0;
    for (let i = 0; i < painted.length; ++i) difference += Math.abs(painted[i] - shown[i]);
    assert.ok(difference / painted.length < 4, `mean difference ${difference / painted.length}`);
  } finally {
    folder.remove();
  }
});

// Four flat quarters, a blue whose shift shows most where an encoder converts with BT.601 but
// tags BT.709, red, green and grey; at retrace 520 the camera path shows a large part of each.
const kQuarters = [[6, 30, 52], [63, 0, 0], [0, 63, 0], [40, 40, 40]];

function quartersPair() {
  const pal = Buffer.alloc(768);
  kQuarters.forEach((colour, i) => pal.set(colour, 3 * (i + 1)));
  const bin = Buffer.alloc(320 * 200);
  for (let y = 0; y < 200; ++y) {
    for (let x = 0; x < 320; ++x) bin[y * 320 + x] = 1 + (x >= 160 ? 1 : 0) + (y >= 100 ? 2 : 0);
  }
  return { 'KORVELIN.PAL': pal, 'KORVELIN.BIN': bin };
}

// The points of a grid over an RGB frame whose 9x9 neighbourhood is one colour, with it.
function flatPoints(frame, width, height) {
  const points = [];
  const at = (x, y) => frame.subarray(3 * (y * width + x), 3 * (y * width + x) + 3);
  for (let y = 20; y < height - 20; y += 20) {
    for (let x = 20; x < width - 20; x += 20) {
      const colour = at(x, y);
      let flat = true;
      for (let dy = -4; dy <= 4 && flat; ++dy) {
        for (let dx = -4; dx <= 4 && flat; ++dx) flat = at(x + dx, y + dy).equals(colour);
      }
      if (flat) points.push({ x, y, colour: [...colour] });
    }
  }
  return points;
}

// Save video where the engine's encoder works, WebKitGTK's would end the tab; an MP4 where the
// engine encodes H.264 well (Debian's Chromium; Firefox's comes out damaged).
test('Save video is offered in Chromium, as an MP4, and Firefox, and not in WebKitGTK', kLimit, async () => {
  const page = await openShow(browser, server.url, '?stop=100', ['running', 'stopped']);
  const offered = await page.evaluate(() => !document.getElementById('save-webm').hidden);
  const kind = await page.evaluate(() => window.korvelin.videoKind());
  const refused = await page.evaluate((chosen) => window.korvelin.recording(chosen)
    .then(() => null, (error) => error.message), kind);
  await page.close();
  assert.equal(offered, engineName !== 'webkit');
  if (offered) assert.equal(kind, engineName === 'chromium' ? 'mp4' : 'webm');
  if (!offered) assert.match(refused, /cannot encode a video/);
  else assert.equal(refused, null);
});

test('the video\'s flat colours are the GIF\'s within 3 levels a channel', kLimit, async (t) => {
  const kStop = 520;
  const page = await openShow(browser, server.url, `?stop=${kStop}`, ['running', 'stopped']);
  if (await page.evaluate(() => document.getElementById('save-webm').hidden)) {
    await page.close();
    t.skip('this engine offers no Save video');
    return;
  }
  await page.setInputFiles('#files', Object.entries(quartersPair()).map(([name, buffer]) =>
    ({ name, mimeType: 'application/octet-stream', buffer })));
  // The page reads the files given in the background: the pair is the picture once it says so.
  await page.waitForFunction(() => window.korvelin.chosen === 1);
  const kind = await page.evaluate(() => window.korvelin.videoKind());
  const video = await pageBytes(page, `await window.korvelin.recording('${kind}')`);
  const gif = await pageBytes(page, 'await window.korvelin.recording(\'gif\')');
  await page.close();
  const folder = makeFolder({ [`show.${kind}`]: video, 'show.gif': gif });
  try {
    // The last frame of each at the video's size, the GIF's enlarged as it is.
    const lastFrame = (name) => ffmpegTool(folder.folder, 'ffmpeg',
      ['-v', 'error', '-i', name, '-vf', 'reverse,scale=1280:960:flags=neighbor',
        '-frames:v', '1', '-f', 'rawvideo', '-pix_fmt', 'rgb24', '-']);
    const shown = lastFrame(`show.${kind}`);
    const points = flatPoints(lastFrame('show.gif'), 1280, 960);
    const dac = (v) => Math.round((255 * v) / 63);
    for (const colour of kQuarters.map((quarter) => quarter.map(dac))) {
      assert.ok(points.some((point) => point.colour.every((level, c) => level === colour[c])),
        `the GIF shows ${colour} flat`);
    }
    for (const { x, y, colour } of points) {
      const got = [...shown.subarray(3 * (y * 1280 + x), 3 * (y * 1280 + x) + 3)];
      assert.ok(got.every((level, c) => Math.abs(level - colour[c]) <= 3),
        `at ${x},${y} the video has ${got}, the GIF ${colour}`);
    }
  } finally {
    folder.remove();
  }
});
