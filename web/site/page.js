// The page: reads its address, loads the machine and the show's files, plays the show, passes
// the user's input to it, and exposes window.korvelin for tests and benchmarks.
import { parseAddress } from './address.js';
import { Controls } from './controls.js';
import { missingPicture } from './failures.js';
import { kExitBadUse } from './facts.js';
import { chosenFiles, siteFiles } from './files.js';
import { fullscreenAvailable, leaveFullscreen, toggleFullscreen } from './fullscreen.js';
import { Hint, kSecondClickMs } from './hint.js';
import { listenForClicks, listenForFiles, listenForKeys } from './input.js';
import { Machine } from './machine.js';
import { keepOffline } from './offline.js';
import { Player } from './player.js';
import { attachRecordings } from './record.js';
import { attachCopyLink, linkedPicture } from './share.js';
import { View } from './view.js';

const element = (id) => document.getElementById(id);
const message = (text) => {
  element('message').value = text;
  korvelin.message = text;
};
const hint = new Hint(element('hint'), window);

// A failure in words over the middle of the screen; null takes it away.
function notice(text) {
  element('notice').textContent = text ?? '';
  element('notice').hidden = text === null;
}

// What the show wrote, as a DOS text screen shows it: CR LF ends a line, 80 columns a row.
function textScreen(written) {
  const lines = [];
  for (const line of written.replace(/\r\n/g, '\n').replace(/\r/g, '').split('\n')) {
    for (let at = 0; at === 0 || at < line.length; at += 80) lines.push(line.slice(at, at + 80));
  }
  return lines.join('\n');
}

// The text's own columns and rows, by which a narrow screen sets its lines as large as they fit.
function fitText(screen) {
  const lines = screen.split('\n');
  const style = element('text').style;
  style.setProperty('--columns', String(Math.max(1, ...lines.map((line) => line.length))));
  style.setProperty('--rows', String(lines.length));
}

// newMachine() gives tests a machine of their own, apart from the page's.
const korvelin = {
  state: 'loading', retraces: 0, exitCode: null, stdout: '', stderr: '', message: '',
  record: () => null, newMachine: () => Machine.load(() => {}),
};
window.korvelin = korvelin;

function refuse(error) {
  hint.hide();
  notice(error.message);
  message(error.message);
  Object.assign(korvelin, { state: 'ended', exitCode: kExitBadUse, stderr: `korvelin: ${error.message}\n` });
}

async function main() {
  hint.welcome();
  const settings = parseAddress(location.search);
  let written = '';  // standard output and error in the order the show wrote them
  const [machine, linked, files] = await Promise.all([
    Machine.load((stream, bytes) => {
      const text = String.fromCharCode(...bytes);
      written += text;
      if (stream === 1) korvelin.stdout += text;
      else korvelin.stderr += text;
    }),
    linkedPicture(location.hash, message),
    location.hash.length > 1 ? null : siteFiles(),
  ]);
  // Tests set korvelinAnyRenderer to have the shader drawn on a software renderer too.
  const view = new View(document, machine, message,
    { anyRenderer: window.korvelinAnyRenderer === true });
  // Pictures put on the canvas so far, for the benchmark.
  Object.defineProperty(korvelin, 'draws', { get: () => view.draws });
  // A link's picture, or the folder's own: fetched only when the link has none.
  let drive = linked ?? files ?? (await siteFiles());
  let driveFrom = linked ? 'from the link' : "from the page's folder";
  let firstRetraceShown = false;
  let choosing = 0;  // files chosen and not yet read, or refused: the page is loading

  const update = () => {
    const state = machine.state;
    const playing = state === 'running' || state === 'waiting';
    Object.assign(korvelin, { state: choosing > 0 ? 'loading' : state, retraces: machine.retraces,
      exitCode: playing ? null : machine.exitCode });
  };
  const player = new Player(machine, {
    virtual: settings.virtual,
    onFrame: () => {
      update();
      view.showFrame();
      const screen = machine.textMode ? textScreen(written) : null;
      view.showText(screen);
      if (screen !== null) fitText(screen);
      if (machine.state === 'ended') notice(null);
      // As on DOS the screen says nothing while the show waits in its closing sequence.
      if (machine.state === 'waiting') message('The show waits for a key.');
      if (!firstRetraceShown && machine.retraces > 0) {
        firstRetraceShown = true;
        performance.mark('korvelin-first-retrace');
        keepOffline();
      }
    },
    onSettled: () => {
      update();
      hint.hide();
      controls.settled();
    },
  });
  const controls = new Controls(document, () => player.active);
  korvelin.record = () => (machine.retraces > 0 ? machine.record() : null);

  const play = () => {
    player.stop();
    written = korvelin.stdout = korvelin.stderr = '';
    firstRetraceShown = false;
    machine.begin({ files: drive, stop: settings.stop, keys: settings.keys });
    notice(missingPicture(drive, driveFrom));
    controls.playing();
    update();
    player.start();
  };
  const keystroke = (value) => {
    if (!player.active) return;
    if (machine.state === 'waiting') message('');
    machine.pushKey(value);
    player.resume();
  };
  const fullscreen = () => toggleFullscreen(document);
  document.addEventListener('keydown', () => hint.hide(), { capture: true });
  listenForKeys(document, machine.keys, { keystroke, toggleFullscreen: fullscreen,
    leaveFullscreen: () => leaveFullscreen(document) });
  listenForClicks(element('stage'), machine.keys, {
    keystroke, toggleFullscreen: fullscreen, secondClickMs: kSecondClickMs,
    firstClick: (pointerType) => {
      controls.showBar();
      if (!player.active) return false;
      hint.secondToEnd(pointerType);
      return true;
    },
  });
  // The picture plays on while new files are read and a photo converted; newer files given stop
  // the reading and converting of older ones.
  let choice = null;
  listenForFiles(document, element('files'), async (fileList) => {
    choice?.abort();
    choice = new AbortController();
    const { signal } = choice;
    hint.hide();
    ++choosing;
    update();
    try {
      let photo = '';
      const { files: chosen, converted, leftOut } = await chosenFiles(fileList,
        element('fit').value, machine, (name) => controls.photo(`Converting ${(photo = name)}…`),
        signal);
      if (signal.aborted) return;
      drive = chosen;
      driveFrom = 'from the files chosen';
      controls.photo(converted ? `${photo} is the picture now; its two files, for DOS:` : null,
        converted ?? null);
      message(leftOut);
      play();
    } catch (error) {
      if (signal.aborted) return;
      controls.photo(error.message);
      message(error.message);
    } finally {
      --choosing;
      update();
    }
  });

  element('fullscreen').hidden = !fullscreenAvailable(document);
  element('fullscreen').addEventListener('click', fullscreen);
  element('end').addEventListener('click', () => keystroke(machine.keys.clickKeystroke));
  element('again').addEventListener('click', play);
  attachCopyLink(element('copy-link'), { korvelin, drive: () => drive, message });
  attachRecordings(document, { korvelin, drive: () => drive, settings, message });
  // A link pasted into this page's address bar changes only the fragment.
  window.addEventListener('hashchange', async () => {
    choice?.abort();
    const picture = await linkedPicture(location.hash, message);
    drive = picture ?? (await siteFiles());
    driveFrom = picture ? 'from the link' : "from the page's folder";
    controls.photo(null, null);
    play();
  });
  controls.showBar();
  play();
}

main().catch(refuse);
