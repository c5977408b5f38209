// What the page's tests share: the built page served on 127.0.0.1, the engine it is tested in
// (engines.mjs; Debian's Chromium driven by playwright-core unless KORVELIN_ENGINE says another),
// and the native program's headless runs to compare with.
import { spawnSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { createRequire } from 'node:module';
import { accessSync, constants, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { delimiter, dirname, extname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';
import { engineName, launchEngine } from './engines.mjs';

export { engineName, kWhy, leftOutOf } from './engines.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
export const siteFolder = process.env.KORVELIN_SITE ?? join(root, 'build-web/site');
// The page's scripts with the facts and loaders the build writes, before they are bundled.
export const pageSources = process.env.KORVELIN_PAGE_SOURCES ?? join(siteFolder, '../page');
export const nativeProgram = process.env.KORVELIN_NATIVE ?? join(root, 'build/korvelin');
export const nativeConverter = process.env.KORVELIN_NATIVE_CONVERT ??
  join(root, 'build/programs/korvelin-convert/korvelin-convert');
// The facts the build wrote for the page from the C++, which the tests take as the page does.
const facts = await import(pathToFileURL(join(pageSources, 'facts.js')).href);
export const {
  kDefaultRecordingKey, kPaletteBytes, kPictureBytes, kRecordBytes, kRetracesPerKilosecond,
  kScreenHeight, kScreenWidth,
} = facts;
export const kRetracesPerSecond = kRetracesPerKilosecond / 1000;
// The page's goal for a first visit, before its first retrace: at most this many bytes (gzip -9,
// besides the picture's two files) in at most this many requests. budget.test.mjs holds the page
// to it; bench/web/load_bench.mjs measures against it.
export const kFirstRetraceGoal = { bytes: 48 * 1024, requests: 6 };

// The limit of each test and hook, given to them here rather than by a runner flag (Node.js 18
// has no --test-timeout): CTest's 1500 s, so that a slow or shared machine makes a test slower,
// not red, and only one that hangs is ended.
export const kLimit = { timeout: 1500 * 1000 };

const kTypes = {
  '.html': 'text/html', '.js': 'text/javascript', '.mjs': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.png': 'image/png', '.webmanifest': 'application/manifest+json',
};

// Serves the site folder; only names inside it, nothing else. The paths asked for are kept in
// `served`; a file put in `replaced` (name to bytes) is served in place of the folder's, one in
// `missing` not at all, as a host without it answers, one in `aborted` by a connection closed
// unanswered, as a network that refuses it, and one in `stalled` only once release() is called,
// as a network that stalls answers; `headers` (name to headers) adds to a file's answer. While `offline` is true every connection is
// closed unanswered, as a network that is gone fails, and its path kept in `refused` instead.
// Each answer has an ETag, as hosts give, and a request that names it is answered 304; the names
// of the files whose bytes went out are kept in `downloaded`.
export async function serveSite() {
  const served = [];
  const replaced = new Map();
  const headers = new Map();
  const missing = new Set();
  const aborted = new Set();
  const stalled = new Set();
  const waiting = [];
  const answer = (name, request, response) => {
    if (name.includes('/') || name.startsWith('.') || missing.has(name)) {
      response.writeHead(404).end();
      return;
    }
    try {
      const body = replaced.get(name) ?? readFileSync(join(siteFolder, name));
      const type = kTypes[extname(name)] ?? 'application/octet-stream';
      const etag = `"${createHash('sha256').update(body).digest('hex').slice(0, 16)}"`;
      if (request.headers['if-none-match'] === etag) {
        response.writeHead(304, { etag }).end();
        return;
      }
      downloaded.push(name);
      response.writeHead(200, { 'content-type': type, etag, ...headers.get(name) }).end(body);
    } catch {
      response.writeHead(404).end();
    }
  };
  const refused = [];
  const downloaded = [];
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    if (site.offline) {
      refused.push(path);
      request.socket.destroy();
      return;
    }
    served.push(path);
    const name = path === '/' ? 'index.html' : path.slice(1);
    if (aborted.has(name)) request.socket.destroy();
    else if (stalled.has(name)) waiting.push(() => answer(name, request, response));
    else answer(name, request, response);
  });
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  const release = () => {
    for (const waited of waiting.splice(0)) waited();
  };
  const site = {
    url: `http://127.0.0.1:${server.address().port}/`, served, replaced, headers, missing, aborted,
    stalled, release,
    offline: false, refused, downloaded,
    close: () => {
      release();
      server.close();
    },
  };
  return site;
}

// Takes the network away from the pages of a browser context: Chromium's own offline mode,
// which every request fails in without leaving the browser; in Firefox its offline emulation
// (WebDriver BiDi's), which reaches the pages but not their service worker, so the site's
// server refuses every connection as well; in WebKit, which has none WebDriver reaches, the
// server alone. The server refuses until its offline is false again.
export async function goOffline(context, site) {
  if (engineName === 'chromium') {
    await context.setOffline(true);
    return;
  }
  if (engineName === 'firefox') await context.setOffline(true);
  site.offline = true;
}

function findOnPath(name) {
  for (const folder of (process.env.PATH ?? '').split(delimiter)) {
    try {
      accessSync(join(folder, name), constants.X_OK);
      return join(folder, name);
    } catch {
      // Not in this folder.
    }
  }
  return null;
}

export async function launchBrowser() {
  if (engineName !== 'chromium') return launchEngine();
  const executablePath = process.env.KORVELIN_CHROMIUM ?? findOnPath('chromium') ??
    findOnPath('chromium-browser');
  if (!executablePath) throw new Error('no chromium on PATH (or set KORVELIN_CHROMIUM)');
  // Chromium reaches for Google's services at start; this machine's closed network refuses them.
  return chromium.launch({
    executablePath,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
  });
}

// Opens the page with these address parameters and waits until window.korvelin is in one of
// the states. In Chromium the page's requests are kept in page.requested.
export async function openShow(browser, url, query, states = ['ended', 'stopped']) {
  const page = await browser.newPage({ viewport: { width: 960, height: 720 } });
  if (engineName === 'chromium') {
    page.requested = [];
    page.on('request', (request) => page.requested.push(request.url()));
  }
  await page.goto(url + query);
  await waitForState(page, states);
  return page;
}

// Makes window.cameraPhoto in the page: a 4032x3024 JPEG, as a phone's camera takes them, of
// gradients and many small coloured blocks.
export async function makeCameraPhoto(page) {
  await page.evaluate(async () => {
    const canvas = new OffscreenCanvas(4032, 3024);
    const context = canvas.getContext('2d');
    const gradient = context.createLinearGradient(0, 0, 4032, 3024);
    gradient.addColorStop(0, '#f80');
    gradient.addColorStop(0.5, '#08f');
    gradient.addColorStop(1, '#8f0');
    context.fillStyle = gradient;
    context.fillRect(0, 0, 4032, 3024);
    for (let i = 0; i < 3000; ++i) {
      context.fillStyle = `hsl(${i % 360} 80% 50%)`;
      context.fillRect((i * 7919) % 4032, (i * 104729) % 3024, 60, 40);
    }
    const blob = await canvas.convertToBlob({ type: 'image/jpeg', quality: 0.9 });
    window.cameraPhoto = new File([blob], 'camera.jpg', { type: 'image/jpeg' });
  });
}

// Drops window.cameraPhoto on the page, with window.longestTask from then on: the longest task
// on the page's main thread, in milliseconds.
export async function dropCameraPhoto(page) {
  await page.evaluate(() => {
    window.longestTask = 0;
    new PerformanceObserver((list) => {
      for (const task of list.getEntries()) {
        window.longestTask = Math.max(window.longestTask, task.duration);
      }
    }).observe({ type: 'longtask' });
    const transfer = new DataTransfer();
    transfer.items.add(window.cameraPhoto);
    document.getElementById('stage').dispatchEvent(
      new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
  });
}

// Drops on the page a PNG photo named `name`, width x height, drawn as fills: [colour, x, y,
// w, h] rectangles, each over the ones before.
export async function dropDrawnPhoto(page, name, width, height, fills) {
  await page.evaluate(async ({ name, width, height, fills }) => {
    const canvas = new OffscreenCanvas(width, height);
    const context = canvas.getContext('2d');
    for (const [colour, x, y, w, h] of fills) {
      context.fillStyle = colour;
      context.fillRect(x, y, w, h);
    }
    const blob = await canvas.convertToBlob({ type: 'image/png' });
    const transfer = new DataTransfer();
    transfer.items.add(new File([blob], name, { type: 'image/png' }));
    document.getElementById('stage').dispatchEvent(
      new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }, { name, width, height, fills });
}

// axe-core's findings on the page as it is now that are serious or critical, each as
// "rule: the elements it found".
export async function seriousAccessibilityFindings(page) {
  await page.addScriptTag({ path: createRequire(import.meta.url).resolve('axe-core/axe.min.js') });
  const results = await page.evaluate(() => window.axe.run(document));
  return results.violations.filter((found) => ['serious', 'critical'].includes(found.impact))
    .map((found) => `${found.id}: ${found.nodes.map((node) => node.target.join(' ')).join(', ')}`);
}

// No time limit of its own (0): a loaded machine makes the page slower, and the test runner's
// timeout ends a page that never gets there.
export async function waitForState(page, states, timeout = 0) {
  await page.waitForFunction((wanted) => wanted.includes(window.korvelin?.state), states,
    { timeout, polling: 50 });
}

export async function pageResult(page) {
  return page.evaluate(() => {
    const { state, retraces, exitCode, stdout, stderr } = window.korvelin;
    return { state, retraces, exitCode, stdout, stderr };
  });
}

// Bytes from the page come as base64, much faster than an array of numbers.
const kToBase64 = `(bytes) => {
  let text = '';
  for (let at = 0; at < bytes.length; at += 0x8000) {
    text += String.fromCharCode(...bytes.subarray(at, at + 0x8000));
  }
  return btoa(text);
}`;

export async function pageBytes(page, expression) {
  const base64 = await page.evaluate(`(async () => (${kToBase64})(${expression}))()`);
  return Buffer.from(base64, 'base64');
}

// window.korvelin.record(): empty when there is no retrace yet.
export function pageRecord(page) {
  return pageBytes(page, 'window.korvelin.record() ?? new Uint8Array(0)');
}

// The picture on the page's canvas: its size in pixels and its colours, four bytes a pixel;
// copied onto a canvas of the test's own, which reads a 2D canvas and a WebGL one alike.
export async function canvasPicture(page) {
  const [width, height] = await page.evaluate(() => {
    const canvas = document.getElementById('view');
    return [canvas.width, canvas.height];
  });
  const data = await pageBytes(page, `(() => {
    const view = document.getElementById('view');
    const copy = document.createElement('canvas');
    copy.width = view.width;
    copy.height = view.height;
    const context = copy.getContext('2d');
    context.drawImage(view, 0, 0);
    return context.getImageData(0, 0, copy.width, copy.height).data;
  })()`);
  return { width, height, data };
}

// The canvas's colours alone.
export async function canvasColours(page) {
  return (await canvasPicture(page)).data;
}

// The sum of the canvas's red, green and blue.
export async function canvasBrightness(page) {
  const colours = await canvasColours(page);
  let sum = 0;
  for (let i = 0; i < colours.length; i += 4) sum += colours[i] + colours[i + 1] + colours[i + 2];
  return sum;
}

// Where the picture goes on a canvas: 4:3, as large as fits, centred, with the whole-number
// enlargement of each side that comes before the smooth scale.
function fitPicture(width, height) {
  const fit = width * 3 <= height * 4
    ? { width, height: Math.min(height, Math.floor((width * 3 + 2) / 4)) }
    : { width: Math.min(width, Math.floor((height * 4 + 1) / 3)), height };
  return {
    ...fit, x: Math.floor((width - fit.width) / 2), y: Math.floor((height - fit.height) / 2),
    prescaleX: Math.max(1, Math.floor(fit.width / kScreenWidth)),
    prescaleY: Math.max(1, Math.floor(fit.height / kScreenHeight)),
  };
}

// Where output pixel i of n samples the picture, in real numbers: the enlargement by prescale,
// then a linear scale with pixel centres aligned. first and second are picture pixels, share
// the weight of second.
function tap(i, n, pictureSize, prescale) {
  const enlarged = pictureSize * prescale;
  const u = Math.min(Math.max((i + 0.5) * enlarged / n - 0.5, 0), enlarged - 1);
  const left = Math.floor(u);
  const right = Math.min(left + 1, enlarged - 1);
  return { first: Math.floor(left / prescale), second: Math.floor(right / prescale), share: u - left };
}

// The pixels of a canvas picture that differ from the view's formula for this record: exact
// where one screen pixel is shown as it is, within 1 where two are blended and 2 where four are
// (each blend rounds once); black borders.
export function pictureErrors({ width, height, data }, record) {
  const colours = recordColours(record);
  const l = fitPicture(width, height);
  const across = Array.from({ length: l.width },
    (_, x) => tap(x, l.width, kScreenWidth, l.prescaleX));
  const down = Array.from({ length: l.height },
    (_, y) => tap(y, l.height, kScreenHeight, l.prescaleY));
  const blends = (t) => (t.first !== t.second && t.share > 0 ? 1 : 0);
  let wrong = 0;
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const at = 4 * (y * width + x);
      const inside = x >= l.x && x < l.x + l.width && y >= l.y && y < l.y + l.height;
      if (!inside) {
        wrong += data[at] || data[at + 1] || data[at + 2] ? 1 : 0;
        continue;
      }
      const a = across[x - l.x], d = down[y - l.y];
      const colour = (column, row, c) => colours[4 * (row * kScreenWidth + column) + c];
      let bad = false;
      for (let c = 0; c < 3; ++c) {
        const top = colour(a.first, d.first, c) * (1 - a.share) + colour(a.second, d.first, c) * a.share;
        const bottom = colour(a.first, d.second, c) * (1 - a.share) +
          colour(a.second, d.second, c) * a.share;
        const expected = top * (1 - d.share) + bottom * d.share;
        bad ||= Math.abs(data[at + c] - expected) > blends(a) + blends(d);
      }
      wrong += bad ? 1 : 0;
    }
  }
  return wrong;
}

// The colours a record stands for: the DAC's 6 bits as round(255 v / 63), black in text mode.
export function recordColours(record) {
  const colours = Buffer.alloc(kPictureBytes * 4);
  const graphics = record[0] === 0x13;
  for (let i = 0; i < kPictureBytes; ++i) {
    const index = record[1 + i];
    for (let c = 0; c < 3; ++c) {
      const value = graphics ? record[1 + kPictureBytes + index * 3 + c] : 0;
      colours[i * 4 + c] = Math.round((255 * value) / 63);
    }
    colours[i * 4 + 3] = 255;
  }
  return colours;
}

// A folder with these files (name to bytes), for native runs.
export function makeFolder(files) {
  const folder = mkdtempSync(join(tmpdir(), 'korvelin-web-'));
  for (const [name, bytes] of Object.entries(files)) writeFileSync(join(folder, name), bytes);
  return { folder, remove: () => rmSync(folder, { recursive: true, force: true }) };
}

export function siteFile(name) {
  return readFileSync(join(siteFolder, name));
}

// The native program headless in `folder`, with keys and a retrace limit, capturing every retrace.
export function runNative(folder, { keys = [], stop = null }) {
  const capture = join(folder, 'capture.raw');
  const args = ['--headless', '--capture', capture];
  for (const key of keys) args.push('--key-at', String(key));
  if (stop !== null) args.push('--max-retraces', String(stop));
  const run = spawnSync(nativeProgram, args, { cwd: folder });
  if (run.error) {
    throw new Error(`cannot run the native program ${nativeProgram} (build it, or set ` +
      `KORVELIN_NATIVE): ${run.error.message}`);
  }
  const records = readFileSync(capture);
  rmSync(capture);
  return {
    exitCode: run.status,
    stdout: run.stdout.toString('latin1'),
    stderr: run.stderr.toString('latin1'),
    retraces: records.length / kRecordBytes,
    record: (retrace) => records.subarray((retrace - 1) * kRecordBytes, retrace * kRecordBytes),
  };
}

// The native program's --capture record at `retrace` for these files ({ name: bytes }), run
// headless in a folder of their own and stopped there.
export function nativeRecordAt(files, retrace) {
  const folder = makeFolder(files);
  try {
    return runNative(folder.folder, { stop: retrace }).record(retrace);
  } finally {
    folder.remove();
  }
}

// korvelin-convert in `folder` with these arguments: its exit code, its standard error, and the
// KORVELIN.PAL and KORVELIN.BIN it wrote (null where it wrote none).
export function runConvert(folder, args) {
  const run = spawnSync(nativeConverter, args, { cwd: folder });
  if (run.error) {
    throw new Error(`cannot run ${nativeConverter} (build it, or set KORVELIN_NATIVE_CONVERT): ` +
      run.error.message);
  }
  const read = (name) => {
    try {
      return readFileSync(join(folder, name));
    } catch {
      return null;
    }
  };
  return { exitCode: run.status, stderr: run.stderr.toString(), pal: read('KORVELIN.PAL'),
    bin: read('KORVELIN.BIN') };
}
