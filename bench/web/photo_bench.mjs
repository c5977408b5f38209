// A 4032x3024 JPEG converted while the show plays, printed and never asserted: in the page,
// from the drop to the new picture's files (korvelin-convert's code in WebAssembly, in the photo
// worker), with the CPU time of every browser process meanwhile and the longest task on the
// page's main thread (Long Tasks API: none under 50 ms is reported); beside it the native
// korvelin-convert on the same file, wall and CPU time; and the converter's size (its module
// and the photo worker's script, which bundles the module's loader).
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { dropCameraPhoto, launchBrowser, makeCameraPhoto, nativeConverter, openShow, serveSite,
  siteFolder } from '../../web/tests/support.mjs';

const kRuns = Number(process.env.KORVELIN_BENCH_PHOTOS ?? 5);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const kTicks = 100;  // clock ticks a second in /proc/PID/stat (USER_HZ)

// The CPU seconds used so far by every process below this one: the browser and its children.
function browserSeconds() {
  const parents = new Map(), ticks = new Map();
  for (const name of readdirSync('/proc').filter((entry) => /^\d+$/.test(entry))) {
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'latin1');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parents.set(Number(name), Number(fields[1]));
      ticks.set(Number(name), Number(fields[11]) + Number(fields[12]));
    } catch {
      // The process ended meanwhile.
    }
  }
  const below = (pid) => {
    for (let at = parents.get(pid); at !== undefined && at > 1; at = parents.get(at)) {
      if (at === process.pid) return true;
    }
    return false;
  };
  let total = 0;
  for (const [pid, used] of ticks) if (below(pid)) total += used;
  return total / kTicks;
}

async function inPage(page) {
  const cpu = browserSeconds();
  const start = Date.now();
  await dropCameraPhoto(page);
  const status = () => document.getElementById('photo-status').value;
  await page.waitForFunction(`(${status})().includes('is the picture now')`, null,
    { polling: 'raf' });
  return { seconds: (Date.now() - start) / 1000, cpu: browserSeconds() - cpu,
    longest: await page.evaluate(() => window.longestTask) };
}

// korvelin-convert on the file, timed by bash: wall, then user and system CPU seconds.
function native(file, folder) {
  const run = spawnSync('bash', ['-c', 'TIMEFORMAT="%R %U %S"; time "$0" --force --out "$1" "$2"',
    nativeConverter, folder, file], { encoding: 'utf8' });
  if (run.status !== 0) throw new Error(`korvelin-convert failed: ${run.stderr}`);
  const [wall, user, system] = run.stderr.trim().split(/\s+/).map(Number);
  return { seconds: wall, cpu: user + system };
}

const server = await serveSite();
const browser = await launchBrowser();
const work = mkdtempSync(join(tmpdir(), 'korvelin-photo-bench-'));
try {
  const page = await openShow(browser, server.url, '', ['running']);
  await makeCameraPhoto(page);
  const jpeg = await page.evaluate(async () => {
    const bytes = new Uint8Array(await window.cameraPhoto.arrayBuffer());
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) {
      text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    }
    return btoa(text);
  });
  const file = join(work, 'camera.jpg');
  writeFileSync(file, Buffer.from(jpeg, 'base64'));
  const pageRuns = [], nativeRuns = [];
  for (let i = 0; i < kRuns; ++i) {
    await page.waitForTimeout(1000);
    pageRuns.push(await inPage(page));
    nativeRuns.push(native(file, work));
  }
  await page.close();
  const seconds = (value) => `${value.toFixed(2)} s`;
  const pageWall = median(pageRuns.map((r) => r.seconds));
  const nativeWall = median(nativeRuns.map((r) => r.seconds));
  console.log(`A 4032x3024 JPEG, ${kRuns} runs (medians), while the show plays on the page:`);
  console.log(`  page, drop to the new picture's files: ${seconds(pageWall)} wall, ` +
    `${seconds(median(pageRuns.map((r) => r.cpu)))} CPU in all the browser's processes ` +
    `(the show's own share included)`);
  console.log(`  native korvelin-convert: ${seconds(nativeWall)} wall, ` +
    `${seconds(median(nativeRuns.map((r) => r.cpu)))} CPU`);
  console.log(`  page / native, wall: ${(pageWall / nativeWall).toFixed(2)} (goal: at most 1.5)`);
  console.log(`  longest main-thread task meanwhile (goal: under 200 ms): ` +
    `${Math.max(...pageRuns.map((r) => r.longest)).toFixed(0)} ms at most (0: none of 50 ms or more)`);
  // The module's loader is bundled into the photo worker's script.
  for (const name of ['korvelin-photo.wasm', 'photo_worker.js']) {
    const bytes = readFileSync(join(siteFolder, name));
    console.log(`  ${name}: ${(bytes.length / 1024).toFixed(1)} KiB, ` +
      `${(gzipSync(bytes, { level: 9 }).length / 1024).toFixed(1)} KiB gzip`);
  }
} finally {
  rmSync(work, { recursive: true, force: true });
  await browser.close();
  server.close();
}
