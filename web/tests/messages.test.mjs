// The page's messages as a visitor reads and hears them: one place, clear of the photo's corner
// and of the picture's top, at a phone's full width; one live region that says each once; the
// plain address for the page's own picture; progress in sight until done; refusals and offline
// failures in a visitor's words; and a message about the visitor's own link or file that stays
// until they act.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import {
  dropDrawnPhoto, kLimit, kWhy, launchBrowser, leftOutOf, openShow, serveSite, siteFile,
  waitForState,
} from './support.mjs';

let server, browser;
before(async () => {
  server = await serveSite();
  browser = await launchBrowser();
}, kLimit);
after(async () => {
  await browser?.close();
  server?.close();
}, kLimit);

const hint = (page) => page.evaluate(() => {
  const line = document.getElementById('hint');
  return line.hidden ? null : line.textContent;
});

// Every text the page's live regions were given, in order, from the page's start; and the live
// regions it has.
async function listenToLiveRegions(page) {
  await page.addInitScript(() => {
    window.saidAloud = [];
    const live = (node) => node instanceof Element && node.closest(
      '[role=status], [role=alert], [role=log], [aria-live], output') !== null &&
      node.closest('[aria-live=off]') === null;
    // What each change adds is what a screen reader reads of it.
    new MutationObserver((changes) => {
      for (const { type, target, addedNodes } of changes) {
        const element = target instanceof Element ? target : target.parentElement;
        if (!live(element)) continue;
        const added = type === 'characterData' ? [target.textContent]
          : [...addedNodes].map((node) => node.textContent);
        window.saidAloud.push(...added.map((text) => text.trim()).filter((text) => text));
      }
    }).observe(document, { subtree: true, childList: true, characterData: true });
  });
}
const liveRegions = (page) => page.evaluate(() => [...document.querySelectorAll(
  '[role=status], [role=alert], [role=log], [aria-live], output')]
  .filter((element) => element.getAttribute('aria-live') !== 'off').map((element) => element.id));

const kScreens = [
  { name: 'a phone upright', width: 390, height: 844, touch: true },
  { name: 'a phone across', width: 844, height: 390, touch: true },
  { name: 'a tablet upright', width: 820, height: 1180, touch: true },
  { name: 'a desktop', width: 1920, height: 1080 },
];

test('a message is in one place, clear of the corner and the picture\'s top, said once', {
  ...kLimit, ...leftOutOf({ webkit: kWhy.initScript }),
}, async () => {
  for (const screen of kScreens) {
    const context = await browser.newContext({ hasTouch: screen.touch ?? false,
      viewport: { width: screen.width, height: screen.height } });
    const page = await context.newPage();
    await listenToLiveRegions(page);
    await page.goto(`${server.url}?virtual&stop=1000000000`);
    await waitForState(page, ['running']);
    // A photo in the corner, then the longest message: a link that may be cut.
    await dropDrawnPhoto(page, 'noise.png', 320, 200, Array.from({ length: 400 },
      (_, i) => [`hsl(${(i * 47) % 360} 90% ${30 + (i % 5) * 10}%)`, (i * 37) % 320,
        (i * 53) % 200, 9, 7]));
    await page.waitForFunction(() => /is the picture now/.test(
      document.getElementById('photo-status').value), null, { timeout: 60000 });
    await page.click('#copy-link');
    await page.waitForFunction(() => /may cut/.test(document.getElementById('hint').textContent));
    await page.mouse.move(5, 5);
    const boxes = await page.evaluate(() => Object.fromEntries(['hint', 'photo', 'view']
      .map((id) => [id, document.getElementById(id).getBoundingClientRect().toJSON()])));
    const regions = await liveRegions(page);
    const said = await page.evaluate(() => window.saidAloud);
    await context.close();
    const { hint: line, photo, view } = boxes;
    const overlaps = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom &&
      b.top < a.bottom;
    assert.ok(!overlaps(line, photo), `${screen.name}: the corner stays clear`);
    assert.ok(line.top >= view.top + view.height / 2, `${screen.name}: the picture's top is clear`);
    assert.ok(line.bottom <= screen.height, screen.name);
    if (screen.width < 600) {
      assert.ok(line.width >= screen.width - 16, `${screen.name}: the whole width (${line.width})`);
    }
    assert.deepEqual(regions, ['said'], `${screen.name}: one live region`);
    // Copied or put in the address bar, as the browser allows: the same words about its length.
    const copied = said.filter((text) => / characters/.test(text));
    assert.equal(copied.length, 1, `${screen.name}: said once: ${said}`);
    assert.ok(said.every((text, i) => text !== said[i - 1]), `${screen.name}: ${said}`);
  }
});

