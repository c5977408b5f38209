// The engines the page's tests run in, chosen by KORVELIN_ENGINE: Chromium through
// playwright-core (support.mjs launches it; its pages are Playwright's own), Firefox through
// puppeteer-core over WebDriver BiDi, WebKitGTK through our own W3C WebDriver client. Firefox and
// WebKit each give the same small set of page operations (goto, evaluate, press keys, click, tap,
// set files, screenshot, viewport), and over them a page of the shape of Playwright's is built,
// so that each test is written once.
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startWebKitDisplay, webDriverKey } from './webdriver.mjs';

export const kEngines = ['chromium', 'firefox', 'webkit'];
export const engineName = process.env.KORVELIN_ENGINE ?? 'chromium';
if (!kEngines.includes(engineName)) {
  throw new Error(`KORVELIN_ENGINE is ${engineName}; it is one of ${kEngines.join(', ')}`);
}

// A test's option that leaves it out of engines, each with the reason in a line:
// { ...kLimit, ...leftOutOf({ webkit: 'why' }) }. Node's runner prints the reason as the skip's.
export function leftOutOf(reasons) {
  const reason = reasons[engineName];
  return reason ? { skip: `not in ${engineName}: ${reason}` } : {};
}

// Why a test is left out of an engine, where more than one test shares the reason.
export const kWhy = {
  // WebKitGTK names its renderer 'Apple GPU', so the page draws with WebGL on Xvfb's software
  // one too, and a WebGL canvas read between frames is blank there.
  readBack: 'the page draws with WebGL here, whose canvas reads back blank between frames',
  routes: 'the host\'s answers are changed through Playwright\'s routing',
  initScript: 'WebDriver runs no script before the page\'s own',
  download: 'the saved file is read through Playwright\'s download event',
  // Playwright alone sets the browser's own offline state, which navigator.onLine reads.
  offline: 'the browser is put offline (navigator.onLine false) only through Playwright',
  reducedMotion: 'prefers-reduced-motion is emulated only through Playwright',
  // docs/web.md, "Offline and installable": the worker's install finds no cached copy to
  // revalidate here, even of what the page has just fetched.
  twiceDownloaded: 'its service worker downloads index.html and page.js again, whole',
  animatedWebP: 'WebKitGTK 2.50 decodes no animated WebP (the page says moving.webp is damaged)',
};

const kDefaultViewport = { width: 1280, height: 720 };
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// The source of a call of fn with arg, as an expression the page evaluates.
function callSource(fn, arg) {
  if (typeof fn === 'string') return fn;
  return `(${fn})(${arg === undefined ? '' : JSON.stringify(arg)})`;
}

// --- Firefox: puppeteer-core over WebDriver BiDi.

// Playwright's names of keys that puppeteer's BiDi keyboard names otherwise.
const firefoxKey = (name) => ({ Space: ' ' })[name] ?? name;

async function firefoxOperations(page) {
  return {
    goto: (url) => page.goto(url, { waitUntil: 'load', timeout: 0 }),
    reload: () => page.reload({ waitUntil: 'load', timeout: 0 }),
    evaluate: (source) => page.evaluate(source),
    keyDown: (key) => page.keyboard.down(firefoxKey(key)),
    keyUp: (key) => page.keyboard.up(firefoxKey(key)),
    press: async (keys) => {
      for (const key of keys) await page.keyboard.down(firefoxKey(key));
      for (const key of [...keys].reverse()) await page.keyboard.up(firefoxKey(key));
    },
    clickAt: (x, y) => page.mouse.click(x, y),
    moveTo: (x, y) => page.mouse.move(x, y),
    tapAt: (x, y) => page.touchscreen.tap(x, y),
    setFiles: async (selector, paths) => (await page.$(selector)).uploadFile(...paths),
    screenshot: async () => Buffer.from(await page.screenshot()),
    setViewport: ({ width, height, hasTouch, deviceScaleFactor }) =>
      page.setViewport({ width, height, hasTouch, deviceScaleFactor }),
    addInitScript: (source) => page.evaluateOnNewDocument(source),
    bringToFront: () => page.bringToFront(),
    onPageError: (listener) => page.on('pageerror', (error) => listener(error)),
    close: () => page.close(),
  };
}

