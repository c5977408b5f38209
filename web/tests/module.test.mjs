// What the page asks the machine's module: key presses give the BIOS keystrokes of the shared
// table of key presses, the same table that the native window's tests play (browser events
// through the page's Keys and the module), and photos are placed as korvelin-convert places them,
// with the DAC's rounding both ways; the facts the build writes for the page are the module's,
// and its clock keeps the window's retrace grid.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { after, before, test } from 'node:test';
import { pathToFileURL } from 'node:url';
import { kLimit, launchBrowser, openShow, pageSources, serveSite } from './support.mjs';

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

test('each press of the shared table gives its keystroke', kLimit, async () => {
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

test('the browser keeps its own keys, by the module\'s rule', kLimit, async () => {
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

test('each fit places a photo as the converter does', kLimit, async () => {
  const whole = { left: 0, top: 0, right: 1, bottom: 1, x: 0, y: 0, width: 320, height: 200 };
  const cases = [
    ['4:3, cover', 640, 480, 'cover', whole],
    ['4:3, contain', 640, 480, 'contain', whole],
    ['screen-sized, cover', 320, 200, 'cover', { ...whole, left: 1 / 12, right: 11 / 12 }],
    ['screen-sized, contain', 320, 200, 'contain', { ...whole, y: 16, height: 167 }],
    ['wide, cover', 800, 200, 'cover', { ...whole, left: 1 / 3, right: 2 / 3 }],
    ['wide, contain', 800, 200, 'contain', { ...whole, y: 66, height: 67 }],
    ['tall, cover', 200, 800, 'cover', { ...whole, top: 0.40625, bottom: 0.59375 }],
    ['tall, contain', 200, 800, 'contain', { ...whole, x: 130, width: 60 }],
    ['a line, contain', 10000, 1, 'contain', { ...whole, y: 99, height: 1 }],
    ['tall, stretch', 200, 800, 'stretch', whole],
  ];
  const got = await page.evaluate((sizes) => sizes.map(([width, height, fit]) =>
    window.testMachine.placeOnScreen(width, height, fit)), cases.map((c) => c.slice(1, 4)));
  cases.forEach(([name, , , , expected], i) => {
    for (const key of Object.keys(expected)) {
      assert.ok(Math.abs(got[i][key] - expected[key]) < 1e-9, `${name}: ${key} ${got[i][key]}`);
    }
  });
  const refused = await page.evaluate(() => ['0x200 cover', '320x200 tile'].map((text) => {
    const [size, fit] = text.split(' ');
    const [width, height] = size.split('x').map(Number);
    try {
      window.testMachine.placeOnScreen(width, height, fit);
      return 'placed';
    } catch (error) {
      return error.message;
    }
  }));
  assert.deepEqual(refused, ['no placement for 0x200, cover', 'no placement for 320x200, tile']);
});

test('the DAC rounds as round(63 v / 255) and round(255 v / 63)', kLimit, async () => {
  const { reducedToDac, expandedDac } = await page.evaluate(() => {
    const { reducedToDac: reduced, expandedDac: expanded } = window.testMachine.photoScreen;
    return { reducedToDac: [...reduced], expandedDac: [...expanded] };
  });
  assert.equal(reducedToDac.length, 256);
  assert.equal(expandedDac.length, 64);
  reducedToDac.forEach((dac, v) => assert.equal(dac, Math.round((63 * v) / 255), `reduce ${v}`));
  expandedDac.forEach((shown, v) => assert.equal(shown, Math.round((255 * v) / 63), `expand ${v}`));
});

test('the facts the build wrote for the page are the module\'s own', kLimit, async () => {
  const facts = await import(pathToFileURL(`${pageSources}/facts.js`).href);
  const module = await page.evaluate(() => {
    const machine = window.testMachine;
    return { width: machine.screenWidth, height: machine.screenHeight,
      record: machine.recordBytes, colours: machine.colourBytes,
      palette: machine.paletteColours, states: machine.stateNames, fits: machine.fitNames };
  });
  assert.deepEqual(module, {
    width: facts.kScreenWidth, height: facts.kScreenHeight, record: facts.kRecordBytes,
    colours: 4 * facts.kPictureBytes, palette: facts.kPaletteBytes / 3,
    states: facts.kStateNames, fits: facts.kFits.map(({ name }) => name),
  });
  assert.equal(facts.kPictureBytes, facts.kScreenWidth * facts.kScreenHeight);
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
    assert.equal(start, Number((BigInt(k) * 10n ** 12n) / 70086n) / 1e6, `start of ${k}`);
    assert.deepEqual([before, due, after], [k - 1, k, k], `retrace ${k}`);
  }
});
