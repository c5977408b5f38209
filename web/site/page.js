// The page: reads its address, loads the machine and the show's files, plays the show, passes
// the user's input to it, and exposes window.korvelin for tests and benchmarks.
import { parseAddress } from './address.js';
import { chosenFiles, siteFiles } from './files.js';
import { listenForClicks, listenForFiles, listenForKeys } from './input.js';
import { Machine } from './machine.js';
import { Player } from './player.js';
import { View } from './view.js';

const kBarIdleMs = 3000;

const element = (id) => document.getElementById(id);
const message = (text) => (element('message').value = text);

// What the show wrote, as a DOS text screen shows it: CR LF ends a line, 80 columns a row.
function textScreen(written) {
  const lines = [];
  for (const line of written.replace(/\r\n/g, '\n').replace(/\r/g, '').split('\n')) {
    for (let at = 0; at === 0 || at < line.length; at += 80) lines.push(line.slice(at, at + 80));
  }
  return lines.join('\n');
}

const korvelin = {
  state: 'loading', retraces: 0, exitCode: null, stdout: '', stderr: '', record: () => null,
};
window.korvelin = korvelin;

function refuse(error) {
  message(error.message);
  Object.assign(korvelin, { state: 'ended', exitCode: 2, stderr: `korvelin: ${error.message}\n` });
}

// The bar of controls hides while the show plays and the pointer rests.
function barShower(bar, playing) {
  let idleTimer = 0;
  const show = () => {
    bar.classList.remove('idle');
    clearTimeout(idleTimer);
    idleTimer = setTimeout(() => playing() && bar.classList.add('idle'), kBarIdleMs);
  };
  document.addEventListener('pointermove', show);
  return show;
}

function offerDownloads(converted) {
  for (const [id, bytes] of [['download-pal', converted?.pal], ['download-bin', converted?.bin]]) {
    const link = element(id);
    if (link.href) URL.revokeObjectURL(link.href);
    link.hidden = !bytes;
    link.href = bytes ? URL.createObjectURL(new Blob([bytes])) : '';
  }
}

// What the page says of the files it was given: what it made of them, and what it left out.
function usedMessage(converted, leftOut) {
  const made = converted ? `Converted ${converted.name}; the two files can be downloaded.` : '';
  return [made, leftOut].filter(Boolean).join(' ');
}

async function main() {
  const settings = parseAddress(location.search);
  let written = '';  // standard output and error in the order the show wrote them
  const [machine, files] = await Promise.all([
    Machine.load((stream, bytes) => {
      const text = String.fromCharCode(...bytes);
      written += text;
      if (stream === 1) korvelin.stdout += text;
      else korvelin.stderr += text;
    }),
    siteFiles(),
  ]);
  const view = new View(document, machine, message);
  // Pictures put on the canvas so far, for the benchmark.
  Object.defineProperty(korvelin, 'draws', { get: () => view.draws });
  let drive = files;
  let firstRetraceShown = false;

  const update = () => {
    const state = machine.state;
    const playing = state === 'running' || state === 'waiting';
    Object.assign(korvelin, { state, retraces: machine.retraces,
      exitCode: playing ? null : machine.exitCode });
  };
  const player = new Player(machine, {
    virtual: settings.virtual,
    onFrame: () => {
      update();
      view.showFrame();
      view.showText(machine.textMode ? textScreen(written) : null);
      // As on DOS the screen says nothing while the show waits in its closing sequence.
      if (machine.state === 'waiting') message('The show waits for a key.');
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
  const showBar = barShower(element('bar'), () => player.active);
  korvelin.record = () => (machine.retraces > 0 ? machine.record() : null);

  const play = () => {
    player.stop();
    written = korvelin.stdout = korvelin.stderr = '';
    firstRetraceShown = false;
    machine.begin({ files: drive, stop: settings.stop, keys: settings.keys });
    element('again').hidden = true;
    update();
    player.start();
  };
  const keystroke = (value) => {
    if (!player.active) return;
    if (machine.state === 'waiting') message('');
    machine.pushKey(value);
    player.resume();
  };
  const toggleFullscreen = () => view.toggleFullscreen();
  listenForKeys(document, machine.keys, { keystroke, toggleFullscreen });
  listenForClicks(element('stage'), machine.keys, { keystroke, toggleFullscreen });
  listenForFiles(document, element('files'), async (fileList) => {
    korvelin.state = 'loading';  // until the files are read, or refused
    try {
      const { files: chosen, converted, leftOut } =
        await chosenFiles(fileList, element('fit').value, machine);
      drive = chosen;
      offerDownloads(converted);
      message(usedMessage(converted, leftOut));
      play();
    } catch (error) {
      message(error.message);
      update();
    }
  });

  // Buttons give the focus back, so that keys go to the show.
  for (const control of document.querySelectorAll('#bar button, #bar select')) {
    control.addEventListener(control.tagName === 'SELECT' ? 'change' : 'click', () => control.blur());
  }
  element('fullscreen').addEventListener('click', toggleFullscreen);
  element('again').addEventListener('click', play);
  showBar();
  play();
}

main().catch(refuse);
