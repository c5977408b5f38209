// The engines the page's tests run in, chosen by KORVELIN_ENGINE: Chromium through
// playwright-core (support.mjs launches it; its pages are Playwright's own), Firefox through
// puppeteer-core over WebDriver BiDi, WebKitGTK through our own W3C WebDriver client. Firefox and
// WebKit each give the same small set of page operations (goto, evaluate, press keys, click, tap,
// set files, screenshot, viewport), and over them a page of the shape of Playwright's is built,
// so that each test is written once.
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync }
  from 'node:fs';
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
  // WebDriver BiDi has script.addPreloadScript (Firefox's); classic WebDriver has nothing like it.
  initScript: 'WebDriver runs no script before the page\'s own',
  // Firefox is put offline through BiDi's network emulation; classic WebDriver has no such command.
  offline: 'WebDriver puts the browser offline (navigator.onLine false) in no way',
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

// --- A context's downloads: saved by the engine into a folder of the context's own, each told
// as a download of Playwright's shape once its file is there, as it starts (suggestedFilename(),
// and path(), which waits until the file is whole).

// What an engine writes while it saves a file, beside an empty file of the download's own name:
// Firefox's name.XXXXXXXX.ext.part, WebKit's name.ext.wkdownload (both seen).
const kSaving = /\.(part|wkdownload)$/;
// A generous limit that only ends a test whose download never comes or never ends.
const kDownloadLimit = 600 * 1000;

function watchDownloads(folder) {
  const told = new Set();
  const listeners = new Set();
  let timer = null;
  // Whole once nothing has been saved in the folder for 300 ms and its size held meanwhile.
  const whole = async (name) => {
    const deadline = Date.now() + kDownloadLimit;
    let [size, held] = [-1, 0];
    for (;;) {
      const names = readdirSync(folder);
      const saving = names.some((other) => kSaving.test(other));
      const now = names.includes(name) ? statSync(join(folder, name)).size : -1;
      held = !saving && now >= 0 && now === size ? held + 1 : 0;
      if (held === 3) return join(folder, name);
      if (Date.now() > deadline) throw new Error(`${name} not saved whole in ${kDownloadLimit} ms`);
      size = now;
      await sleep(100);
    }
  };
  const look = () => {
    for (const name of readdirSync(folder)) {
      if (told.has(name) || kSaving.test(name)) continue;
      told.add(name);
      const download = { suggestedFilename: () => name, path: () => whole(name) };
      for (const listener of [...listeners]) listener(download);
    }
  };
  const poll = () => {
    look();
    timer = listeners.size ? setTimeout(poll, 50) : null;
  };
  const listen = (listener) => {
    listeners.add(listener);
    timer ??= setTimeout(poll, 50);
    // A last look as the listener goes, for a download begun since the one before.
    return () => {
      look();
      listeners.delete(listener);
    };
  };
  return {
    folder,
    listen,
    next: (timeout = kDownloadLimit) => new Promise((done, failed) => {
      const once = (download) => {
        listeners.delete(once);
        clearTimeout(limit);
        done(download);
      };
      const limit = setTimeout(() => {
        listeners.delete(once);
        failed(new Error(`no download in ${timeout} ms`));
      }, timeout);
      listen(once);
    }),
    remove: () => {
      listeners.clear();
      clearTimeout(timer);
      rmSync(folder, { recursive: true, force: true });
    },
  };
}

// --- Firefox: puppeteer-core over WebDriver BiDi.

const kFirefoxRefusal = /^(Content-Security-Policy: |Loading module from .* was blocked )/;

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
    // Firefox tells as errors too what it refused to load (under a content security policy, a
    // module without a script's type): not errors of the page's code, which is all that
    // Playwright's pageerror tells.
    onPageError: (listener) => page.on('pageerror', (error) => {
      if (!kFirefoxRefusal.test(String(error?.message))) listener(error);
    }),
    close: () => page.close(),
  };
}

