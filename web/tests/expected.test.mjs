// What visitors expect of a page like this one: the pictures they chose still there after a
// reload, less motion when they ask for it, targets a finger can hit and a first tap answered at
// once, and the device's own share sheet.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import {
  dropDrawnPhoto, kLimit, kWhy, launchBrowser, leftOutOf, serveSite, siteFile, waitForState,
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

// The corner's words and the two files it offers, or null when it is hidden; and whether the
// link is the page's plain address.
const shown = (page) => page.evaluate(async () => {
  const corner = document.getElementById('photo');
  const bytes = async (id) => {
    const link = document.getElementById(id);
    if (link.hidden) return null;
    const got = new Uint8Array(await (await fetch(link.href)).arrayBuffer());
    return btoa(String.fromCharCode(...got));
  };
  return { corner: corner.hidden ? null : document.getElementById('photo-status').value,
    bin: await bytes('download-bin'), own: !(await window.korvelin.shareLink()).includes('#') };
});

test('the photos a visitor chose come back after a reload, until the page\'s own picture',
  kLimit, async () => {
  const context = await browser.newContext();
  const page = await context.newPage();
  const address = `${server.url}?virtual&stop=1000000000`;
  await page.goto(address);
  await waitForState(page, ['running']);
  await dropDrawnPhoto(page, 'photo.png', 64, 48, [['#0a0', 0, 0, 64, 48], ['#a0a', 0, 0, 20, 48]]);
  await page.waitForFunction(() => /is the picture now/.test(
    document.getElementById('photo-status').value), null, { timeout: 60000 });
  await waitForState(page, ['running']);
  const chosen = await shown(page);
  await page.reload();
  await waitForState(page, ['running']);
  const reloaded = await shown(page);
  // A tab the phone discarded opens afresh.
  const reopened = await context.newPage();
  await reopened.goto(address);
  await waitForState(reopened, ['running']);
  const again = await shown(reopened);
  await reopened.click('#own-picture');
  await waitForState(reopened, ['running']);
  await reopened.reload();
  await waitForState(reopened, ['running']);
  const own = await shown(reopened);
  await context.close();
  assert.equal(chosen.own, false);
  assert.notEqual(chosen.bin, siteFile('KORVELIN.BIN').toString('base64'));
  assert.match(reloaded.corner, /^photo\.png, kept from your last visit/);
  assert.deepEqual([reloaded.bin, reloaded.own], [chosen.bin, false]);
  assert.deepEqual(again, reloaded);
  assert.deepEqual(own, { corner: null, bin: null, own: true });
});

test('asked for less motion, the page waits for Play and has no fades of its own', kLimit, async () => {
  const context = await browser.newContext({ reducedMotion: 'reduce' });
  const page = await context.newPage();
  await page.goto(`${server.url}?virtual&stop=1000000000`);
  await waitForState(page, ['ready']);
  await page.waitForTimeout(1000);
  const before = await page.evaluate(() => ({ retraces: window.korvelin.retraces,
    focused: document.activeElement.id, label: document.getElementById('again').textContent,
    fades: ['bar', 'photo'].map((id) =>
      getComputedStyle(document.getElementById(id)).transitionDuration) }));
  await page.keyboard.press('Enter');
  await waitForState(page, ['running']);
  const label = await page.evaluate(() => document.getElementById('again').textContent);
  // A damaged link's message keeps the line while the page waits.
  const linked = await context.newPage();
  await linked.goto(`${server.url}?virtual&stop=1000000000#v1.@@@@`);
  await waitForState(linked, ['ready']);
  const said = await linked.evaluate(() => document.getElementById('hint').textContent);
  await context.close();
  assert.match(said, /damaged/);
  assert.deepEqual(before, { retraces: 0, focused: 'again', label: 'Play', fades: ['0s', '0s'] });
  assert.equal(label, 'Play again');
});

test('on a phone every control is a finger\'s size and a first tap is answered at once', {
  ...kLimit, ...leftOutOf({
    webkit: 'WebDriver emulates no touch screen, which sizes the controls for a finger',
  }),
}, async () => {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 },
    hasTouch: true });
  const page = await context.newPage();
  await page.goto(`${server.url}?virtual&stop=1000000000`);
  await waitForState(page, ['running']);
  const found = await page.evaluate(() => {
    const targets = [...document.querySelectorAll('#bar button, #bar select, #bar .button, ' +
      '#show-bar, #photo .button')].filter((element) => element.getClientRects().length > 0);
    // The tap's answer is there before anything else runs: no wait for a second tap.
    document.getElementById('stage').dispatchEvent(new MouseEvent('click', { bubbles: true }));
    const hint = document.getElementById('hint');
    return {
      small: targets.map((element) => [element.id || element.textContent,
        element.getBoundingClientRect()]).filter(([, box]) => box.width < 44 || box.height < 44)
        .map(([name]) => name),
      count: targets.length,
      waits: [document.body, document.getElementById('stage'), ...targets]
        .filter((element) => getComputedStyle(element).touchAction !== 'manipulation')
        .map((element) => element.id),
      viewport: document.querySelector('meta[name=viewport]').content,
      answered: !hint.hidden && /again to end/.test(hint.textContent),
    };
  });
  await context.close();
  assert.ok(found.count >= 5, `${found.count} controls`);
  assert.deepEqual(found.small, []);
  assert.deepEqual(found.waits, []);
  assert.match(found.viewport, /width=device-width/);
  assert.equal(found.answered, true);
});

test('where the browser can share, Share gives the link, or the GIF made of the picture', {
  ...kLimit, ...leftOutOf({ webkit: kWhy.initScript }),
}, async () => {
  const context = await browser.newContext();
  const page = await context.newPage();
  const plain = await context.newPage();
  await page.addInitScript(() => {
    window.shared = [];
    navigator.share = async (data) => {
      window.shared.push(data);
    };
    navigator.canShare = (data) => data.files?.every((file) => file.type === 'image/gif') ?? true;
  });
  await page.goto(`${server.url}?virtual&stop=300`);
  await plain.goto(`${server.url}?virtual&stop=300`);
  await waitForState(page, ['stopped']);
  await waitForState(plain, ['stopped']);
  // Shown exactly where the browser has the API of its own (Safari has, Chromium on Linux not).
  const shownAsItHas = await plain.evaluate(() =>
    document.getElementById('share').hidden === (typeof navigator.share !== 'function'));
  await page.click('#share');
  await page.waitForFunction(() => window.shared.length === 1);
  const gifBytes = await page.evaluate(async () => (await window.korvelin.recording('gif')).length);
  await page.click('#share');
  await page.waitForFunction(() => window.shared.length === 2);
  const shared = await page.evaluate(async () => ({
    link: window.shared[0], link0: await window.korvelin.shareLink(),
    gif: window.shared[1].files.map((file) => [file.name, file.type, file.size]),
  }));
  await context.close();
  assert.equal(shownAsItHas, true, 'Share only where the browser has it');
  assert.equal(shared.link.url, shared.link0);
  assert.match(shared.link.title, /picture show/);
  assert.deepEqual(shared.gif, [['korvelin.gif', 'image/gif', gifBytes]]);
});