async function launchFirefox() {
  const { default: puppeteer } = await import('puppeteer-core');
  const browser = await puppeteer.launch({
    browser: 'firefox', headless: true, protocolTimeout: 0,
    executablePath: process.env.KORVELIN_FIREFOX ?? '/usr/bin/firefox-esr',
    // Firefox asks Mozilla's services at start and now and then; this closed network refuses them.
    extraPrefsFirefox: {
      'app.update.enabled': false, 'browser.safebrowsing.malware.enabled': false,
      'browser.safebrowsing.phishing.enabled': false, 'network.captive-portal-service.enabled': false,
      'extensions.update.enabled': false, 'datareporting.policy.dataSubmissionEnabled': false,
    },
  });
  const context = async () => {
    const own = await browser.createBrowserContext();
    return {
      newPage: async () => firefoxOperations(await own.newPage()),
      close: () => own.close(),
    };
  };
  return { context, close: () => browser.close() };
}

// --- WebKitGTK: MiniBrowser through WebKitWebDriver.

const kElement = 'element-6066-11e4-a52e-4f735466cecf';
// GTK's double-click time is 400 ms unless the desktop sets another; Xvfb's has none.
const kDoubleClickMs = 500;
const kUndefined = '\u0000undefined';

function withUndefined(value) {
  if (value === kUndefined) return undefined;
  if (value !== null && typeof value === 'object') {
    for (const key of Object.keys(value)) value[key] = withUndefined(value[key]);
  }
  return value;
}

// A page is a window of a session; pages of one context are windows of one session, and each
// command first makes its window the current one.
function webkitOperations(session, handle) {
  const command = async (method, path, body) => {
    if (session.current !== handle) {
      await session.command('POST', '/window', { handle });
      session.current = handle;
    }
    return session.command(method, path, body);
  };
  const pointer = (type, steps) => command('POST', '/actions', {
    actions: [{ type: 'pointer', id: type, parameters: { pointerType: type }, actions: steps }],
  }).then(() => command('DELETE', '/actions'));
  const keys = (steps) => command('POST', '/actions',
    { actions: [{ type: 'key', id: 'keyboard', actions: steps }] });
  const at = (x, y) => ({ type: 'pointerMove', x: Math.round(x), y: Math.round(y), origin: 'viewport' });
  const press = [{ type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 }];
  // A click is one click, as Playwright's are (click count 1): WebKitGTK counts a click within
  // GTK's double-click time of the last as the second of a double-click (detail 2, then
  // dblclick), so a click that soon waits out the rest of it.
  let lastClick = -Infinity;
  const click = async (x, y) => {
    await sleep(lastClick + kDoubleClickMs - Date.now());
    await pointer('mouse', [at(x, y), ...press]);
    lastClick = Date.now();
  };
  const operations = {
    goto: (url) => command('POST', '/url', { url }),
    reload: () => command('POST', '/refresh', {}),
    // The value comes as JSON text with undefined marked, which WebDriver's own JSON would
    // make null.
    evaluate: async (source) => {
      const script = `const done = arguments[0];
        (async () => (\n${source}\n))().then((value) => done({ value: JSON.stringify(value,
          (key, part) => (part === undefined ? ${JSON.stringify(kUndefined)} : part)) }),
          (error) => done({ error: String(error?.stack ?? error) }));`;
      const answer = await command('POST', '/execute/async', { script, args: [] });
      if (answer?.error) throw new Error(`in the page: ${answer.error}`);
      return withUndefined(JSON.parse(answer.value));
    },
    keyDown: (key) => keys([{ type: 'keyDown', value: webDriverKey(key) }]),
    keyUp: (key) => keys([{ type: 'keyUp', value: webDriverKey(key) }]),
    press: (keys) => command('POST', '/actions', {
      actions: [{
        type: 'key', id: 'keyboard', actions: [
          ...keys.map((key) => ({ type: 'keyDown', value: webDriverKey(key) })),
          ...[...keys].reverse().map((key) => ({ type: 'keyUp', value: webDriverKey(key) })),
        ],
      }],
    }).then(() => command('DELETE', '/actions')),
    clickAt: click,
    moveTo: (x, y) => pointer('mouse', [at(x, y)]),
    tapAt: (x, y) => pointer('touch', [at(x, y), ...press]),
    setFiles: async (selector, paths) => {
      const found = await command('POST', '/element', { using: 'css selector', value: selector });
      await command('POST', `/element/${found[kElement]}/value`, { text: paths.join('\n') });
    },
    screenshot: async () => Buffer.from(await command('GET', '/screenshot'), 'base64'),
    // The window is the viewport and the MiniBrowser's bar above it: sized by their difference.
    setViewport: async ({ width, height, deviceScaleFactor = 1 }) => {
      if (deviceScaleFactor !== 1) throw new Error('WebDriver sets no device pixel ratio');
      const rect = await command('GET', '/window/rect');
      const inner = await operations.evaluate('[innerWidth, innerHeight]');
      await command('POST', '/window/rect', {
        width: width + rect.width - inner[0], height: height + rect.height - inner[1],
      });
    },
    addInitScript: () => {
      throw new Error('WebDriver has no script to run before a page\'s own');
    },
    bringToFront: () => session.command('POST', '/window', { handle })
      .then(() => { session.current = handle; }),
    onPageError: () => {
      throw new Error('WebDriver tells nothing of a page\'s uncaught errors');
    },
    close: () => command('DELETE', '/window').catch(() => {}),
  };
  return operations;
}