// The preferences a context's options need, which Firefox reads only as it starts: less motion,
// a touch screen's pointer (coarse and without hover: bit 1 of ui.*PointerCapabilities), and no
// service workers.
function firefoxPrefs({ reducedMotion, hasTouch, serviceWorkers }) {
  return {
    ...(reducedMotion === 'reduce' ? { 'ui.prefersReducedMotion': 1 } : {}),
    ...(hasTouch ? { 'ui.primaryPointerCapabilities': 1, 'ui.allPointerCapabilities': 1 } : {}),
    ...(serviceWorkers === 'block' ? { 'dom.serviceWorkers.enabled': false } : {}),
  };
}

async function startFirefox(prefs) {
  const { default: puppeteer } = await import('puppeteer-core');
  return puppeteer.launch({
    browser: 'firefox', headless: true, protocolTimeout: 0,
    executablePath: process.env.KORVELIN_FIREFOX ?? '/usr/bin/firefox-esr',
    // Firefox asks Mozilla's services at start and now and then; this closed network refuses them.
    extraPrefsFirefox: {
      'app.update.enabled': false, 'browser.safebrowsing.malware.enabled': false,
      'browser.safebrowsing.phishing.enabled': false, 'network.captive-portal-service.enabled': false,
      'extensions.update.enabled': false, 'datareporting.policy.dataSubmissionEnabled': false,
      ...prefs,
    },
  });
}

