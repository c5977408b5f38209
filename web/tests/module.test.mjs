// What the page asks the machine's module: key presses give the BIOS keystrokes of the shared
// table of key presses, the same table that the native window's tests play (browser events
// through the page's Keys and the module), and its clock keeps the window's retrace grid.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { after, before, test } from 'node:test';
import {
  kLimit, kRetracesPerKilosecond, launchBrowser, leftOutOf, openShow, serveSite,
} from './support.mjs';

const kKeyPresses = new URL('../../tests/keys/key_presses.txt', import.meta.url);

// Each line: browser code | SDL scancode name | held | keystroke, "nothing" or "fullscreen".
function keyPresses() {
  return readFileSync(kKeyPresses, 'utf8').split('\n')
    .filter((line) => line.trim() !== '' && !line.startsWith('#'))
    .map((line) => {
      const [code, , held, expected] = line.split('|').map((field) => field.trim());
      return { line, code, held: held.split(/\s+/).filter(Boolean), expected };
    });
}

let server, browser, page;
before(async () => {
  server = await serveSite();
  browser = await launchBrowser();
  page = await openShow(browser, server.url, '?virtual&stop=1');
  await page.evaluate(async () => {
    window.testMachine = await window.korvelin.newMachine();
  });
}, kLimit);
after(async () => {
  await page?.close();
  await browser?.close();
  server?.close();
}, kLimit);

// The presses are made in the page, as KeyboardEvents with their modifiers' states given.
const kMadePresses = leftOutOf({
  webkit: 'its KeyboardEvent takes no modifierNumLock or modifierAltGraph from the page',
});

test('each press of the shared table gives its keystroke', { ...kLimit, ...kMadePresses }, async () => {
  const cases = keyPresses();
  assert.ok(cases.length > 0);
  const got = await page.evaluate((presses) => {
    const { keys } = window.testMachine;
    return presses.map(({ code, held }) => {
      const event = new KeyboardEvent('keydown', {
        code, shiftKey: held.includes('shift'), ctrlKey: held.includes('ctrl'),
        altKey: held.includes('alt'), modifierCapsLock: held.includes('caps'),
        modifierNumLock: held.includes('num'),
      });
      // The browser keeps Ctrl's shortcuts (below); the keystroke is the window's still.
      const meaning = keys.meaning(event);
      if (meaning !== 'keystroke' && meaning !== 'browser') return meaning;
      return keys.keystroke(event).toString(16).toUpperCase().padStart(4, '0');
    });
  }, cases.map(({ code, held }) => ({ code, held })));
  cases.forEach(({ line, expected }, i) => assert.equal(got[i], expected, line));
});

// The keys the browser keeps, by the module's rule, and their neighbours that are the show's.
const kBrowserKeys = [
  ['F5', '', 'browser'], ['F5', 'shift', 'browser'], ['F11', '', 'browser'],
  ['F12', '', 'browser'], ['ArrowLeft', 'alt', 'browser'], ['ArrowRight', 'alt', 'browser'],
  ['KeyF', 'ctrl', 'browser'], ['KeyL', 'ctrl', 'browser'], ['KeyR', 'meta', 'browser'],
  ['Enter', 'ctrl', 'browser'], ['AudioVolumeUp', '', 'browser'],
  ['AudioVolumeMute', '', 'browser'], ['MediaPlayPause', '', 'browser'],
  ['MediaTrackNext', '', 'browser'], ['PrintScreen', '', 'browser'],
  ['BrowserBack', '', 'browser'],
  ['F4', '', 'keystroke'], ['F10', '', 'keystroke'], ['ArrowLeft', '', 'keystroke'],
  ['ArrowUp', 'alt', 'keystroke'], ['Escape', '', 'keystroke'], ['KeyF', 'alt', 'keystroke'],
  ['KeyF', 'ctrl altgraph', 'keystroke'], ['Enter', 'alt', 'fullscreen'],
  ['ControlLeft', 'ctrl', 'nothing'], ['MetaLeft', 'meta', 'nothing'],
];

test('the browser keeps its own keys, by the module\'s rule', { ...kLimit, ...kMadePresses }, async () => {
  const got = await page.evaluate((presses) => presses.map(([code, held]) => {
    const flags = held.split(' ');
    return window.testMachine.keys.meaning(new KeyboardEvent('keydown', {
      code, shiftKey: flags.includes('shift'), ctrlKey: flags.includes('ctrl'),
      altKey: flags.includes('alt'), metaKey: flags.includes('meta'),
      modifierAltGraph: flags.includes('altgraph'),
    }));
  }), kBrowserKeys);
  kBrowserKeys.forEach(([code, held, expected], i) => assert.equal(got[i], expected,
    `${code} ${held}`));
});

test('the page\'s clock counts retraces on the window\'s grid', kLimit, async () => {
  const grid = await page.evaluate(() => {
    const machine = window.testMachine;
    return [1, 2, 70, 70086, 1e6, 123456789].map((k) => {
      const start = machine.retraceStart(k);
      return { k, start, due: machine.retraceDue(start),
        before: machine.retraceDue(start - 1e-6), after: machine.retraceDue(start + 1e-6) };
    });
  });
  for (const { k, start, due, before, after } of grid) {
    // Retrace k begins k / 70.086 s after retrace 0, in whole nanoseconds rounded down.
    const nanoseconds = (BigInt(k) * 10n ** 12n) / BigInt(kRetracesPerKilosecond);
    assert.equal(start, Number(nanoseconds) / 1e6, `start of ${k}`);
    assert.deepEqual([before, due, after], [k - 1, k, k], `retrace ${k}`);
  }
});
