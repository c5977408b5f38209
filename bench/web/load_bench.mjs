// What a first visit downloads, printed and never asserted: the page served as a CDN serves
// static files (gzip where the browser asks for it, an ETag on every file, revalidation), in
// headless Chromium, beside the browser DOS player js-dos running KORVELIN.COM: the bytes and
// requests before the first retrace, and in the first 30 s; and the first retrace on a phone's
// link (Lighthouse's mobile profile, through DevTools' Network.emulateNetworkConditions).
//   node bench/web/load_bench.mjs   (after bash scripts/web --build, cmake --build build, and
//                                    npm ci in bench/web/js-dos)
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { existsSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { dirname, extname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';
import { kFirstRetraceGoal, launchBrowser, siteFolder } from '../../web/tests/support.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const root = resolve(here, '../..');
const jsDos = join(here, 'js-dos/node_modules/js-dos/dist');
const kVisitMs = 30000;
const kMobileLoads = Number(process.env.KORVELIN_BENCH_LOADS ?? 5);
// Lighthouse's mobile profile: 150 ms round trip, 1.6 Mbit/s down, 750 kbit/s up.
const kMobile = { offline: false, latency: 150, downloadThroughput: (1.6e6 / 8),
  uploadThroughput: (750e3 / 8) };
const kib = (bytes) => `${(bytes / 1024).toFixed(1)} KiB`;

const kTypes = {
  '.html': 'text/html', '.js': 'text/javascript', '.mjs': 'text/javascript', '.css': 'text/css',
  '.json': 'application/json', '.webmanifest': 'application/manifest+json',
  '.wasm': 'application/wasm', '.png': 'image/png', '.svg': 'image/svg+xml',
  '.woff': 'font/woff',
};
// What CDNs compress: text, scripts, JSON and WebAssembly; not pictures or other bytes.
const kCompressed = /^(text\/|application\/(json|manifest\+json|wasm)|image\/svg)/;

// Serves files as a CDN does; every response is logged with the time it was sent and its bytes
// on the wire (status line, headers and body).
function cdn(find) {
  const log = [];
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const file = find(path);
    const send = (status, headers, body = Buffer.alloc(0)) => {
      response.writeHead(status, headers);
      response.end(body);
      const head = `HTTP/1.1 ${status}\r\n${Object.entries(headers)
        .map(([key, value]) => `${key}: ${value}\r\n`).join('')}\r\n`;
      log.push({ time: Date.now(), path, status, bytes: head.length + body.length });
    };
    if (!file || !existsSync(file) || !statSync(file).isFile()) {
      send(404, { 'content-length': 0 });
      return;
    }
    const bytes = readFileSync(file);
    const type = kTypes[extname(file)] ?? 'application/octet-stream';
    const gzip = kCompressed.test(type) && /\bgzip\b/.test(request.headers['accept-encoding'] ?? '');
    const etag = `"${createHash('sha256').update(bytes).digest('hex').slice(0, 20)}${gzip ? '-gz' : ''}"`;
    const headers = { 'content-type': type, etag, 'cache-control': 'no-cache', vary: 'Accept-Encoding' };
    if (request.headers['if-none-match'] === etag) {
      send(304, headers);
      return;
    }
    const body = gzip ? gzipSync(bytes, { level: 9 }) : bytes;
    if (gzip) headers['content-encoding'] = 'gzip';
    headers['content-length'] = body.length;
    send(200, headers, request.method === 'HEAD' ? undefined : body);
  });
  return new Promise((done) => server.listen(0, '127.0.0.1', () => done({
    url: `http://127.0.0.1:${server.address().port}/`, log, close: () => server.close(),
  })));
}

// The first retrace on screen, as milliseconds from navigation and as the clock's time.
async function firstRetrace(page, mark) {
  await page.waitForFunction((name) => performance.getEntriesByName(name).length > 0, mark,
    { timeout: 120000, polling: 20 });
  return page.evaluate((name) => {
    const at = performance.getEntriesByName(name)[0].startTime;
    return { ms: at, epoch: performance.timeOrigin + at };
  }, mark);
}

const sum = (entries) => entries.reduce((total, entry) => total + entry.bytes, 0);

// A first visit: what came before the first retrace, and in the first 30 s.
async function firstVisit(browser, server, url, mark, picture) {
  const context = await browser.newContext({ serviceWorkers: 'allow' });
  const page = await context.newPage();
  const from = server.log.length;
  const start = Date.now();
  await page.goto(url);
  const shown = await firstRetrace(page, mark);
  await page.waitForTimeout(Math.max(0, kVisitMs - (Date.now() - start)));
  const visit = server.log.slice(from);
  await context.close();
  const before = visit.filter((entry) => entry.time <= shown.epoch);
  const notPicture = before.filter((entry) => !picture.test(entry.path));
  return { before, notPicture, visit };
}

// The first retrace with the mobile profile's network, each load in a new context.
async function onMobile(browser, url, mark) {
  const times = [];
  for (let i = 0; i < kMobileLoads; ++i) {
    const context = await browser.newContext();
    const page = await context.newPage();
    const session = await context.newCDPSession(page);
    await session.send('Network.enable');
    await session.send('Network.emulateNetworkConditions', kMobile);
    await page.goto(url);
    times.push((await firstRetrace(page, mark)).ms);
    await context.close();
  }
  times.sort((a, b) => a - b);
  return times;
}

