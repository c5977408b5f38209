// The page: reads its address, loads the machine and the show's files, plays the show, passes
// the user's input to it, and exposes window.korvelin for tests and benchmarks.
import { parseAddress } from './address.js';
import { Controls } from './controls.js';
import { missingPicture } from './failures.js';
import { kExitBadUse } from './facts.js';
import { chosenFiles, kPairNames, photoFiles, siteFiles } from './files.js';
import { fullscreenAvailable, leaveFullscreen, toggleFullscreen } from './fullscreen.js';
import { Hint, kSecondClickMs, keyTakenText } from './hint.js';
import {
  guardPlayAgain, listenForClicks, listenForControls, listenForFiles, listenForKeys,
} from './input.js';
import { Machine } from './machine.js';
import { keepOffline } from './offline.js';
import { Player } from './player.js';
import { attachRecordings } from './record.js';
import { attachCopyLink, linkedPictures } from './share.js';
import { PictureTurns } from './turns.js';
import { View } from './view.js';

const element = (id) => document.getElementById(id);
const message = (text) => {
  element('message').value = text;
  element('message').title = text;
  korvelin.message = text;
};
const hint = new Hint(element('hint'), window);
// A message that matters, about `topic`, in the large line and the bar's; null takes it away
// where it is still shown.
const tell = (topic, text) => {
  if (text === null) {
    if (hint.topic === topic && korvelin.message === element('hint').textContent) message('');
    hint.clear(topic);
    return;
  }
  message(text);
  hint.say(topic, text);
};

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
  keysAt: [],  // the retraces at which the visitor's keystrokes were given to this show
  pictureCount: 1, pictureIndex: 0,  // the pictures shown in turn, and which one shows
  pictureStart: 0,  // the retrace before the present picture's first
};
window.korvelin = korvelin;

// A page that cannot play shows why, and no control that could not work.
function refuse(error) {
  hint.hide();
  document.body.classList.add('cannot-play');
  notice(error.message);
  message(error.message);
  Object.assign(korvelin,
    { state: 'ended', exitCode: kExitBadUse, stderr: `korvelin: ${error.message}\n` });
}

