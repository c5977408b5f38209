// What a visitor does and what the page answers, case by case: keys pressed at retraces (what the
// page says at once, and the show, which sees the key when it looks, as on DOS), Play again after
// the end, the browser's own keys, the messages that stay while they matter, the photo's corner
// and a new fit, the second click, a host without the picture files, and the layout at the
// sizes of a laptop, a 4:3 screen, a tablet and a phone.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import {
  canvasColours, dropDrawnPhoto, kLimit, kScreenWidth, launchBrowser, kWhy, leftOutOf, makeFolder,
  openShow, pageResult, runNative, seriousAccessibilityFindings, serveSite, siteFile, waitForState,
} from './support.mjs';

let server, browser;
const sitePair = () => ({
  'KORVELIN.PAL': siteFile('KORVELIN.PAL'), 'KORVELIN.BIN': siteFile('KORVELIN.BIN'),
});
before(async () => {
  server = await serveSite();
  browser = await launchBrowser();
}, kLimit);
after(async () => {
  await browser?.close();
  server?.close();
}, kLimit);

// The large line's words, or null while it is hidden.
const hint = (page) => page.evaluate(() => {
  const line = document.getElementById('hint');
  return line.hidden ? null : line.textContent;
});
// A pointer that moves brings the bar back.
async function showBar(page) {
  await page.mouse.move(100, 100);
  await page.mouse.move(110, 105);
}
const nextFrame = (page) => page.evaluate(() => new Promise(requestAnimationFrame));
const untilRetrace = (page, retrace) => page.waitForFunction(
  (at) => window.korvelin.retraces >= at, retrace, { polling: 'raf', timeout: 0 });

// Keys pressed at retraces, in real time: what the large line says within a frame, while the
// show plays on; then the show's end is the native program's with the keys at the retraces
// the page gave them.
const kKeysAtRetraces = [
  { name: 'a key in the fade-in', at: 20, says: /^Ending after the fade-in/ },
  { name: 'a key on the camera path', at: 400, says: null },
  { name: 'a key between two looks of the stretch cycle', at: 1280,
    says: /^Ending when this stretch is over/ },
];

test('a key is answered at once, and the show sees it when it looks', kLimit, async () => {
  for (const row of kKeysAtRetraces) {
    const page = await openShow(browser, server.url, '', ['running']);
    await untilRetrace(page, row.at);
    await page.keyboard.press('KeyQ');
    await nextFrame(page);
    const said = await hint(page);
    const { state } = await pageResult(page);
    await waitForState(page, ['ended']);
    const result = await pageResult(page);
    const keysAt = await page.evaluate(() => window.korvelin.keysAt);
    const afterwards = await hint(page);
    await page.close();
    if (row.says === null) assert.equal(said, null, row.name);
    else assert.match(said ?? '', row.says, row.name);
    assert.equal(state, 'running', `${row.name}: the show plays on until it looks`);
    assert.equal(afterwards, null, `${row.name}: the answer goes once the key is seen`);
    assert.equal(keysAt.length, 1, row.name);
    const folder = makeFolder(sitePair());
    const native = runNative(folder.folder, { keys: keysAt });
    folder.remove();
    assert.equal(result.retraces, native.retraces, `${row.name}: key at ${keysAt}`);
    assert.equal(result.stdout, native.stdout, row.name);
  }
});

// After the end (a key, in virtual time), the presses that Play again must not take, and those
// it takes. Each step: a key down, up or pressed, a click on Play again, or a wait in ms.
const kPlayAgain = [
  { name: 'Space held from before the end, repeating', end: ['down Space'],
    after: ['down Space', 'down Space', 'up Space'], plays: false },
  { name: 'Enter at once after the end', after: ['press Enter'], plays: false },
  { name: 'a click at once after the end', after: ['click'], plays: false },
  { name: 'Space once every 0.7 s through the end', end: ['press Space'],
    after: [700, 'press Space', 700, 'press Space', 700, 'press Space'], plays: false },
  { name: 'Space once a second through the end', end: ['press Space'],
    after: [1000, 'press Space', 1000, 'press Space', 1000, 'press Space', 1000, 'press Space'],
    plays: false },
  { name: 'Space every 1.5 s through the end', end: ['press Space'],
    after: [1500, 'press Space', 1500, 'press Space', 1500, 'press Space'], plays: false },
  { name: 'clicks once a second on Play again', end: ['press Space'],
    after: [1000, 'click', 1000, 'click', 1000, 'click'], plays: false },
  { name: 'Enter after a moment', after: [2200, 'press Enter'], plays: true },
  { name: 'Space after a moment', after: [2200, 'press Space'], plays: true },
  { name: 'a click after a moment', after: [2200, 'click'], plays: true },
  { name: 'Enter after a pause in a series', end: ['press Space'],
    after: [1000, 'press Space', 1000, 'press Space', 3500, 'press Enter'], plays: true },
];

