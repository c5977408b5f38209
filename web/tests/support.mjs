// What the page's tests share: the built page served on 127.0.0.1, Debian's Chromium driven by
// playwright-core, and the native program's headless runs to compare with.
import { spawnSync } from 'node:child_process';
import { accessSync, constants, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { delimiter, dirname, extname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
export const siteFolder = process.env.KORVELIN_SITE ?? join(root, 'build-web/site');
const nativeProgram = process.env.KORVELIN_NATIVE ?? join(root, 'build/korvelin');
export const kRecordBytes = 1 + 64000 + 768;

const kTypes = {
  '.html': 'text/html', '.js': 'text/javascript', '.mjs': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm',
};

// Serves the site folder; only names inside it, nothing else.
export async function serveSite() {
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const name = path === '/' ? 'index.html' : path.slice(1);
    if (name.includes('/') || name.startsWith('.')) {
      response.writeHead(404).end();
      return;
    }
    try {
      const body = readFileSync(join(siteFolder, name));
      const type = kTypes[extname(name)] ?? 'application/octet-stream';
      response.writeHead(200, { 'content-type': type }).end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  return { url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close() };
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
// the states. The page's requests are kept in page.requested.
export async function openShow(browser, url, query, states = ['ended', 'stopped']) {
  const page = await browser.newPage({ viewport: { width: 960, height: 720 } });
  page.requested = [];
  page.on('request', (request) => page.requested.push(request.url()));
  await page.goto(url + query);
  await waitForState(page, states);
  return page;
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

async function pageBytes(page, expression) {
  const base64 = await page.evaluate(`(${kToBase64})(${expression})`);
  return Buffer.from(base64, 'base64');
}

// window.korvelin.record(): empty when there is no retrace yet.
export function pageRecord(page) {
  return pageBytes(page, 'window.korvelin.record() ?? new Uint8Array(0)');
}

// The colours on the page's 320x200 canvas, four bytes a pixel.
export function canvasColours(page) {
  return pageBytes(page,
    "document.getElementById('screen').getContext('2d').getImageData(0, 0, 320, 200).data");
}

// The sum of the canvas's red, green and blue.
export function canvasBrightness(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const colours = canvas.getContext('2d').getImageData(0, 0, 320, 200).data;
    let sum = 0;
    for (let i = 0; i < colours.length; i += 4) sum += colours[i] + colours[i + 1] + colours[i + 2];
    return sum;
  });
}

// The colours a record stands for: the DAC's 6 bits as round(255 v / 63), black in text mode.
export function recordColours(record) {
  const colours = Buffer.alloc(320 * 200 * 4);
  const graphics = record[0] === 0x13;
  for (let i = 0; i < 64000; ++i) {
    const index = record[1 + i];
    for (let c = 0; c < 3; ++c) {
      const value = graphics ? record[64001 + index * 3 + c] : 0;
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
