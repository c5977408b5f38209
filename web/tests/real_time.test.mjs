// The page in real time: it plays, a key ends it with the fade-out and the closing text; a stall
// or a time in the background does not make it burst; a first click shows the controls and a
// second one is a keystroke, while modifier keys alone, Alt+Enter and Escape in full screen are
// not keystrokes.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import {
  canvasBrightness, canvasColours, kLimit, kRetracesPerSecond, launchBrowser, kWhy, leftOutOf,
  makeFolder, openShow, pageResult, runNative, serveSite, siteFile, waitForState,
} from './support.mjs';

let server, browser, native;
before(async () => {
  server = await serveSite();
  browser = await launchBrowser();
  const show = makeFolder({ 'KORVELIN.PAL': siteFile('KORVELIN.PAL'), 'KORVELIN.BIN': siteFile('KORVELIN.BIN') });
  native = runNative(show.folder, { keys: [600] });
  show.remove();
}, kLimit);
after(async () => {
  await browser?.close();
  server?.close();
}, kLimit);

test('plays, and a key ends it with the fade-out and the closing text', {
  ...kLimit, ...leftOutOf({ webkit: kWhy.readBack }),
}, async () => {
  // The fade-out's length: a key in the camera path ends the show this many retraces later.
  const fadeRetraces = native.retraces - 600;
  const page = await openShow(browser, server.url, '', ['running']);
  await page.waitForTimeout(5000);
  const first = await canvasColours(page);
  await page.waitForTimeout(300);
  const second = await canvasColours(page);
  assert.ok(first.some((value, i) => i % 4 !== 3 && value > 0), 'the picture is not black after 5 s');
  assert.ok(!first.equals(second), 'the picture moves');

  const before = (await pageResult(page)).retraces;
  await page.keyboard.press('KeyA');
  // The keystroke is in the BIOS buffer now; the page's count lags by an animation frame at most.
  const pressed = (await pageResult(page)).retraces;
  const fade = [];
  while ((await pageResult(page)).state === 'running') {
    fade.push(await canvasBrightness(page));
    await page.waitForTimeout(250);
  }
  const result = await pageResult(page);
  const screen = await page.locator('#text').textContent();
  await page.close();
  assert.equal(result.state, 'ended');
  assert.equal(result.exitCode, 0);
  assert.equal(result.stdout, native.stdout);
  assert.equal(screen.trimEnd(), native.stdout.replace(/\r/g, '').trimEnd());
  // The show sees the key at its next frame; then the fade runs its course.
  assert.ok(result.retraces >= before + fadeRetraces, `${result.retraces} vs ${before}`);
  assert.ok(result.retraces <= pressed + fadeRetraces + 5, `${result.retraces} vs ${pressed}`);
  assert.ok(fade.length > 4, `the fade-out took its time: ${fade}`);
  assert.ok(fade.at(-2) < fade[0] / 2, 'the picture faded');
});

test('a stall slows the show down instead of bursting through the retraces it missed', kLimit, async () => {
  const page = await openShow(browser, server.url, '', ['running']);
  await page.waitForTimeout(1000);
  const before = (await pageResult(page)).retraces;
  // A second in which the page gets no animation frame: 70 retraces fall due.
  const stallEnd = await page.evaluate(() => {
    const end = performance.now() + 1000;
    while (performance.now() < end);
    return performance.now();
  });
  await page.waitForTimeout(100);
  const { retraces, now } = await page.evaluate(
    () => ({ retraces: window.korvelin.retraces, now: performance.now() }));
  await page.close();
  // After the stall the grid starts again from the present retrace.
  const sinceStall = Math.ceil(((now - stallEnd) * kRetracesPerSecond) / 1000);
  assert.ok(retraces > before, 'the show goes on');
  assert.ok(retraces <= before + sinceStall + 8, `${retraces - before} retraces, ${sinceStall} due since`);
});

// In the background the page gets few animation frames, or none (a hidden tab), and the show
// falls behind its grid; back in front it goes on from where it is.
test('back in front after a time in the background, the show goes on without a burst', kLimit, async () => {
  const context = await browser.newContext({ viewport: { width: 960, height: 720 } });
  const page = await context.newPage();
  await page.goto(server.url);
  await waitForState(page, ['running']);
  await page.waitForTimeout(500);
  const other = await context.newPage();
  await other.bringToFront();
  await page.waitForTimeout(1500);
  const before = (await pageResult(page)).retraces;
  await page.bringToFront();
  const back = await page.evaluate(() => performance.now());
  await page.waitForTimeout(200);
  const { retraces, now } = await page.evaluate(
    () => ({ retraces: window.korvelin.retraces, now: performance.now() }));
  await context.close();
  const sinceBack = Math.ceil(((now - back) * kRetracesPerSecond) / 1000);
  assert.ok(retraces > before, 'the show goes on');
  assert.ok(retraces <= before + sinceBack + 8, `${retraces - before} retraces, ${sinceBack} due since`);
});

test('a first click leaves the show running, a second ends it; Shift, Alt+Enter, Escape do not',
  kLimit, async () => {
  const page = await openShow(browser, server.url, '?virtual&stop=1000000000', ['running']);
  const fullscreen = () => page.evaluate(() => document.fullscreenElement !== null);
  await page.keyboard.press('Shift');
  await page.keyboard.press('Alt+Enter');
  await page.waitForFunction(() => document.fullscreenElement !== null);
  await page.keyboard.press('Alt+Enter');
  await page.waitForFunction(() => document.fullscreenElement === null);
  await page.keyboard.press('Alt+Enter');
  await page.waitForFunction(() => document.fullscreenElement !== null);
  // Escape leaves full screen, as browsers have it, and leaves the show playing.
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => document.fullscreenElement === null);
  assert.equal(await fullscreen(), false);
  assert.equal((await pageResult(page)).state, 'running');
  await page.mouse.click(480, 360);
  await page.waitForFunction(() => /Click again/.test(document.getElementById('hint').textContent));
  const first = await pageResult(page);
  await page.waitForTimeout(200);
  assert.equal((await pageResult(page)).state, 'running');
  assert.ok((await pageResult(page)).retraces > first.retraces, 'the show plays on');
  assert.ok(await page.locator('#bar').evaluate((bar) => !bar.classList.contains('idle')));
  await page.mouse.click(480, 360);
  await waitForState(page, ['ended']);
  const result = await pageResult(page);
  await page.close();
  assert.equal(result.exitCode, 0);
  assert.equal(result.stdout, native.stdout);
});