async function doSteps(page, steps) {
  for (const step of steps) {
    if (typeof step === 'number') await page.waitForTimeout(step);
    else if (step === 'click') await page.click('#again');
    else {
      const [action, key] = step.split(' ');
      await page.keyboard[action](key);
    }
  }
}

// Once it plays again, the keys are the show's: the focus has left the hidden button, and a key
// ends the new show.
test('after the end Play again starts only on a deliberate press', kLimit, async () => {
  for (const row of kPlayAgain) {
    const page = await openShow(browser, server.url, '?virtual&stop=1000000000', ['running']);
    await doSteps(page, row.end ?? ['press KeyA']);
    await waitForState(page, ['ended']);
    const focused = await page.evaluate(() => document.activeElement.id);
    await doSteps(page, row.after);
    await page.waitForTimeout(300);
    const { state } = await pageResult(page);
    const focusAfter = await page.evaluate(() => document.activeElement.id);
    if (row.plays) {
      await page.keyboard.press('KeyA');
      await waitForState(page, ['ended']);
    }
    await page.close();
    assert.equal(focused, 'again', row.name);
    assert.equal(state, row.plays ? 'running' : 'ended', row.name);
    assert.equal(focusAfter, row.plays ? '' : 'again', row.name);
  }
});

// The browser's own keys, and two of the show's beside them: whether the page left the key's
// action to the browser, and whether the show was given a keystroke.
const kBrowserKeys = [
  ['F5', {}], ['F11', {}], ['F12', {}], ['ArrowLeft', { altKey: true }],
  ['ArrowRight', { altKey: true }], ['KeyF', { ctrlKey: true }], ['KeyL', { ctrlKey: true }],
  ['KeyW', { metaKey: true }], ['AudioVolumeUp', {}], ['AudioVolumeDown', {}],
  ['AudioVolumeMute', {}], ['MediaPlayPause', {}], ['MediaTrackNext', {}], ['PrintScreen', {}],
].map(([code, held]) => ({ code, held, browsers: true }));

test('the browser keeps its own keys and the show plays on', kLimit, async () => {
  const page = await openShow(browser, server.url, '?virtual&stop=1000000000', ['running']);
  const rows = [...kBrowserKeys, { code: 'KeyA', held: {}, browsers: false }];
  const got = await page.evaluate((presses) => presses.map(({ code, held }) => {
    const event = new KeyboardEvent('keydown', { code, key: code, bubbles: true,
      cancelable: true, ...held });
    document.body.dispatchEvent(event);
    return { leftToBrowser: !event.defaultPrevented, keystrokes: window.korvelin.keysAt.length };
  }), rows);
  const { state } = await pageResult(page);
  await page.close();
  rows.forEach((row, i) => {
    const name = `${row.code} ${JSON.stringify(row.held)}`;
    assert.equal(got[i].leftToBrowser, row.browsers, name);
    assert.equal(got[i].keystrokes, row.browsers ? 0 : 1, name);
  });
  assert.notEqual(state, 'stopped');
});

// The messages that matter: in the large line, still there after 4 s, and gone once they are no
// longer true.
const kMessages = [
  { name: 'a damaged link', hash: '#v1.@@@@', says: /damaged/,
    mend: async (page) => {
      const good = await page.evaluate(() => window.korvelin.shareLink());
      await page.evaluate((link) => (location.hash = new URL(link).hash), good);
      await waitForState(page, ['running']);
    } },
  { name: 'a refused photo', says: /photo\.png/,
    act: (page) => page.setInputFiles('#files',
      [{ name: 'photo.png', mimeType: 'image/png', buffer: Buffer.from('not a photo at all') }]),
    mend: async (page) => {
      await page.setInputFiles('#files', Object.entries(sitePair()).map(([name, buffer]) =>
        ({ name, mimeType: 'application/octet-stream', buffer })));
      await waitForState(page, ['running']);
    } },
  { name: 'a failed recording', says: /recorder could not be loaded/,
    act: async (page) => {
      server.missing.add('record-worker.js');
      await page.click('#save-gif');
    },
    mend: async (page) => {
      server.missing.delete('record-worker.js');
      await showBar(page);
      await page.click('#save-gif');
    } },
];

