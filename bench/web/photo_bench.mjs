// A photo converted in the page while the show plays, printed and never asserted: for a
// 4032x3024 JPEG, the time from the drop to the new picture's files, and the longest task on the
// page's main thread meanwhile (Long Tasks API: none under 50 ms is reported); beside it, the
// same decoding, resizing and quantising done on the main thread.
import { dropCameraPhoto, launchBrowser, makeCameraPhoto, openShow, serveSite } from
  '../../web/tests/support.mjs';

const kRuns = Number(process.env.KORVELIN_BENCH_PHOTOS ?? 5);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function inWorker(page) {
  const start = Date.now();
  await dropCameraPhoto(page);
  // The files of the photo before stay on offer until this one's are made.
  const status = () => document.getElementById('photo-status').value;
  await page.waitForFunction(`(${status})().startsWith('Converting')`, null, { polling: 'raf' });
  await page.waitForFunction(`(${status})().includes('is the picture now')`, null,
    { polling: 'raf' });
  const milliseconds = Date.now() - start;
  return { milliseconds, longest: await page.evaluate(() => window.longestTask) };
}

async function onMainThread(page) {
  return page.evaluate(async () => {
    const { quantisedPicture } = await import('./quantise.js');
    const { Machine } = await import('./machine.js');
    const machine = await Machine.load(() => {});
    const start = performance.now();
    const bitmap = await createImageBitmap(window.cameraPhoto);
    const decoded = performance.now();
    const place = machine.placeOnScreen(bitmap.width, bitmap.height, 'cover');
    await quantisedPicture(bitmap, place, machine.photoScreen);
    return { decode: decoded - start, convert: performance.now() - decoded };
  });
}

const server = await serveSite();
const browser = await launchBrowser();
try {
  const page = await openShow(browser, server.url, '', ['running']);
  await makeCameraPhoto(page);
  const runs = [];
  for (let i = 0; i < kRuns; ++i) {
    await page.waitForTimeout(1000);
    runs.push(await inWorker(page));
  }
  const main = [];
  for (let i = 0; i < kRuns; ++i) main.push(await onMainThread(page));
  await page.close();
  const fixed = (value) => value.toFixed(0);
  console.log(`A 4032x3024 JPEG converted while the show plays, ${kRuns} runs:`);
  console.log('  drop to the new picture\'s files: median ' +
    `${fixed(median(runs.map((r) => r.milliseconds)))} ms`);
  console.log(`  longest main-thread task meanwhile (goal: under 200 ms): ` +
    `${fixed(Math.max(...runs.map((r) => r.longest)))} ms at most (0: none of 50 ms or more)`);
  console.log(`Beside it, the same work on the main thread: decoding ` +
    `${fixed(median(main.map((m) => m.decode)))} ms, then resizing and quantising in one task of ` +
    `${fixed(median(main.map((m) => m.convert)))} ms (medians)`);
} finally {
  await browser.close();
  server.close();
}