// js-dos 8.4.1 as its documentation sets it up, its own files beside the page (pathPrefix), its
// default configuration otherwise but for autoStart (by default it waits for a click on its
// play button), with KORVELIN.COM and the sample picture in a bundle whose
// dosbox.conf starts it. The first 320x200 frame the emulator gives is the show's first retrace.
function jsDosFolder() {
  const folder = mkdtempSync(join(tmpdir(), 'korvelin-js-dos-'));
  const files = join(folder, 'files');
  execFileSync('mkdir', ['-p', join(files, '.jsdos')]);
  for (const [name, from] of [['KORVELIN.COM', join(root, 'build/KORVELIN.COM')],
    ['KORVELIN.PAL', join(siteFolder, 'KORVELIN.PAL')],
    ['KORVELIN.BIN', join(siteFolder, 'KORVELIN.BIN')]]) {
    writeFileSync(join(files, name), readFileSync(from));
  }
  writeFileSync(join(files, '.jsdos/dosbox.conf'),
    '[autoexec]\nmount c .\nc:\nKORVELIN.COM\n');
  execFileSync('python3', ['-c', 'import shutil, sys; shutil.make_archive(sys.argv[1], "zip", sys.argv[2])',
    join(folder, 'korvelin'), files]);
  execFileSync('mv', [join(folder, 'korvelin.zip'), join(folder, 'korvelin.jsdos')]);
  writeFileSync(join(folder, 'index.html'), `<!doctype html>
<html><head><meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1">
<link rel="stylesheet" href="js-dos/js-dos.css"><script src="js-dos/js-dos.js"></script></head>
<body style="margin:0"><div id="dos" style="width:100vw;height:100vh"></div>
<script>
  Dos(document.getElementById('dos'), {
    url: 'korvelin.jsdos',
    pathPrefix: 'js-dos/emulators/',
    autoStart: true,
    onEvent: (event, ci) => {
      if (event !== 'ci-ready') return;
      ci.events().onFrame(() => {
        if (ci.width() === 320 && ci.height() === 200 &&
            performance.getEntriesByName('first-retrace').length === 0) {
          performance.mark('first-retrace');
        }
      });
    },
  });
</script></body></html>`);
  return folder;
}

function report(name, visit, times) {
  const median = times[times.length >> 1];
  // KORVELIN_BENCH_VERBOSE=1 lists the visit's responses.
  if (process.env.KORVELIN_BENCH_VERBOSE) {
    for (const entry of visit.visit) {
      const when = visit.before.includes(entry) ? 'before' : 'after ';
      console.log(`    ${when} ${entry.status} ${entry.path} ${entry.bytes}`);
    }
  }
  console.log(`  ${name.padEnd(26)} ${kib(sum(visit.notPicture)).padStart(10)} in ` +
    `${String(visit.notPicture.length).padStart(2)} ${kib(sum(visit.before)).padStart(10)} in ` +
    `${String(visit.before.length).padStart(2)} ${kib(sum(visit.visit)).padStart(10)} in ` +
    `${String(visit.visit.length).padStart(3)}   ${(median / 1000).toFixed(2)} s ` +
    `(${(times[0] / 1000).toFixed(2)}–${(times.at(-1) / 1000).toFixed(2)})`);
}

const browser = await launchBrowser();
const site = await cdn((path) => join(siteFolder, path === '/' ? 'index.html' : path.slice(1)));
const { bytes: goalBytes, requests: goalRequests } = kFirstRetraceGoal;
console.log(`A first visit, served gzip with ETags (goals: at most ${goalBytes / 1024} KiB ` +
  `besides the picture in at most ${goalRequests} requests before the first retrace; at most ` +
  '128 KiB in the first 30 s; the first ' +
  `retrace within 1.0 s on the mobile profile, median of ${kMobileLoads} loads):`);
console.log(`  ${''.padEnd(26)} ${'before the first retrace,'.padEnd(28)} ${'in 30 s'.padEnd(17)}` +
  ' first retrace, mobile');
console.log(`  ${''.padEnd(26)} ${'besides the picture'.padEnd(16)} ${'all'.padEnd(12)}`);
const korvelinPicture = /^\/KORVELIN\.(PAL|BIN)$/;
report('KORVELIN page', await firstVisit(browser, site, site.url, 'korvelin-first-retrace',
  korvelinPicture), await onMobile(browser, site.url, 'korvelin-first-retrace'));
site.close();

if (existsSync(join(jsDos, 'js-dos.js')) && existsSync(join(root, 'build/KORVELIN.COM'))) {
  const folder = jsDosFolder();
  const player = await cdn((path) => (path.startsWith('/js-dos/')
    ? join(jsDos, path.slice('/js-dos/'.length))
    : join(folder, path === '/' ? 'index.html' : path.slice(1))));
  report('js-dos 8.4.1, KORVELIN.COM', await firstVisit(browser, player, player.url,
    'first-retrace', /^\/korvelin\.jsdos$/), await onMobile(browser, player.url, 'first-retrace'));
  player.close();
  rmSync(folder, { recursive: true });
  console.log('  (js-dos: its picture is the .jsdos bundle, with KORVELIN.COM and its dosbox.conf)');
} else {
  console.log('  js-dos: run npm ci in bench/web/js-dos and build KORVELIN.COM to compare');
}
await browser.close();
