// A small W3C WebDriver client over HTTP, enough for the page's tests in WebKitGTK: the
// MiniBrowser that WebKitWebDriver starts with --automation, on an Xvfb display of the tests' own.
import { spawn } from 'node:child_process';
import { readdirSync } from 'node:fs';
import { createServer } from 'node:net';

const kMiniBrowser = () => {
  const lib = '/usr/lib/x86_64-linux-gnu';
  const folder = readdirSync(lib).find((name) => name.startsWith('webkit2gtk-4.'));
  return process.env.KORVELIN_MINIBROWSER ?? `${lib}/${folder}/MiniBrowser`;
};

// The W3C names of the keys the tests press, beside Playwright's.
const kKeys = {
  Enter: '\uE007', Escape: '\uE00C', Shift: '\uE008', Control: '\uE009', Alt: '\uE00A',
  Tab: '\uE004', Space: ' ', Backspace: '\uE003', ArrowLeft: '\uE012', ArrowUp: '\uE013',
  ArrowRight: '\uE014', ArrowDown: '\uE015', F11: '\uE03B', F5: '\uE035', Home: '\uE011',
  End: '\uE010', PageUp: '\uE00E', PageDown: '\uE00F',
};
export function webDriverKey(name) {
  if (kKeys[name]) return kKeys[name];
  if (/^Key[A-Z]$/.test(name)) return name.slice(3).toLowerCase();
  if (/^Digit[0-9]$/.test(name)) return name.slice(5);
  if (name.length === 1) return name;
  throw new Error(`no WebDriver key for ${name}`);
}

function freePort() {
  return new Promise((done, failed) => {
    const server = createServer();
    server.on('error', failed);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => done(port));
    });
  });
}

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// Starts Xvfb on a display it picks itself (-displayfd), and resolves to its number.
function startDisplay() {
  return new Promise((done, failed) => {
    const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten',
      'tcp'], { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
    let text = '';
    xvfb.on('error', failed);
    xvfb.stdio[3].on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) done({ process: xvfb, display: `:${text.trim()}` });
    });
  });
}

// The display; session(env) starts a WebKitWebDriver and its MiniBrowser each time, as one
// WebKitWebDriver drives one session at a time; env is added to the MiniBrowser's environment
// (its GTK settings, downloads folder and time zone).
export async function startWebKitDisplay() {
  const screen = await startDisplay();
  const open = new Set();
  return {
    display: screen.display,
    session: async (env = {}) => {
      const session = await startSession(screen.display, env);
      open.add(session);
      const close = session.close;
      session.close = () => {
        open.delete(session);
        return close();
      };
      return session;
    },
    // A test that failed may have left its session open.
    stop: async () => {
      await Promise.all([...open].map((session) => session.close()));
      screen.process.kill();
    },
  };
}

async function startSession(display, env) {
  const port = await freePort();
  const driver = spawn('WebKitWebDriver', [`--port=${port}`, '--host=127.0.0.1'],
    { stdio: 'ignore', env: { ...process.env, ...env, DISPLAY: display } });
  const base = `http://127.0.0.1:${port}`;
  const deadline = Date.now() + 30000;
  for (;;) {
    try {
      if ((await fetch(`${base}/status`)).ok) break;
    } catch {
      if (Date.now() > deadline) throw new Error('WebKitWebDriver did not start in 30 s');
      await sleep(100);
    }
  }
  const session = await openSession(base);
  const close = session.close;
  session.close = async () => {
    await close();
    driver.kill();
  };
  return session;
}

async function send(base, method, path, body) {
  const response = await fetch(base + path, {
    method, headers: { 'content-type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const answer = await response.json();
  if (!response.ok) {
    const { error, message } = answer.value ?? {};
    throw new Error(`WebDriver ${method} ${path}: ${error}: ${message}`);
  }
  return answer.value;
}

// A session: one MiniBrowser, its commands as command(method, path, body) under /session/id.
async function openSession(base) {
  const created = await send(base, 'POST', '/session', {
    capabilities: {
      alwaysMatch: {
        'webkitgtk:browserOptions': { binary: kMiniBrowser(), args: ['--automation'] },
        // The page's tests set their own limits; a script runs as long as its test lets it.
        timeouts: { script: null, pageLoad: 300000, implicit: 0 },
      },
    },
  });
  const path = `/session/${created.sessionId}`;
  return {
    command: (method, rest, body) => send(base, method, path + rest, body),
    close: () => send(base, 'DELETE', path).catch(() => {}),
  };
}
