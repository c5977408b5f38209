// The page as a first-time visitor meets it: what it says, the keyboard alone, a browser without
// the Fullscreen API, a phone held upright, and the failures it explains in words.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { pathToFileURL } from 'node:url';
import { join } from 'node:path';
import {
  kLimit, launchBrowser, kWhy, leftOutOf, openShow, pageResult, seriousAccessibilityFindings, serveSite,
  siteFolder, waitForState,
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

const focused = (page) => page.evaluate(() => document.activeElement.id);

test('the keyboard reaches every control while the show plays; Play again restarts it', kLimit, async () => {
  const page = await openShow(browser, server.url, '', ['running']);
  assert.match(await page.title(), /picture show/);
  assert.match(await page.locator('meta[name=description]').getAttribute('content'), /picture show/);
  assert.ok(await page.locator('#hint').isVisible(), 'the hint is visible after load');
  assert.match(await page.locator('#hint').textContent(), /Any key ends it/);

  // Tab goes round the controls, each drawn with its focus (the chooser's on its label), and
  // the show plays on. After the last control the focus leaves the page, then comes back.
  const reached = [];
  for (let tab = 0; tab < 9; ++tab) {
    await page.keyboard.press('Tab');
    const { id, outline } = await page.evaluate(() => ({ id: document.activeElement.id,
      outline: getComputedStyle(document.activeElement.closest('.button') ??
        document.activeElement).outlineStyle }));
    if (id === '') continue;
    assert.equal(outline, 'solid', `${id} shows its focus`);
    reached.push(id);
  }
  for (const id of ['show-bar', 'fullscreen', 'files', 'fit', 'end', 'dos-download']) {
    assert.ok(reached.includes(id), `${id} among ${reached}`);
  }
  // The bar stays in sight while one of its controls has the focus, past the time it hides in.
  await page.focus('#fullscreen');
  await page.waitForTimeout(3500);
  assert.ok(await page.evaluate(() => document.getElementById('bar').contains(document.activeElement)));
  assert.equal(await page.locator('#bar').evaluate((bar) => getComputedStyle(bar).opacity), '1');

  // A key typed on a control works that control, not the show.
  await page.focus('#fit');
  await page.keyboard.press('ArrowDown');
  assert.equal(await page.locator('#fit').inputValue(), 'contain');
  const playing = (await pageResult(page)).retraces;
  await page.waitForTimeout(300);
  const result = await pageResult(page);
  assert.equal(result.state, 'running');
  assert.ok(result.retraces > playing, 'the show plays on');
  assert.deepEqual(await seriousAccessibilityFindings(page), [], 'while it plays');
  // Escape gives the keys back to the show.
  await page.keyboard.press('Escape');
  assert.equal(await focused(page), '');
  assert.equal((await pageResult(page)).state, 'running');

  // End, from the keyboard; then the focus is on Play again, and Enter starts the show anew.
  await page.focus('#end');
  await page.keyboard.press('Enter');
  await waitForState(page, ['ended']);
  assert.equal(await focused(page), 'again');
  assert.deepEqual(await seriousAccessibilityFindings(page), [], 'after the end');
  const ended = (await pageResult(page)).retraces;
  // Play again takes a press only a moment after the end.
  await page.waitForTimeout(2200);
  await page.keyboard.press('Enter');
  await waitForState(page, ['running']);
  const again = await pageResult(page);
  await page.close();
  assert.ok(again.retraces < ended, `a new show, at retrace ${again.retraces}`);
});

const barHidden = (page) => page.locator('#bar').evaluate((bar) => bar.classList.contains('idle'));

test('on a touch screen without the Fullscreen API: taps bring the bar back, nothing fails', {
  ...kLimit, ...leftOutOf({ webkit: kWhy.initScript }),
}, async () => {
  const page = await browser.newPage({ viewport: { width: 390, height: 844 }, hasTouch: true });
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.addInitScript(() => {
    window.hintSays = (pattern) => {
      const hint = document.getElementById('hint');
      return !hint.hidden && pattern.test(hint.textContent);
    };
    delete Element.prototype.requestFullscreen;
    Object.defineProperty(Document.prototype, 'fullscreenEnabled', { get: () => undefined });
  });
  await page.goto(server.url);
  await waitForState(page, ['running']);
  assert.equal(await page.locator('#fullscreen').isVisible(), false);
  await page.keyboard.press('Alt+Enter');
  // Without full screen a double tap is a first tap: the bar, and how to end.
  await page.waitForFunction(() => document.getElementById('bar').classList.contains('idle'));
  await page.touchscreen.tap(195, 422);
  await page.touchscreen.tap(195, 422);
  await page.waitForFunction(() => hintSays(/Tap again/));
  assert.equal(await barHidden(page), false);
  await page.waitForTimeout(500);
  assert.equal((await pageResult(page)).state, 'running', 'a double tap does not end the show');
  // A control used (here the small one that shows the bar) makes the next tap a first one again.
  await page.locator('#show-bar').tap();

  // A first tap shows the bar and says how to end; the small control shows it again later.
  await page.waitForFunction(() => document.getElementById('bar').classList.contains('idle'));
  await page.touchscreen.tap(195, 422);
  await page.waitForFunction(() => hintSays(/Tap again/));
  assert.equal(await barHidden(page), false);
  await page.waitForFunction(() => document.getElementById('bar').classList.contains('idle'));
  assert.ok(await page.locator('#show-bar').isVisible());
  await page.locator('#show-bar').tap();
  assert.equal(await barHidden(page), false);
  assert.equal((await pageResult(page)).state, 'running');
  await page.close();
  assert.deepEqual(errors, []);
});

test('upright on a phone the closing text is at least 14 CSS pixels and fits the width', kLimit, async () => {
  const page = await browser.newPage({ viewport: { width: 360, height: 740 } });
  await page.goto(server.url + '?virtual&keys=0');
  await waitForState(page, ['ended']);
  const { size, width, textWidth, margin } = await page.locator('#text').evaluate((text) => {
    const lines = document.createRange();
    lines.selectNodeContents(text);
    return { size: parseFloat(getComputedStyle(text).fontSize), width: innerWidth,
      textWidth: text.scrollWidth, margin: lines.getBoundingClientRect().left };
  });
  await page.close();
  assert.ok(margin >= 8, `the text keeps off the left edge: ${margin} px`);
  assert.ok(size >= 14, `${size} px`);
  assert.ok(size > 15, `as large as the width allows: ${size} px`);
  assert.ok(textWidth <= width, `${textWidth} of ${width} px`);
});

// Each way the page cannot start: the words it shows over the screen.
const kFailures = [
  { name: 'opened as a file', url: () => pathToFileURL(join(siteFolder, 'index.html')).href,
    says: /web server.*python3 -m http\.server/,
    ...leftOutOf({ firefox: 'Firefox plays the page from a file: its modules and fetches load' }) },
  { name: 'without its .wasm', missing: 'korvelin.wasm', says: /korvelin\.wasm.*404/ },
  { name: 'with its .wasm refused', refused: 'korvelin.wasm', says: /korvelin\.wasm.*refused it/ },
  { name: 'with WebAssembly not allowed', policy: "script-src 'self'",
    says: /korvelin\.wasm.*this browser refused to run it/ },
  { name: 'without its code', missing: 'page.js', says: /scripts did not load/ },
];

// The host's answers changed at the tests' own server: a file missing, refused, or the page
// with a content security policy.
test('a page that cannot start says why on the page', {
  ...kLimit, ...leftOutOf({ webkit: 'WebDriver tells nothing of a page\'s uncaught errors' }),
}, async (t) => {
  for (const failure of kFailures) {
    if (failure.skip) {
      t.diagnostic(`${failure.name}: ${failure.skip}`);
      continue;
    }
    const page = await browser.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    if (failure.missing) server.missing.add(failure.missing);
    if (failure.refused) server.aborted.add(failure.refused);
    if (failure.policy) {
      server.headers.set('index.html', { 'content-security-policy': failure.policy });
    }
    await page.goto(failure.url?.() ?? server.url);
    const notice = page.locator('#notice');
    await notice.waitFor({ state: 'visible', timeout: 20000 });
    const text = await notice.textContent();
    const controls = await page.evaluate(() => [...document.querySelectorAll('button, select, ' +
      'input, a')].filter((control) => control.checkVisibility()).map((control) => control.id));
    await page.close();
    server.missing.clear();
    server.aborted.clear();
    server.headers.clear();
    assert.match(text, failure.says, failure.name);
    assert.doesNotMatch(text, /Aborted|ASSERTIONS|scripts\/|build-web/, failure.name);
    assert.deepEqual(controls, [], `${failure.name}: no control that cannot work`);
    assert.deepEqual(errors, [], failure.name);
  }
});
