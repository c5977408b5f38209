// The page in each engine (KORVELIN_ENGINE, as the tests choose it), printed and never asserted:
// a first visit on a phone's link, which the bench's own server makes (150 ms before each answer,
// then 1.6 Mbit/s a connection, gzip and ETags as a CDN gives): the first retrace, and the bytes and requests before it and in
// the first 30 s, counted by that server; then the CPU of the engine's processes with the show
// playing beside a minimal page that only draws a canvas each frame, in the same engine.
//   KORVELIN_ENGINE=firefox node bench/web/engines_bench.mjs   (after bash scripts/web --build)
import { readFileSync, readdirSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { createHash } from 'node:crypto';
import { engineName, launchBrowser, siteFolder } from '../../web/tests/support.mjs';

const kVisitMs = 30000;
const kCpuMs = Number(process.env.KORVELIN_BENCH_SECONDS ?? 8) * 1000;
const kLatencyMs = 150;
const kBytesPerSecond = 1.6e6 / 8;
const kTypes = {
  '.html': 'text/html', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.wasm': 'application/wasm', '.png': 'image/png', '.webmanifest': 'application/manifest+json',
};
// What CDNs compress: text, scripts, JSON and WebAssembly; not pictures or other bytes.
const kCompressed = /^(text\/|application\/(json|manifest\+json|wasm))/;
const kib = (bytes) => `${(bytes / 1024).toFixed(1)} KiB`;
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// A page that does the least a show needs: a canvas drawn each frame.
const kMinimalPage = `<!doctype html><canvas id="c" width="960" height="720"></canvas><script>
const context = document.getElementById('c').getContext('2d');
let n = 0;
const draw = () => { context.fillStyle = 'hsl(' + (n++ % 360) + ' 80% 50%)';
  context.fillRect(0, 0, 960, 720); requestAnimationFrame(draw); };
requestAnimationFrame(draw);
</script>`;

// The site as a CDN serves it (gzip where asked, an ETag on every file, revalidation), slowed as
// a phone's link is; every answer logged with when it ended and the bytes of its body.
function slowSite() {
  const log = [];
  const server = createServer(async (request, response) => {
    const path = new URL(request.url, 'http://x').pathname;
    const name = path === '/' ? 'index.html' : path.slice(1);
    let body;
    try {
      body = name === 'minimal.html' ? Buffer.from(kMinimalPage)
        : readFileSync(join(siteFolder, name.replace(/[/\\]/g, '')));
    } catch {
      response.writeHead(404).end();
      return;
    }
    await sleep(kLatencyMs);
    const type = kTypes[extname(name)] ?? 'text/html';
    const etag = `"${createHash('sha256').update(body).digest('hex').slice(0, 16)}"`;
    if (request.headers['if-none-match'] === etag) {
      response.writeHead(304, { etag }).end();
      log.push({ time: Date.now(), path, bytes: 0 });
      return;
    }
    const headers = { 'content-type': type, etag, 'cache-control': 'no-cache' };
    if (kCompressed.test(type) && /\bgzip\b/.test(request.headers['accept-encoding'] ?? '')) {
      body = gzipSync(body);
      headers['content-encoding'] = 'gzip';
    }
    response.writeHead(200, headers);
    for (let at = 0; at < body.length; at += 16384) {
      const piece = body.subarray(at, at + 16384);
      response.write(piece);
      await sleep((piece.length / kBytesPerSecond) * 1000);
    }
    response.end();
    log.push({ time: Date.now(), path, bytes: body.length });
  });
  return new Promise((done) => server.listen(0, '127.0.0.1', () => done({
    url: `http://127.0.0.1:${server.address().port}/`, log, close: () => server.close(),
  })));
}

// The CPU time, in seconds, of every process under this one: the engine, its helpers, and for
// WebKit its driver and display.
function descendantsCpu() {
  const ticks = 100;
  const parents = new Map();
  const cpu = new Map();
  for (const pid of readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    try {
      const fields = readFileSync(`/proc/${pid}/stat`, 'utf8').replace(/^.*\) /, '').split(' ');
      parents.set(pid, fields[1]);
      cpu.set(pid, (Number(fields[11]) + Number(fields[12])) / ticks);
    } catch {
      // Ended meanwhile.
    }
  }
  const ours = (pid) => pid === String(process.pid) ||
    (parents.has(pid) && pid !== '1' && ours(parents.get(pid)));
  let sum = 0;
  for (const [pid, seconds] of cpu) if (pid !== String(process.pid) && ours(pid)) sum += seconds;
  return sum;
}

async function firstVisit(browser, site) {
  const page = await browser.newPage({ viewport: { width: 960, height: 720 } });
  const start = Date.now();
  await page.goto(site.url);
  const shown = await page.waitForFunction(() => {
    const mark = performance.getEntriesByName('korvelin-first-retrace')[0];
    return mark ? performance.timeOrigin + mark.startTime : 0;
  }, undefined, { timeout: kVisitMs, polling: 50 });
  const shownAt = typeof shown === 'number' ? shown : await shown.jsonValue();
  await sleep(Math.max(0, start + kVisitMs - Date.now()));
  await page.close();
  const before = site.log.filter(({ time }) => time <= shownAt);
  const sum = (entries) => entries.reduce((total, { bytes }) => total + bytes, 0);
  return { retrace: (shownAt - start) / 1000, before, all: site.log.slice() , sum };
}

async function cpuOf(browser, url) {
  const page = await browser.newPage({ viewport: { width: 960, height: 720 } });
  await page.goto(url);
  await sleep(2000);
  const first = descendantsCpu();
  await sleep(kCpuMs);
  const used = descendantsCpu() - first;
  await page.close();
  return used / (kCpuMs / 1000);
}

const site = await slowSite();
const browser = await launchBrowser();
try {
  const visit = await firstVisit(browser, site);
  console.log(`${engineName}: first visit on ${kLatencyMs} ms / 1.6 Mbit/s: first retrace ` +
    `${visit.retrace.toFixed(2)} s; before it ${visit.before.length} requests, ` +
    `${kib(visit.sum(visit.before))} (${kib(visit.sum(visit.before.filter(({ path }) =>
      !/KORVELIN\.(BIN|PAL)$/.test(path))))} besides the picture); in the first 30 s ` +
    `${visit.all.length} requests, ${kib(visit.sum(visit.all))}: ` +
    visit.all.map(({ path }) => path).join(' '));
  site.log.length = 0;
  const show = await cpuOf(browser, `${site.url}?stop=1000000000`);
  const minimal = await cpuOf(browser, `${site.url}minimal.html`);
  console.log(`${engineName}: CPU over ${kCpuMs / 1000} s at 960x720: the show ` +
    `${(show * 100).toFixed(0)} % of a core, a minimal canvas page ${(minimal * 100).toFixed(0)} %`);
} finally {
  await browser.close();
  site.close();
}