async function main() {
  hint.welcome();
  let written = '';  // standard output and error in the order the show wrote them
  const [machine, linked, files] = await Promise.all([
    Machine.load((stream, bytes) => {
      const text = String.fromCharCode(...bytes);
      written += text;
      if (stream === 1) korvelin.stdout += text;
      else korvelin.stderr += text;
    }),
    linkedPictures(location.hash, (text) => tell('link', text)),
    location.hash.length > 1 ? null : siteFiles(),
  ]);
  // The address's counts are read as the native program reads them, by the module.
  const settings = parseAddress(location.search, (text) => machine.count(text));
  // Tests set korvelinAnyRenderer to have the shader drawn on a software renderer too.
  const view = new View(document, machine, message,
    { anyRenderer: window.korvelinAnyRenderer === true });
  // Pictures put on the canvas so far, for the benchmark.
  Object.defineProperty(korvelin, 'draws', { get: () => view.draws });
  // A link's pictures, or the folder's own: fetched only when the link has none.
  let drive = linked?.[0] ?? files ?? (await siteFiles());
  let driveFrom = linked ? 'from the link' : "from the page's folder";
  // Several pictures shown in turn, or null for one; drive is the present one's files. Newer
  // pictures stop the making of older ones' files.
  let turns = null;
  let making = null;
  const showInTurn = (pictures, make = null) => {
    making?.abort();
    making = null;
    turns = null;
    if (pictures.length < 2) return;
    making = new AbortController();
    const { signal } = making;
    turns = new PictureTurns(pictures, { make: (picture) => make(picture, signal),
      skipped: (text) => tell('photo', text), changed: pictureChanged,
      given: () => player.resume(), signal });
  };
  const linkedInTurn = (drives) => showInTurn((drives ?? []).map((files, at) =>
    ({ name: `picture ${at + 1}`, files })));
  linkedInTurn(linked);
  let firstRetraceShown = false;
  let choosing = 0;  // files chosen and not yet read, or refused: the page is loading

  // The present picture of several: its files for the drive, its photo's files in the corner.
  function pictureChanged() {
    Object.assign(korvelin, { pictureCount: turns?.count ?? 1, pictureIndex: turns?.index ?? 0,
      pictureStart: machine.pictureStart });
    if (turns === null) return;
    drive = turns.present.files;
    if (turns.present.photo) {
      controls.photo(`${turns.present.name} is the picture now (${turns.index + 1} of ` +
        `${turns.count}); its two files, for DOS:`, { pal: drive.get(kPairNames[0]),
        bin: drive.get(kPairNames[1]) });
    }
  }

  const update = () => {
    const state = machine.state;
    const playing = state === 'running' || state === 'waiting' || state === 'holding';
    Object.assign(korvelin, { state: choosing > 0 ? 'loading' : state, retraces: machine.retraces,
      exitCode: playing ? null : machine.exitCode });
  };
  const player = new Player(machine, {
    virtual: settings.virtual,
    onFrame: () => {
      turns?.frame();
      update();
      view.showFrame();
      const screen = machine.textMode ? textScreen(written) : null;
      view.showText(screen);
      if (screen !== null) fitText(screen);
      if (machine.state === 'ended') notice(null);
      // As on DOS the screen says nothing while the show waits in its closing sequence.
      if (machine.state === 'waiting') message('The show waits for a key.');
      // The key taken is seen now: the fade-out says the rest.
      if (hint.topic === 'key' && machine.keysWaiting === 0) hint.clear('key');
      // Whatever the show does with its files (a missing one leaves it waiting on retrace 0),
      // the page is on screen now and keeps its files for offline.
      keepOffline();
      if (!firstRetraceShown && machine.retraces > 0) {
        firstRetraceShown = true;
        performance.mark('korvelin-first-retrace');
      }
    },
    onSettled: () => {
      update();
      hint.clear('key');
      hint.clear('click');
      controls.settled();
      again.ended();
    },
  });
  const again = guardPlayAgain(document, element('again'));
  const controls = new Controls(document, () => player.active);
  korvelin.record = () => (machine.retraces > 0 ? machine.record() : null);

  const play = () => {
    disarm();
    player.stop();
    written = korvelin.stdout = korvelin.stderr = '';
    korvelin.keysAt = [];
    firstRetraceShown = false;
    if (turns !== null) drive = turns.pictures[0].files;
    machine.begin({ files: drive, stop: settings.stop, keys: settings.keys });
    if (turns !== null) turns.begin(machine);
    else pictureChanged();
    notice(missingPicture(drive, driveFrom));
    controls.playing();
    update();
    player.start();
  };
  // A keystroke for the show; one that it will see only later is answered at once.
  const keystroke = (value) => {
    if (!player.active) return;
    if (machine.state === 'waiting') message('');
    hint.acted();
    if (machine.pushKey(value)) korvelin.keysAt.push(machine.retraces);
    const taken = machine.state === 'running' ? keyTakenText(machine.retracesSinceKeyCheck) : null;
    if (taken !== null) hint.keyTaken(taken);
    player.resume();
  };
  const fullscreen = () => toggleFullscreen(document);
  listenForKeys(document, machine.keys, { keystroke, toggleFullscreen: fullscreen,
    leaveFullscreen: () => leaveFullscreen(document) });
  const disarm = listenForClicks(element('stage'), machine.keys, {
    keystroke, toggleFullscreen: fullscreen, secondClickMs: kSecondClickMs,
    canToggleFullscreen: () => fullscreenAvailable(document),
    firstClick: (pointerType) => {
      controls.showBar();
      if (!player.active) return false;
      hint.secondToEnd(pointerType);
      return true;
    },
  });
  // Any use of a control makes the next click on the picture a first one again.
  listenForControls([element('bar'), element('photo'), element('show-bar')], () => {
    disarm();
    hint.acted();
  });
  // The picture plays on while new files are read and a photo converted; newer files given stop
  // the reading and converting of older ones.
  let choice = null;
  let shownPhoto = null;  // the photo whose conversion shows, for a new fit
  let latest = null;  // the files given last, which may still be read or converted
  const useFiles = async (fileList) => {
    const given = [...fileList];
    latest = given;
    choice?.abort();
    choice = new AbortController();
    const { signal } = choice;
    disarm();
    hint.acted();
    tell('photo', null);
    ++choosing;
    update();
    try {
      let photo = '';
      const fit = element('fit').value;
      const { files: chosen, converted, leftOut, rest, skipped } = await chosenFiles(given, fit,
        machine,
        (name) => controls.photo(`Converting ${(photo = name)}…`, undefined, { converting: true }),
        signal);
      if (signal.aborted) return;
      drive = chosen;
      driveFrom = 'from the files chosen';
      shownPhoto = converted ? given : null;
      controls.photo(converted ? `${photo} is the picture now; its two files, for DOS:` : null,
        converted ?? null);
      // Files left out, and why, are for reading; none left out clears the last such words.
      const unused = [leftOut, skipped].filter((text) => text).join(' ');
      if (unused) tell('photo', unused);
      else message('');
      // The other photos are converted one after another while the first one's show plays, each
      // when its turn comes near.
      showInTurn([{ name: photo, photo: true, files: chosen },
        ...rest.map((file) => ({ name: file.name, photo: file, files: null }))],
      async (picture, making) => (await photoFiles(picture.photo, fit, machine, making)).files);
      play();
    } catch (error) {
      if (signal.aborted) return;
      controls.photo(error.message);
      tell('photo', error.message);
    } finally {
      --choosing;
      update();
    }
  };
  listenForFiles(document, element('files'), useFiles);
  // A new fit converts the photo that shows (or converts) again; for any other picture it waits
  // for a photo.
  element('fit').addEventListener('change', () => {
    // Files still being read or converted are the ones to convert at the new fit.
    const photo = choosing > 0 ? latest : shownPhoto;
    if (photo !== null) {
      useFiles(photo);
    } else {
      const fit = element('fit').selectedOptions[0].textContent;
      message(`"${fit}" applies to the next photo you choose.`);
    }
  });

  element('fullscreen').hidden = !fullscreenAvailable(document);
  element('fullscreen').addEventListener('click', fullscreen);
  element('end').addEventListener('click', () => keystroke(machine.keys.clickKeystroke));
  element('again').addEventListener('click', play);
  attachCopyLink(element('copy-link'), { korvelin, drive: () => drive,
    pictures: () => (turns === null ? [drive]
      : turns.pictures.filter(({ files }) => files !== null).map(({ files }) => files)),
    message,
    advise: (text) => tell('share', text),
    offerFiles: (text, pair) => controls.photo(text, pair) });
  attachRecordings(document, { korvelin, drive: () => drive, settings, message,
    failure: (text) => tell('recording', text) });
  // A link pasted into this page's address bar changes only the fragment.
  window.addEventListener('hashchange', async () => {
    choice?.abort();
    tell('link', null);
    const pictures = await linkedPictures(location.hash, (text) => tell('link', text));
    drive = pictures?.[0] ?? (await siteFiles());
    driveFrom = pictures ? 'from the link' : "from the page's folder";
    linkedInTurn(pictures);
    shownPhoto = null;
    controls.photo(null, null);
    play();
  });
  controls.showBar();
  play();
}

main().catch(refuse);