async function launchWebKit() {
  const display = await startWebKitDisplay();
  const context = async () => {
    const session = await display.session();
    session.current = await session.command('GET', '/window');
    let first = session.current;
    return {
      newPage: async () => {
        let handle = first;
        first = null;
        // A window, not a tab: the MiniBrowser leaves a new tab behind the first, hidden, where
        // the page draws no frame and takes no click.
        if (!handle) ({ handle } = await session.command('POST', '/window/new', { type: 'window' }));
        return webkitOperations(session, handle);
      },
      close: () => session.close(),
    };
  };
  return { context, close: async () => display.stop() };
}

// --- The page of Playwright's shape, over an engine's operations.

// Files for setInputFiles: paths as they are; { name, mimeType, buffer } written to a folder.
function filePaths(files, folders) {
  const list = Array.isArray(files) ? files : [files];
  return list.map((file) => {
    if (typeof file === 'string') return file;
    const folder = mkdtempSync(join(tmpdir(), 'korvelin-files-'));
    folders.push(folder);
    writeFileSync(join(folder, file.name), file.buffer);
    return join(folder, file.name);
  });
}

// Visible as Playwright means it: a box of some size, and not visibility: hidden.
const kVisible = `(element) => {
  if (!element) return false;
  const box = element.getBoundingClientRect();
  return box.width > 0 && box.height > 0 && getComputedStyle(element).visibility !== 'hidden';
}`;

function makeLocator(page, selector) {
  const onElement = (fn, arg) => page.evaluate(
    `(${fn})(document.querySelector(${JSON.stringify(selector)}), ${JSON.stringify(arg)})`);
  const locator = {
    evaluate: (fn, arg) => onElement(fn, arg),
    textContent: () => onElement('(element) => element.textContent'),
    getAttribute: (name) => onElement('(element, name) => element.getAttribute(name)', name),
    inputValue: () => onElement('(element) => element.value'),
    isVisible: () => onElement(kVisible),
    isHidden: async () => !(await locator.isVisible()),
    waitFor: async ({ state = 'visible', timeout = 0 } = {}) => {
      const wanted = state !== 'hidden';
      await page.waitForFunction(`(${kVisible})(document.querySelector(${JSON.stringify(selector)}))
        === ${wanted}`, undefined, { timeout });
    },
    centre: async () => {
      await locator.waitFor();
      return onElement(`(element) => {
        element.scrollIntoView({ block: 'center', inline: 'center' });
        const box = element.getBoundingClientRect();
        return [box.x + box.width / 2, box.y + box.height / 2];
      }`);
    },
    click: async () => page.mouse.click(...await locator.centre()),
    tap: async () => page.touchscreen.tap(...await locator.centre()),
  };
  return locator;
}

