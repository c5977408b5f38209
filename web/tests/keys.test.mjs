// Key presses in the page give the BIOS keystrokes of the shared table of key presses, the same
// table that the native window's tests play: browser events through the page's Keys and the
// machine's module.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { after, before, test } from 'node:test';
import { launchBrowser, openShow, serveSite } from './support.mjs';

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

let server, browser;
before(async () => {
  server = await serveSite();
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  server?.close();
});

test('each press of the shared table gives its keystroke', async () => {
  const cases = keyPresses();
  assert.ok(cases.length > 0);
  const page = await openShow(browser, server.url, '?virtual&stop=1');
  const got = await page.evaluate(async (presses) => {
    const { Machine } = await import('./machine.js');
    const { keys } = await Machine.load(() => {});
    return presses.map(({ code, held }) => {
      const event = new KeyboardEvent('keydown', {
        code, shiftKey: held.includes('shift'), ctrlKey: held.includes('ctrl'),
        altKey: held.includes('alt'), modifierCapsLock: held.includes('caps'),
        modifierNumLock: held.includes('num'),
      });
      const meaning = keys.meaning(event);
      if (meaning !== 'keystroke') return meaning;
      return keys.keystroke(event).toString(16).toUpperCase().padStart(4, '0');
    });
  }, cases.map(({ code, held }) => ({ code, held })));
  await page.close();
  cases.forEach(({ line, expected }, i) => assert.equal(got[i], expected, line));
});
