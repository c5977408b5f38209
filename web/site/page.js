// The page: reads its address (?virtual, keys=, stop=), loads the machine and the show's files,
// plays the show, turns key presses, clicks and taps into keystrokes, takes dropped or chosen
// files, and exposes window.korvelin for tests and benchmarks.
import { classifyKey, biosKeystroke, kClickKeystroke } from './keys.js';
import { siteFiles, chosenFiles } from './files.js';
import { Machine } from './machine.js';
import { Player } from './player.js';
import { View } from './view.js';

const kBarIdleMs = 3000;
// A click waits this long for a second one, which makes it a double-click (full screen).
const kDoubleClickMs = 300;

const element = (id) => document.getElementById(id);
const message = (text) => (element('message').value = text);

// A count as the native program takes it: decimal digits only.
function parseCount(text, what) {
  if (!/^\d+$/.test(text) || !Number.isSafeInteger(Number(text))) {
    throw new Error(`${what} takes whole numbers of retraces, not "${text}"`);
  }
  return Number(text);
}

function parseAddress(search) {
  const params = new URLSearchParams(search);
  const keys = params.get('keys');
  const stop = params.get('stop');
  return {
    virtual: params.has('virtual'),
    keys: keys ? keys.split(',').map((key) => parseCount(key, 'keys=')) : [],
    stop: stop === null ? null : parseCount(stop, 'stop='),
  };
}

// What the show wrote, as a DOS text screen shows it: CR LF ends a line, 80 columns a row.
function textScreen(console) {
  const lines = [];
  for (const line of console.replace(/\r\n/g, '\n').replace(/\r/g, '').split('\n')) {
    for (let at = 0; at === 0 || at < line.length; at += 80) lines.push(line.slice(at, at + 80));
  }
  return lines.join('\n');
}

const korvelin = {
  state: 'loading', retraces: 0, exitCode: null, stdout: '', stderr: '', record: () => null,
};
window.korvelin = korvelin;

async function main() {
  let settings;
  try {
    settings = parseAddress(location.search);
  } catch (error) {
    message(error.message);
    Object.assign(korvelin, { state: 'ended', exitCode: 2, stderr: `korvelin: ${error.message}\n` });
    return;
  }
  let console = '';
  const decode = (bytes) => String.fromCharCode(...bytes);
  const [machine, files] = await Promise.all([
    Machine.load((stream, bytes) => {
      const text = decode(bytes);
      console += text;
      if (stream === 1) korvelin.stdout += text;
      else korvelin.stderr += text;
    }),
    siteFiles(),
  ]);
  const view = new View(document);
  const bar = element('bar');
  let drive = files;

  const update = () => {
    korvelin.state = machine.state;
    korvelin.retraces = machine.retraces;
    korvelin.exitCode = korvelin.state === 'running' || korvelin.state === 'waiting'
      ? null : machine.exitCode;
  };
  let firstRetraceShown = false;
  const player = new Player(machine, {
    virtual: settings.virtual,
    onFrame: () => {
      update();
      view.showFrame(machine.colours());
      view.showText(machine.textMode ? textScreen(console) : null);
      if (!firstRetraceShown && machine.retraces > 0) {
        firstRetraceShown = true;
        performance.mark('korvelin-first-retrace');
      }
    },
    onSettled: () => {
      update();
      element('again').hidden = false;
      showBar();
    },
  });
  korvelin.record = () => (machine.retraces > 0 ? machine.record() : null);

  const play = () => {
    player.stop();
    console = '';
    korvelin.stdout = korvelin.stderr = '';
    firstRetraceShown = false;
    machine.begin({ files: drive, stop: settings.stop, keys: settings.keys });
    element('again').hidden = true;
    update();
    player.start();
  };

  const keystroke = (value) => {
    if (!player.active) return;
    machine.pushKey(value);
    player.resume();
  };

  // The bar hides while the show plays and the pointer rests; it stays once the show is over.
  let idleTimer = 0;
  const showBar = () => {
    bar.classList.remove('idle');
    clearTimeout(idleTimer);
    idleTimer = setTimeout(() => player.active && bar.classList.add('idle'), kBarIdleMs);
  };
  document.addEventListener('pointermove', showBar);

  document.addEventListener('keydown', (event) => {
    const action = classifyKey(event);
    if (action === 'none' || event.repeat) return;
    // Browser shortcuts (Ctrl or Cmd with a key) keep working; they are keystrokes too.
    if (!event.ctrlKey && !event.metaKey) event.preventDefault();
    if (action === 'fullscreen') view.toggleFullscreen();
    else keystroke(biosKeystroke(event));
  });

  let clickTimer = 0;
  const stage = element('stage');
  stage.addEventListener('click', () => {
    clearTimeout(clickTimer);
    clickTimer = setTimeout(() => keystroke(kClickKeystroke), kDoubleClickMs);
  });
  stage.addEventListener('dblclick', () => {
    clearTimeout(clickTimer);
    view.toggleFullscreen();
  });

  const buttons = bar.querySelectorAll('button');
  for (const button of buttons) button.addEventListener('click', () => button.blur());
  element('fullscreen').addEventListener('click', () => view.toggleFullscreen());
  element('again').addEventListener('click', play);

  const useFiles = async (fileList) => {
    // Until the files are read (or refused) the show has not begun.
    korvelin.state = 'loading';
    try {
      const { files: chosen, converted } = await chosenFiles(fileList, element('fit').value);
      drive = chosen;
      offerDownloads(converted);
      message(converted ? 'Converted; the two files can be downloaded.' : '');
      play();
    } catch (error) {
      message(error.message);
      update();
    }
  };
  const chooser = element('files');
  chooser.addEventListener('change', () => {
    if (chooser.files.length > 0) useFiles(chooser.files);
    chooser.value = '';
  });
  document.addEventListener('dragover', (event) => {
    event.preventDefault();
    document.body.classList.add('dragging');
  });
  document.addEventListener('dragleave', () => document.body.classList.remove('dragging'));
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    document.body.classList.remove('dragging');
    if (event.dataTransfer.files.length > 0) useFiles(event.dataTransfer.files);
  });

  showBar();
  play();
}

function offerDownloads(converted) {
  for (const [id, bytes] of [['download-pal', converted?.pal], ['download-bin', converted?.bin]]) {
    const link = element(id);
    if (link.href) URL.revokeObjectURL(link.href);
    link.hidden = !bytes;
    link.href = bytes ? URL.createObjectURL(new Blob([bytes])) : '';
  }
}

main().catch((error) => {
  message(`The show could not start: ${error.message}`);
  Object.assign(korvelin, { state: 'ended', exitCode: 2, stderr: `korvelin: ${error.message}\n` });
});