// screen: whether it has touch and its device pixel ratio, kept as the viewport changes.
function makePage(operations, viewport, screen) {
  const folders = [];
  const page = {
    viewportSize: () => viewport,
    goto: (url) => operations.goto(url),
    reload: () => operations.reload(),
    evaluate: (fn, arg) => operations.evaluate(callSource(fn, arg)),
    // No limit of its own when timeout is 0: the test's own limit ends one that never comes.
    waitForFunction: async (fn, arg, { timeout = 0, polling = 50 } = {}) => {
      const deadline = timeout ? Date.now() + timeout : Infinity;
      for (;;) {
        const value = await page.evaluate(fn, arg);
        if (value) return value;
        if (Date.now() > deadline) throw new Error(`waitForFunction: not true in ${timeout} ms`);
        await sleep(polling === 'raf' ? 16 : polling);
      }
    },
    waitForTimeout: sleep,
    keyboard: {
      press: (combination) => operations.press(combination.split('+')),
      down: (key) => operations.keyDown(key),
      up: (key) => operations.keyUp(key),
    },
    bringToFront: () => operations.bringToFront(),
    on: (event, listener) => {
      if (event !== 'pageerror') throw new Error(`no ${event} events here, only pageerror`);
      operations.onPageError(listener);
    },
    mouse: {
      click: (x, y) => operations.clickAt(x, y),
      move: (x, y) => operations.moveTo(x, y),
    },
    touchscreen: { tap: (x, y) => operations.tapAt(x, y) },
    locator: (selector) => makeLocator(page, selector),
    click: (selector) => page.locator(selector).click(),
    focus: (selector) => page.locator(selector).evaluate((element) => element.focus()),
    selectOption: (selector, value) => page.locator(selector).evaluate((element, chosen) => {
      element.value = chosen;
      element.dispatchEvent(new Event('input', { bubbles: true }));
      element.dispatchEvent(new Event('change', { bubbles: true }));
    }, value),
    setInputFiles: (selector, files) => operations.setFiles(selector, filePaths(files, folders)),
    title: () => page.evaluate('document.title'),
    addInitScript: (fn, arg) => operations.addInitScript(callSource(fn, arg)),
    addScriptTag: ({ path }) => page.evaluate(`(() => { ${readFileSync(path, 'utf8')}\n })()`),
    screenshot: () => operations.screenshot(),
    setViewportSize: async (size) => {
      viewport = size;
      await operations.setViewport({ ...size, ...screen });
    },
    close: async () => {
      await operations.close();
      for (const folder of folders.splice(0)) rmSync(folder, { recursive: true, force: true });
    },
  };
  return page;
}

// A browser of Playwright's shape: newContext() and its newPage(), and newPage() alone in a
// context of its own, each page at the viewport asked for or Playwright's 1280x720.
function makeBrowser(engine) {
  const newContext = async ({ viewport = kDefaultViewport, ...screen } = {}) => {
    const context = await engine.context();
    const { hasTouch = false, deviceScaleFactor = 1 } = screen;
    return {
      newPage: async () => {
        const page = makePage(await context.newPage(), viewport, { hasTouch, deviceScaleFactor });
        await page.setViewportSize(viewport);
        return page;
      },
      close: () => context.close(),
    };
  };
  return {
    engine: engineName,
    newContext,
    newPage: async (options) => {
      const context = await newContext(options);
      const page = await context.newPage();
      const close = page.close;
      page.close = async () => {
        await close();
        await context.close();
      };
      return page;
    },
    close: () => engine.close(),
  };
}

export async function launchEngine() {
  return makeBrowser(engineName === 'firefox' ? await launchFirefox() : await launchWebKit());
}