test('Copy link gives the page\'s plain address for its own picture', kLimit, async () => {
  const page = await openShow(browser, server.url, '?virtual&stop=1000000000', ['running']);
  await page.click('#copy-link');
  await page.waitForFunction(() => /own address/.test(window.korvelin.message));
  const own = await page.evaluate(async () =>
    ({ link: await window.korvelin.shareLink(), said: window.korvelin.message }));
  // The same picture given as files is no longer the page's own: the link carries it.
  await page.setInputFiles('#files', ['KORVELIN.PAL', 'KORVELIN.BIN'].map((name) =>
    ({ name, mimeType: 'application/octet-stream', buffer: siteFile(name) })));
  await waitForState(page, ['running']);
  const carried = await page.evaluate(() => window.korvelin.shareLink());
  await page.close();
  assert.equal(own.link, `${server.url}?virtual&stop=1000000000`);
  assert.match(own.said, /own address/);
  assert.doesNotMatch(own.said, /may cut/);
  assert.match(carried, /#v1\./);
});

test('a recording keeps its progress in sight until it is done', kLimit, async () => {
  // A host of its own whose recorder arrives only when the test lets it: a recording that takes
  // longer than the bar rests.
  const host = await serveSite();
  host.stalled.add('record-worker.js');
  const context = await browser.newContext({ serviceWorkers: 'block' });
  try {
    const page = await context.newPage();
    await page.goto(host.url);
    await waitForState(page, ['running']);
    await page.click('#save-gif');
    await page.mouse.move(5, 5);
    await page.waitForTimeout(4500);
    const during = await page.evaluate(() => ({
      bar: getComputedStyle(document.getElementById('bar')).opacity,
      progress: !document.getElementById('record-progress').hidden,
      line: document.getElementById('hint').hidden ? null
        : document.getElementById('hint').textContent,
    }));
    host.release();
    await page.waitForFunction(() => /GIF saved/.test(window.korvelin.message), null,
      { timeout: 120000 });
    assert.deepEqual(during, { bar: '1', progress: true, line: 'Recording the GIF…' });
  } finally {
    await context.close();
    host.close();
  }
});

// Messages about the visitor's own link or file, in a visitor's words: still in sight long after
// their reading time, gone once the visitor acts.
const kStaying = [
  { name: 'a damaged link', hash: '#v1.@@@@', says: /^This link's picture is damaged/ },
  { name: 'a photo that cannot be read',
    says: /^This photo could not be read: photo\.png, not a picture this page reads/,
    act: (page) => page.setInputFiles('#files',
      [{ name: 'photo.png', mimeType: 'image/png', buffer: Buffer.from('not a photo at all') }]) },
  { name: 'the converter offline, on a first use',
    says: /^The photo converter loads on first use and needs a connection once/,
    act: async (page, context) => {
      // The page's code for chosen files, which the service worker keeps as it installs, there.
      await page.evaluate(() => import('./files.js'));
      await context.setOffline(true);
      await dropDrawnPhoto(page, 'photo.png', 64, 48, [['#0a0', 0, 0, 64, 48]]);
    } },
  { name: 'the page\'s code for chosen files offline, before it was kept',
    says: /^This part of the page loads on first use and needs a connection once/,
    act: async (page, context) => {
      await context.setOffline(true);
      await dropDrawnPhoto(page, 'photo.png', 64, 48, [['#0a0', 0, 0, 64, 48]]);
    } },
];

test('a message about the visitor\'s own link or file stays until they act', {
  ...kLimit, ...leftOutOf({ webkit: kWhy.offline }),
}, async () => {
  for (const row of kStaying) {
    // Without the service worker, which would have kept nothing yet anyway.
    const context = await browser.newContext({ serviceWorkers: 'block' });
    const page = await context.newPage();
    await page.goto(`${server.url}?virtual&stop=1000000000${row.hash ?? ''}`);
    await waitForState(page, ['running']);
    await row.act?.(page, context);
    await page.waitForFunction((pattern) => new RegExp(pattern).test(
      document.getElementById('hint').hidden ? '' : document.getElementById('hint').textContent),
    row.says.source, { timeout: 30000 });
    await page.waitForTimeout(12000);
    const later = await hint(page);
    await page.keyboard.press('KeyA');
    const acted = await hint(page);
    await context.close();
    assert.match(later ?? '', row.says, `${row.name}: in sight 12 s later`);
    assert.doesNotMatch(acted ?? '', row.says, `${row.name}: gone once the visitor acts`);
  }
});

test('a recording offline, before the recorder was ever loaded, says what it needs', {
  ...kLimit, ...leftOutOf({ webkit: kWhy.offline }),
}, async () => {
  const context = await browser.newContext({ serviceWorkers: 'block' });
  const page = await context.newPage();
  await page.goto(`${server.url}?virtual&stop=1000000000`);
  await waitForState(page, ['running']);
  await context.setOffline(true);
  await page.click('#save-gif');
  await page.waitForFunction(() => /needs a connection once/.test(window.korvelin.message), null,
    { timeout: 30000 });
  const line = await hint(page);
  await context.close();
  assert.match(line ?? '', /^The recorder could not be loaded\. The recorder loads on first use/);
});
