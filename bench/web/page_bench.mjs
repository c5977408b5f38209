// The web page's figures, printed and never asserted: the size of its own code compressed, the
// time from navigation to the first retrace on screen, its CPU time while it plays (Chromium's
// performance metrics, and all of Chromium's processes) with the retraces per second achieved,
// and the whole show in virtual time.
import { readFileSync, readdirSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import { join } from 'node:path';
import { launchBrowser, serveSite, siteFolder, waitForState } from '../../web/tests/support.mjs';

const kLoads = 10;
const kPlaySeconds = Number(process.env.KORVELIN_BENCH_SECONDS ?? 10);
const kib = (bytes) => (bytes / 1024).toFixed(1);

function codeSizes() {
  const gzip = (name) => gzipSync(readFileSync(join(siteFolder, name)), { level: 9 }).length;
  const own = readdirSync(siteFolder).filter((name) => /\.(wasm|js|html|css)$/.test(name));
  const total = own.reduce((sum, name) => sum + gzip(name), 0);
  console.log('Page code, gzip -9 (goal: at most 64 KiB for the .wasm and .js):');
  for (const name of own) console.log(`  ${name.padEnd(14)} ${kib(gzip(name)).padStart(6)} KiB`);
  console.log(`  ${'all of these'.padEnd(14)} ${kib(total).padStart(6)} KiB`);
  console.log(`  image-q.mjs    ${kib(gzip('image-q.mjs')).padStart(6)} KiB, loaded only to convert a photo`);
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

// Processor time, in seconds, of every process this one started: Chromium's, from /proc.
function chromiumCpuSeconds() {
  const ticks = 100;  // USER_HZ on Linux
  const stats = new Map();
  for (const entry of readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      stats.set(Number(entry), { parent: Number(fields[1]), cpu: (Number(fields[11]) + Number(fields[12])) / ticks });
    } catch {
      // The process has gone.
    }
  }
  const descends = (pid) => {
    for (let at = stats.get(pid)?.parent; at !== undefined && at > 1; at = stats.get(at)?.parent) {
      if (at === process.pid) return true;
    }
    return false;
  };
  let total = 0;
  for (const [pid, { cpu }] of stats) if (descends(pid)) total += cpu;
  return total;
}

async function playing(browser, url) {
  const page = await browser.newPage({ viewport: { width: 960, height: 720 } });
  const session = await page.context().newCDPSession(page);
  await session.send('Performance.enable');
  await page.goto(url);
  await waitForState(page, ['running']);
  await page.waitForTimeout(1000);
  const metric = async () => Object.fromEntries(
    (await session.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
  // The retraces and the page's clock are read together, in an animation frame after the
  // page's own has stepped the machine to that frame's time.
  const sample = async () => ({
    metrics: await metric(),
    cpu: chromiumCpuSeconds(),
    ...(await page.evaluate(() => new Promise((done) => requestAnimationFrame(
      (time) => done({ retraces: window.korvelin.retraces, wall: time }))))),
  });
  const before = await sample();
  await page.waitForTimeout(kPlaySeconds * 1000);
  const after = await sample();
  await page.close();
  const wall = (after.wall - before.wall) / 1000;
  const share = (seconds) => `${((100 * seconds) / wall).toFixed(1)} %`;
  console.log(`Playing in real time for ${wall.toFixed(1)} s at 960x720:`);
  console.log(`  retraces per second: ${((after.retraces - before.retraces) / wall).toFixed(2)} (70.086 is the VGA's)`);
  console.log(`  the page's main thread (TaskDuration): ${share(after.metrics.TaskDuration - before.metrics.TaskDuration)} of wall time`);
  console.log(`  of which script (ScriptDuration): ${share(after.metrics.ScriptDuration - before.metrics.ScriptDuration)}`);
  console.log(`  all of Chromium's processes: ${share(after.cpu - before.cpu)} of wall time`);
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