test('messages that matter stay in the large line while they are true', kLimit, async () => {
  for (const row of kMessages) {
    // Without the service worker where the engine lets a test ask so; the recorder is missing on
    // the host either way, as the worker keeps it only once it has been used.
    const context = await browser.newContext({ serviceWorkers: 'block',
      viewport: { width: 960, height: 720 } });
    const page = await context.newPage();
    await page.goto(server.url + (row.hash ?? ''));
    await waitForState(page, ['running']);
    await row.act?.(page);
    await page.waitForFunction((pattern) => new RegExp(pattern).test(
      document.getElementById('hint').hidden ? '' : document.getElementById('hint').textContent),
    row.says.source, { timeout: 20000 });
    await page.waitForTimeout(4000);
    const later = await hint(page);
    const findings = await seriousAccessibilityFindings(page);
    await row.mend(page);
    await page.waitForTimeout(200);
    const mended = await hint(page);
    const message = await page.evaluate(() => window.korvelin.message);
    await context.close();
    assert.match(later ?? '', row.says, `${row.name}: in sight after 4 s`);
    assert.deepEqual(findings, [], row.name);
    assert.doesNotMatch(mended ?? '', row.says, `${row.name}: gone once mended`);
    assert.doesNotMatch(message, row.says, row.name);
  }
});

test('the photo\'s corner leaves the picture and comes back with the bar; a new fit converts it again', kLimit, async () => {
  const page = await openShow(browser, server.url, '', ['running']);
  const corner = () => page.evaluate(() => {
    const box = document.getElementById('photo');
    return { shown: !box.hidden && getComputedStyle(box).opacity === '1',
      status: document.getElementById('photo-status').value };
  });
  const bin = () => page.evaluate(async () => btoa(String.fromCharCode(...new Uint8Array(
    await (await fetch(document.getElementById('download-bin').href)).arrayBuffer()))));
  // A photo twice as wide as high: the whole of it leaves black bars above and below.
  await dropDrawnPhoto(page, 'wide.png', 800, 400,
    [['#d84', 0, 0, 800, 400], ['#48d', 0, 0, 200, 400]]);
  await page.waitForFunction(() => /is the picture now/.test(
    document.getElementById('photo-status').value), null, { timeout: 60000 });
  assert.equal((await corner()).shown, true);
  const covered = await bin();
  // A few seconds later the picture is clear; the bar brings the corner back.
  await page.waitForFunction(() => getComputedStyle(document.getElementById('photo')).opacity === '0',
    null, { timeout: 15000 });
  await showBar(page);
  await page.waitForFunction(() => getComputedStyle(document.getElementById('photo')).opacity === '1');

  await page.selectOption('#fit', 'contain');
  await page.waitForFunction(() => /Converting wide\.png/.test(
    document.getElementById('photo-status').value));
  await page.waitForFunction(() => /is the picture now/.test(
    document.getElementById('photo-status').value), null, { timeout: 60000 });
  await waitForState(page, ['running']);
  const contained = await bin();
  await page.close();
  assert.notEqual(contained, covered, 'the whole photo, with black bars');
  const top = (base64) => Buffer.from(base64, 'base64').subarray(0, kScreenWidth);
  assert.ok(top(contained).every((index) => index === 0), 'a black bar at the top');
  assert.ok(top(covered).some((index) => index !== 0), 'filled, cropped, before');
});

test('a new fit with no photo showing says what it is for', kLimit, async () => {
  const page = await openShow(browser, server.url, '?virtual&stop=1000000000', ['running']);
  await page.selectOption('#fit', 'stretch');
  const said = await page.evaluate(() => window.korvelin.message);
  await page.close();
  assert.match(said, /"Stretched" applies to the next photo/);
});

// A click on the picture, then perhaps a control, then a click on the picture again.
const kSecondClick = [
  { name: 'two clicks on the picture', ends: true },
  { name: 'Copy link between them', between: (page) => page.click('#copy-link'), ends: false },
  { name: 'a new fit between them', between: (page) => page.selectOption('#fit', 'contain'),
    ends: false },
  { name: 'the bar\'s button between them', between: (page) => page.click('#show-bar'),
    ends: false },
];