// One Firefox for each set of start-up preferences the contexts ask for, started at the first
// context that asks; each context is a user context of it, saving its downloads in a folder of
// its own (WebDriver BiDi's browser.setDownloadBehavior), offline through BiDi's network
// emulation, in its time zone through BiDi's emulation.
async function launchFirefox() {
  const browsers = new Map();
  const browserWith = (prefs) => {
    const key = JSON.stringify(prefs);
    if (!browsers.has(key)) browsers.set(key, startFirefox(prefs));
    return browsers.get(key);
  };
  await browserWith({});
  // The downloads folders of contexts a failed test left open, removed at the end.
  const folders = new Set();
  const context = async (options = {}) => {
    const browser = await browserWith(firefoxPrefs(options));
    const downloads = watchDownloads(mkdtempSync(join(tmpdir(), 'korvelin-downloads-')));
    folders.add(downloads);
    const own = await browser.createBrowserContext({
      downloadBehavior: { policy: 'allow', downloadPath: downloads.folder },
    });
    const pages = [];
    let offline = false;
    return {
      downloads,
      newPage: async () => {
        const page = await own.newPage();
        if (options.timezoneId) await page.emulateTimezone(options.timezoneId);
        if (offline) await page.setOfflineMode(true);
        pages.push(page);
        return firefoxOperations(page);
      },
      setOffline: async (enabled) => {
        offline = enabled;
        await Promise.all(pages.filter((page) => !page.isClosed())
          .map((page) => page.setOfflineMode(enabled)));
      },
      close: async () => {
        await own.close();
        downloads.remove();
        folders.delete(downloads);
      },
    };
  };
  return {
    context,
    close: async () => {
      await Promise.all([...browsers.values()].map(async (browser) => (await browser).close()));
      for (const downloads of folders) downloads.remove();
    },
  };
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

// The MiniBrowser's settings for a context, through its environment: a GTK settings file
// without animations for less motion (WebKitGTK's prefers-reduced-motion follows it), the
// downloads folder of its XDG user folders, and the time zone.
function webkitEnvironment({ reducedMotion, timezoneId }, folder) {
  const config = join(folder, 'config');
  const downloads = join(folder, 'downloads');
  mkdirSync(join(config, 'gtk-3.0'), { recursive: true });
  mkdirSync(downloads);
  writeFileSync(join(config, 'user-dirs.dirs'), `XDG_DOWNLOAD_DIR="${downloads}"\n`);
  if (reducedMotion === 'reduce') {
    writeFileSync(join(config, 'gtk-3.0/settings.ini'), '[Settings]\ngtk-enable-animations=false\n');
  }
  return { downloads, env: { XDG_CONFIG_HOME: config, ...(timezoneId ? { TZ: timezoneId } : {}) } };
}

async function launchWebKit() {
  const display = await startWebKitDisplay();
  // The removals of the folders of contexts a failed test left open, done at the end.
  const removals = new Set();
  const context = async (options = {}) => {
    const folder = mkdtempSync(join(tmpdir(), 'korvelin-webkit-'));
    const { downloads: saved, env } = webkitEnvironment(options, folder);
    const downloads = watchDownloads(saved);
    const remove = () => {
      downloads.remove();
      rmSync(folder, { recursive: true, force: true });
      removals.delete(remove);
    };
    removals.add(remove);
    const session = await display.session(env);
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
      downloads,
      setOffline: async () => {
        throw new Error('WebDriver has no offline mode of the browser\'s');
      },
      close: async () => {
        await session.close();
        remove();
      },
    };
  };
  return {
    context,
    close: async () => {
      await display.stop();
      for (const remove of [...removals]) remove();
    },
  };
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

// A locator of the first of the elements that `elements` (the source of an expression, an array)
// finds, as Playwright's strict locators are used here: on one element each.
function makeLocator(page, elements) {
  const onElement = (fn, arg) => page.evaluate(
    `(${fn})((${elements})[0] ?? null, ${JSON.stringify(arg)})`);
  const locator = {
    first: () => locator,
    count: () => page.evaluate(`(${elements}).length`),
    evaluate: (fn, arg) => onElement(fn, arg),
    textContent: () => onElement('(element) => element.textContent'),
    getAttribute: (name) => onElement('(element, name) => element.getAttribute(name)', name),
    inputValue: () => onElement('(element) => element.value'),
    isVisible: () => onElement(kVisible),
    isHidden: async () => !(await locator.isVisible()),
    waitFor: async ({ state = 'visible', timeout = 0 } = {}) => {
      const wanted = state !== 'hidden';
      await page.waitForFunction(`(${kVisible})((${elements})[0] ?? null) === ${wanted}`,
        undefined, { timeout });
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

const allOf = (selector) => `[...document.querySelectorAll(${JSON.stringify(selector)})]`;

// Buttons by their name (aria-label, or else their text), whole or in part, as getByRole finds
// them; only buttons, all the tests ask for.
function buttonsNamed(name, exact) {
  return `${allOf('button, [role=button]')}.filter((element) => {
    const name = (element.getAttribute('aria-label') ?? element.textContent).trim();
    return ${exact} ? name === ${JSON.stringify(name)}
      : name.toLowerCase().includes(${JSON.stringify(name.toLowerCase())});
  })`;
}

// screen: whether it has touch and its device pixel ratio, kept as the viewport changes;
// downloads: the context's (watchDownloads).
function makePage(operations, viewport, screen, downloads) {
  const stops = [];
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
      if (event === 'download') stops.push(downloads.listen(listener));
      else if (event === 'pageerror') operations.onPageError(listener);
      else throw new Error(`no ${event} events here, only download and pageerror`);
    },
    waitForEvent: (event, { timeout } = {}) => {
      if (event !== 'download') throw new Error(`no waiting for ${event} here, only download`);
      return downloads.next(timeout || undefined);
    },
    mouse: {
      click: (x, y) => operations.clickAt(x, y),
      move: (x, y) => operations.moveTo(x, y),
    },
    touchscreen: { tap: (x, y) => operations.tapAt(x, y) },
    locator: (selector) => makeLocator(page, allOf(selector)),
    getByRole: (role, { name, exact = false }) => {
      if (role !== 'button') throw new Error(`getByRole here finds buttons only, not ${role}`);
      return makeLocator(page, buttonsNamed(name, exact));
    },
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
      for (const stop of stops.splice(0)) stop();
      await operations.close();
      for (const folder of folders.splice(0)) rmSync(folder, { recursive: true, force: true });
    },
  };
  return page;
}

// A browser of Playwright's shape: newContext() and its newPage(), and newPage() alone in a
// context of its own, each page at the viewport asked for or Playwright's 1280x720.
function makeBrowser(engine) {
  // options: Playwright's reducedMotion, hasTouch, timezoneId and deviceScaleFactor.
  const newContext = async ({ viewport = kDefaultViewport, ...options } = {}) => {
    const context = await engine.context(options);
    const { hasTouch = false, deviceScaleFactor = 1 } = options;
    return {
      newPage: async () => {
        const page = makePage(await context.newPage(), viewport, { hasTouch, deviceScaleFactor },
          context.downloads);
        await page.setViewportSize(viewport);
        return page;
      },
      setOffline: (offline) => context.setOffline(offline),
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
