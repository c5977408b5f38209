// The web page's figures, printed and never asserted: the size of its own code compressed, the
// time from navigation to the first retrace on screen, the whole show in virtual time, and the
// CPU of all of Chromium's processes on the camera path and in the stretch cycle against a
// minimal page, with the page's main thread, its draws and its retraces a second.
import { readFileSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import { join } from 'node:path';
import { launchBrowser, serveSite, siteFolder, waitForState } from '../../web/tests/support.mjs';

const kLoads = 10;
const kib = (bytes) => (bytes / 1024).toFixed(1);

function codeSizes() {
  const gzip = (name) => gzipSync(readFileSync(join(siteFolder, name)), { level: 9 }).length;
  const line = (names, what) => {
    const total = names.reduce((sum, name) => sum + gzip(name), 0);
    console.log(`  ${names.join(', ')}: ${kib(total)} KiB, ${what}`);
  };
  console.log('The page\'s code, gzip -9:');
  line(['index.html', 'page.js', 'korvelin.wasm'], 'what plays (goal: at most 48 KiB)');
  line(['photo_worker.js', 'korvelin-photo.wasm'], 'loaded only to convert a photo');
  line(['record-worker.js', 'korvelin-record.wasm'], 'loaded only to record a GIF or a video');
  line(['mediabunny.mjs'], 'loaded only to record a video');
  line(['sw.js'], 'loaded after the first retrace');
}

async function firstRetrace(browser, url) {
  const times = [];
  for (let i = 0; i < kLoads; ++i) {
    // A new context each time: nothing cached from the previous load.
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.goto(url);
    await page.waitForFunction(() => performance.getEntriesByName('korvelin-first-retrace').length);
    times.push(await page.evaluate(
      () => performance.getEntriesByName('korvelin-first-retrace')[0].startTime));
    await context.close();
  }
  times.sort((a, b) => a - b);
  console.log(`Navigation to the first retrace on screen (goal: at most 300 ms), ${kLoads} loads:` +
    ` median ${times[kLoads >> 1].toFixed(0)} ms, best ${times[0].toFixed(0)} ms,` +
    ` worst ${times.at(-1).toFixed(0)} ms`);
}

// The minimal page the show is measured against: a new 320x200 picture on a canvas at every
// animation frame, scaled to a 4:3 box by the browser with image-rendering: pixelated.
const kMinimalPage = `<!doctype html>
<style>html, body { margin: 0; height: 100%; background: #000; overflow: hidden; }
canvas { display: block; margin: auto; width: min(100vw, calc(100vh * 4 / 3)); aspect-ratio: 4 / 3;
  image-rendering: pixelated; }</style>
<canvas width="320" height="200"></canvas>
<script>
  const context = document.querySelector('canvas').getContext('2d', { alpha: false });
  const image = new ImageData(320, 200);
  const pixels = new Uint32Array(image.data.buffer);
  window.korvelin = { draws: 0 };
  const frame = (time) => {
    const shift = Math.floor(time / 16);
    for (let i = 0; i < pixels.length; ++i) pixels[i] = 0xFF000000 | ((i + shift) * 2654435761) >>> 8;
    context.putImageData(image, 0, 0);
    ++window.korvelin.draws;
    requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
</script>`;

// Processor time, in seconds, of all of Chromium's processes, as the browser itself counts it.
async function chromiumCpuSeconds(browserSession) {
  const { processInfo } = await browserSession.send('SystemInfo.getProcessInfo');
  return processInfo.reduce((sum, process) => sum + process.cpuTime, 0);
}

// Measures the page for `seconds`: all of Chromium's processes, the page's main thread and its
// draws, over the same animation frames.
async function measure(page, pageSession, browserSession, seconds) {
  const sample = async () => ({
    cpu: await chromiumCpuSeconds(browserSession),
    task: (await pageSession.send('Performance.getMetrics')).metrics
      .find((m) => m.name === 'TaskDuration').value,
    ...(await page.evaluate(() => new Promise((done) => requestAnimationFrame((time) =>
      done({ wall: time, retraces: window.korvelin.retraces ?? 0, draws: window.korvelin.draws }))))),
  });
  const before = await sample();
  await page.waitForTimeout(seconds * 1000);
  const after = await sample();
  const wall = (after.wall - before.wall) / 1000;
  return {
    wall,
    cpu: (after.cpu - before.cpu) / wall,
    mainThread: (after.task - before.task) / wall,
    draws: (after.draws - before.draws) / wall,
    retraces: (after.retraces - before.retraces) / wall,
  };
}

async function openMeasured(browser, browserSession) {
  const page = await browser.newPage({ viewport: { width: 960, height: 720 } });
  const pageSession = await page.context().newCDPSession(page);
  await pageSession.send('Performance.enable');
  return { page, run: (seconds) => measure(page, pageSession, browserSession, seconds) };
}

const kPhaseSeconds = Number(process.env.KORVELIN_BENCH_SECONDS ?? 8);
// The camera path runs from retrace 253 to 945 and the stretch cycle after it: each phase is
// measured from a retrace well inside it.
const kCameraFrom = 300;
const kStretchFrom = 1000;

async function playing(browser, url) {
  const browserSession = await browser.newBrowserCDPSession();
  const show = await openMeasured(browser, browserSession);
  await show.page.goto(url);
  const reach = (retrace) => show.page.waitForFunction((at) => window.korvelin.retraces >= at,
    retrace, { timeout: 60000, polling: 50 });
  await reach(kCameraFrom);
  const onGpu = await show.page.evaluate(() => !document.getElementById('view').getContext('2d'));
  const camera = await show.run(kPhaseSeconds);
  await reach(kStretchFrom);
  const stretch = await show.run(kPhaseSeconds);
  await show.page.close();

  const minimal = await openMeasured(browser, browserSession);
  await minimal.page.setContent(kMinimalPage);
  await minimal.page.waitForTimeout(1000);
  const floor = await minimal.run(kPhaseSeconds);
  await minimal.page.close();

  const percent = (share) => `${(100 * share).toFixed(1).padStart(5)} %`;
  const line = (name, m, goal) => console.log(`  ${name.padEnd(14)} ${percent(m.cpu)}` +
    `  ${(m.cpu / floor.cpu).toFixed(2).padStart(5)}x${goal.padEnd(10)}` +
    `  ${percent(m.mainThread)}  ${m.draws.toFixed(1).padStart(5)}` +
    (m.retraces ? `  ${m.retraces.toFixed(2)}` : ''));
  console.log(`Playing at 960x720, ${kPhaseSeconds} s each: the CPU of all of Chromium's processes ` +
    '(SystemInfo.getProcessInfo) against the minimal page, the page\'s main thread ' +
    '(TaskDuration), draws a second and retraces a second (70.086 is the VGA\'s); the page ' +
    `drew ${onGpu ? 'with WebGL' : 'with the painter and putImageData'}:`);
  console.log('                   CPU  ratio (goal)     main   draws  retraces');
  line('camera path', camera, ' (<=1.25)');
  line('stretch cycle', stretch, ' (<=0.60)');
  line('minimal page', floor, '');
}

async function virtualShow(browser, url) {
  const page = await browser.newPage();
  await page.goto(url + '?virtual&keys=1044');
  await waitForState(page, ['ended']);
  const ms = await page.evaluate(() => performance.now() -
    performance.getEntriesByName('korvelin-first-retrace')[0].startTime);
  const retraces = await page.evaluate(() => window.korvelin.retraces);
  await page.close();
  console.log(`The whole show in virtual time (a key at 1044: ${retraces} retraces, ` +
    `${(retraces / 70.086).toFixed(2)} s on a VGA): ${ms.toFixed(0)} ms from the first retrace, ` +
    `${((retraces / 70.086) * 1000 / ms).toFixed(0)} times real time`);
}

codeSizes();
const server = await serveSite();
const browser = await launchBrowser();
try {
  await firstRetrace(browser, server.url);
  await virtualShow(browser, server.url);
  await playing(browser, server.url);
} finally {
  await browser.close();
  server.close();
}