test('the second click ends the show only right after a click on the picture', kLimit, async () => {
  for (const row of kSecondClick) {
    const page = await openShow(browser, server.url, '?virtual&stop=1000000000', ['running']);
    await page.mouse.click(480, 300);
    await page.waitForFunction(() => !document.getElementById('hint').hidden &&
      /Click again/.test(document.getElementById('hint').textContent));
    await row.between?.(page);
    await page.waitForTimeout(400);
    await page.mouse.click(480, 300);
    await page.waitForTimeout(800);
    const { state } = await pageResult(page);
    const said = await hint(page);
    await page.close();
    assert.equal(state, row.ends ? 'ended' : 'running', row.name);
    if (!row.ends) assert.match(said ?? '', /Click again/, `${row.name}: a first click again`);
  }
});

test('without the picture files on the host, the page says so and registers its service worker', kLimit, async () => {
  // A host of its own, so that the service worker's requests meet the missing files too.
  const host = await serveSite();
  host.missing.add('KORVELIN.PAL').add('KORVELIN.BIN');
  const context = await browser.newContext();
  let notice;
  try {
    const page = await context.newPage();
    await page.goto(host.url);
    await page.locator('#notice').waitFor({ state: 'visible' });
    notice = await page.locator('#notice').textContent();
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null,
      { timeout: 30000 });
  } finally {
    await context.close();
    host.close();
  }
  assert.match(notice, /KORVELIN\.PAL and KORVELIN\.BIN are missing/);
});

test('a link too long for chat programs offers the two files instead', kLimit, async () => {
  const page = await openShow(browser, server.url, '?virtual&stop=1000000000', ['running']);
  // The page's own picture given as files: its link carries it.
  await page.setInputFiles('#files', Object.entries(sitePair()).map(([name, buffer]) =>
    ({ name, mimeType: 'application/octet-stream', buffer })));
  await waitForState(page, ['running']);
  await page.click('#copy-link');
  await page.waitForFunction(() => /characters/.test(window.korvelin.message));
  const said = await page.evaluate(() => window.korvelin.message);
  const files = await page.evaluate(async () => Promise.all(['download-pal', 'download-bin']
    .map(async (id) => btoa(String.fromCharCode(...new Uint8Array(await (await fetch(
      document.getElementById(id).href)).arrayBuffer()))))));
  await page.close();
  assert.match(said, /may cut.*two files instead.*shorter link/);
  assert.ok(Buffer.from(files[0], 'base64').equals(siteFile('KORVELIN.PAL')));
  assert.ok(Buffer.from(files[1], 'base64').equals(siteFile('KORVELIN.BIN')));
});

// Where the bar, the small button that brings it back and the picture are, at each size: the
// controls never cover the picture.
const kScreens = [
  { name: 'a laptop', width: 1366, height: 768 },
  { name: 'a 4:3 screen', width: 1024, height: 768 },
  { name: 'a 4:3 screen, small', width: 800, height: 600 },
  { name: 'a tablet across', width: 1180, height: 820, touch: true },
  { name: 'a tablet upright', width: 820, height: 1180, touch: true },
  { name: 'a phone upright', width: 390, height: 844, touch: true },
];

test('at every size the controls leave the picture clear, and its picture is whole', {
  ...kLimit, ...leftOutOf({ webkit: kWhy.readBack }),
}, async () => {
  for (const screen of kScreens) {
    const page = await browser.newPage({ viewport: { width: screen.width, height: screen.height },
      hasTouch: screen.touch ?? false, isMobile: false });
    await page.goto(`${server.url}?virtual&stop=1000000000`);
    await waitForState(page, ['running']);
    await page.waitForFunction(() => getComputedStyle(document.getElementById('bar')).opacity === '1');
    await nextFrame(page);
    await nextFrame(page);
    const boxes = await page.evaluate(() => Object.fromEntries(['view', 'bar', 'show-bar']
      .map((id) => [id, document.getElementById(id).getBoundingClientRect().toJSON()])));
    const findings = await seriousAccessibilityFindings(page);
    const colours = await canvasColours(page);
    await page.close();
    const { view, bar } = boxes;
    const overlaps = (a, b) => a.left < b.right - 0.5 && b.left < a.right - 0.5 &&
      a.top < b.bottom - 0.5 && b.top < a.bottom - 0.5;
    assert.ok(!overlaps(view, bar), `${screen.name}: the bar is below the picture`);
    assert.ok(!overlaps(view, boxes['show-bar']), `${screen.name}: ☰ is off the picture`);
    assert.ok(view.width >= Math.min(screen.width, (screen.height - bar.height) * 4 / 3) - 1,
      `${screen.name}: the picture is as large as the room left allows (${view.width})`);
    assert.ok(colours.some((value, i) => i % 4 !== 3 && value > 0), screen.name);
    assert.deepEqual(findings, [], screen.name);
  }
});
