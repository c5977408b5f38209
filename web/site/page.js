// The page: reads its address, loads the machine and the show's files, plays the show, passes
// the user's input to it, and exposes window.korvelin for tests and benchmarks.
import { parseAddress } from './address.js';
import { Controls } from './controls.js';
import { attachDosDownload } from './dos_download.js';
import { kRecorderOffline, loadPiece, missingPicture } from './failures.js';
import { kExitBadUse, kPairNames, kPaletteBytes } from './facts.js';
import { fullscreenAvailable, leaveFullscreen, toggleFullscreen } from './fullscreen.js';
import { Hint, kSecondClickMs, keyTakenText } from './hint.js';
import {
  guardPlayAgain, listenForClicks, listenForControls, listenForFiles, listenForKeys,
} from './input.js';
import { Machine } from './machine.js';
import { forgetPictures, keepPictures, keptPictures } from './kept.js';
import { keepOffline } from './offline.js';
import { Player } from './player.js';
import { attachRecordings } from './record.js';
import { attachCopyLink, attachShare, linkedPictures, pairOf } from './share.js';
import { siteFiles } from './site_files.js';
import { View } from './view.js';

const element = (id) => document.getElementById(id);
// The one live region: each message is said to a screen reader once, from here.
const hint = new Hint(element('hint'), window, element('said'));
// The bar's line echoes the last message (its title the whole text), for korvelin.message too.
const barLine = (text) => {
  element('message').value = text;
  element('message').title = text;
  korvelin.message = text;
};
// A message about `topic` in the large line, the one place the page's messages are read, and
// the bar's; null or '' takes it away where it is still shown.
const tell = (topic, text) => {
  if (!text) {
    if (hint.topic === topic || topic === 'news') barLine('');
    hint.clear(topic);
    return;
  }
  if (text === korvelin.message && hint.topic === topic) return;
  barLine(text);
  hint.say(topic, text);
};
const message = (text) => tell('news', text);

// The code for pictures shown in turn, loaded when there are first several.
let PictureTurns = null;
async function loadTurns(count) {
  if (count > 1) PictureTurns ??= (await loadPiece(() => import('./turns.js'))).PictureTurns;
}

const kFromFolder = "from the page's folder";
const kFromChosen = 'from the files chosen';
// A kept picture's two files as the drive holds them.
const driveOf = ({ pair }) => new Map([[kPairNames[0], pair.slice(0, kPaletteBytes)],
  [kPairNames[1], pair.slice(kPaletteBytes)]]);
const kWaits = 'The show waits for a key.';
const kAskedForLessMotion = 'KORVELIN, a picture show, which moves and flashes: it starts with ' +
  'Play, as this device asks for less motion. Any key ends it.';

// A failure in words over the middle of the screen; null takes it away.
function notice(text) {
  element('notice').textContent = text ?? '';
  element('notice').hidden = text === null;
  if (text !== null) hint.announce(text);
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
  chosen: 0,  // how many times files the visitor gave have become the picture
};
window.korvelin = korvelin;

// A page that cannot play shows why, and no control that could not work.
function refuse(error) {
  hint.hide();
  document.body.classList.add('cannot-play');
  notice(error.message);
  barLine(error.message);
  Object.assign(korvelin,
    { state: 'ended', exitCode: kExitBadUse, stderr: `korvelin: ${error.message}\n` });
}

// The page's state while it plays: the machine and its drive, the pictures in turn, the files
// being read; each visitor's action is one method.
class ShowPage {
  // output.written: standard output and error in the order the show wrote them (console()).
  constructor(machine, settings, view, { output, drive, driveFrom }) {
    Object.assign(this, { machine, settings, view, output, drive, driveFrom });
    // Several pictures shown in turn, or null for one; drive is the present one's files. Newer
    // pictures stop the making of older ones' files.
    this.turns = null;
    this.making = null;
    this.firstRetraceShown = false;
    this.started = false;  // false until the first play: the page is 'ready'
    this.choosing = 0;  // files chosen and not yet read, or refused: the page is loading
    // The picture plays on while new files are read and a photo converted; newer files given
    // stop the reading and converting of older ones.
    this.choice = null;
    this.shownPhoto = null;  // the photo whose conversion shows, for a new fit
    this.latest = null;  // the files given last, which may still be read or converted
    this.player = new Player(machine, { virtual: settings.virtual,
      onFrame: () => this.frameShown(), onSettled: () => this.settled() });
    this.again = guardPlayAgain(document, element('again'));
    this.controls = new Controls(document, () => this.player.active,
      (text) => hint.announce(text));
    this.disarm = () => {};
  }

  // What the show writes, as it writes it, kept in output.written.
  static console(output) {
    return (stream, bytes) => {
      const text = String.fromCharCode(...bytes);
      output.written += text;
      if (stream === 1) korvelin.stdout += text;
      else korvelin.stderr += text;
    };
  }

  // Several pictures need loadTurns(their count) first.
  showInTurn(pictures, make = null) {
    this.making?.abort();
    this.making = null;
    this.turns = null;
    if (pictures.length < 2) return;
    this.making = new AbortController();
    const { signal } = this.making;
    this.turns = new PictureTurns(pictures, { make: (picture) => make(picture, signal),
      skipped: (text) => tell('photo', text), changed: () => this.pictureChanged(),
      given: () => this.player.resume(), signal });
  }

  linkedInTurn(drives) {
    this.showInTurn((drives ?? []).map((files, at) => ({ name: `picture ${at + 1}`, files })));
  }

  // The present picture of several: its files for the drive, its photo's files in the corner.
  pictureChanged() {
    const { turns } = this;
    Object.assign(korvelin, { pictureCount: turns?.count ?? 1, pictureIndex: turns?.index ?? 0,
      pictureStart: this.machine.pictureStart });
    if (turns === null) return;
    this.drive = turns.present.files;
    this.keepChosen();
    if (turns.present.photo) {
      this.controls.photo(`${turns.present.name} is the picture now (${turns.index + 1} of ` +
        `${turns.count}); its two files, for DOS:`, { pal: this.drive.get(kPairNames[0]),
        bin: this.drive.get(kPairNames[1]) });
    }
  }

  // The visitor's pictures, those made so far, kept for a reload.
  keepChosen() {
    if (this.driveFrom !== kFromChosen) return;
    const pictures = this.turns?.pictures.filter(({ files }) => files !== null) ??
      [{ name: this.chosenName, files: this.drive }];
    keepPictures(pictures.map(({ name, files }) => ({ name, pair: pairOf(files) })));
  }

  // The pictures kept from the last visit, to show again, in turn when there are several.
  useKept(kept) {
    this.drive = driveOf(kept[0]);
    this.driveFrom = kFromChosen;
    this.chosenName = kept[0].name;
    this.showInTurn(kept.map((picture) =>
      ({ name: picture.name, photo: true, files: driveOf(picture) })));
    const [pal, bin] = kPairNames.map((name) => this.drive.get(name));
    this.controls.photo(`${kept[0].name}, kept from your last visit; its two files, for DOS:`,
      { pal, bin });
  }

  // Back to the page's own picture: the visitor's are forgotten.
  async ownPicture() {
    this.choice?.abort();
    forgetPictures();
    this.drive = await siteFiles();
    this.driveFrom = kFromFolder;
    this.showInTurn([]);
    this.shownPhoto = null;
    this.controls.photo(null, null);
    this.play();
  }

  update() {
    const { machine } = this;
    const state = machine.state;
    const playing = state === 'running' || state === 'waiting' || state === 'holding';
    const shown = this.started ? state : 'ready';
    Object.assign(korvelin, { state: this.choosing > 0 ? 'loading' : shown,
      retraces: machine.retraces, exitCode: playing ? null : machine.exitCode });
  }

  frameShown() {
    const { machine, view } = this;
    this.turns?.frame();
    this.update();
    view.showFrame();
    const screen = machine.textMode ? textScreen(this.output.written) : null;
    view.showText(screen);
    if (screen !== null) fitText(screen);
    if (machine.state === 'ended') notice(null);
    // As on DOS the screen says nothing while the show waits in its closing sequence.
    if (machine.state === 'waiting' && korvelin.message !== kWaits) message(kWaits);
    // The key taken is seen now: the fade-out says the rest.
    if (hint.topic === 'key' && machine.keysWaiting === 0) hint.clear('key');
    // Whatever the show does with its files (a missing one leaves it waiting on retrace 0),
    // the page is on screen now and keeps its files for offline.
    keepOffline();
    if (!this.firstRetraceShown && machine.retraces > 0) {
      this.firstRetraceShown = true;
      performance.mark('korvelin-first-retrace');
    }
  }

  settled() {
    this.update();
    hint.clear('key');
    hint.clear('click');
    this.controls.settled();
    this.again.ended();
  }

  // A visitor who asks for less motion starts the show with Play, which has the focus.
  awaitPlay() {
    this.controls.settled('Play');
    // A message about the visitor's link keeps the line; the welcome gives way.
    if (hint.topic === null || hint.topic === 'welcome') {
      hint.show('ready', kAskedForLessMotion, Infinity);
    }
    this.update();
  }

  play() {
    const { machine, settings, turns } = this;
    this.started = true;
    hint.clear('ready');
    this.disarm();
    this.player.stop();
    this.output.written = korvelin.stdout = korvelin.stderr = '';
    korvelin.keysAt = [];
    this.firstRetraceShown = false;
    if (turns !== null) this.drive = turns.pictures[0].files;
    machine.begin({ files: this.drive, stop: settings.stop, keys: settings.keys });
    if (turns !== null) turns.begin(machine);
    else this.pictureChanged();
    notice(missingPicture(this.drive, this.driveFrom));
    element('own-picture').hidden = this.driveFrom !== kFromChosen;
    this.controls.playing();
    this.update();
    this.player.start();
  }

  // A keystroke for the show; one that it will see only later is answered at once.
  keystroke(value) {
    const { machine } = this;
    if (!this.started || !this.player.active) return;
    if (machine.state === 'waiting') message('');
    hint.acted();
    if (machine.pushKey(value)) korvelin.keysAt.push(machine.retraces);
    const taken = machine.state === 'running' ? keyTakenText(machine.retracesSinceKeyCheck) : null;
    if (taken !== null) hint.keyTaken(taken);
    this.player.resume();
  }

  async useFiles(fileList) {
    const given = [...fileList];
    this.latest = given;
    this.choice?.abort();
    this.choice = new AbortController();
    const { signal } = this.choice;
    const { controls } = this;
    this.disarm();
    hint.acted();
    tell('photo', null);
    ++this.choosing;
    this.update();
    try {
      let photo = '';
      const fit = element('fit').value;
      // The code for chosen files and photos, loaded when files are first given.
      const { chosenFiles, photoFiles } = await loadPiece(() => import('./files.js'));
      const { files: chosen, converted, leftOut, rest, skipped } = await chosenFiles(given, fit,
        (name) => controls.photo(`Converting ${(photo = name)}…`, undefined, { converting: true }),
        signal);
      await loadTurns(1 + rest.length);
      if (signal.aborted) return;
      this.drive = chosen;
      this.driveFrom = kFromChosen;
      ++korvelin.chosen;
      this.chosenName = converted ? photo : 'your files';
      this.shownPhoto = converted ? given : null;
      controls.photo(converted ? `${photo} is the picture now; its two files, for DOS:` : null,
        converted ?? null);
      // Files left out, and why, are for reading; none left out clears the last such words.
      const unused = [leftOut, skipped].filter((text) => text).join(' ');
      if (unused) tell('photo', unused);
      else message('');
      // The other photos are converted one after another while the first one's show plays, each
      // when its turn comes near.
      this.showInTurn([{ name: photo, photo: true, files: chosen },
        ...rest.map((file) => ({ name: file.name, photo: file, files: null }))],
      async (picture, making) => (await photoFiles(picture.photo, fit, making)).files);
      this.play();
      this.keepChosen();
    } catch (error) {
      if (signal.aborted) return;
      // Said in the large line alone; the corner keeps only the files still on offer.
      controls.photo(null);
      tell('photo', error.message);
    } finally {
      --this.choosing;
      this.update();
    }
  }

  // A new fit converts the photo that shows (or converts) again; for any other picture it waits
  // for a photo.
  changeFit() {
    // Files still being read or converted are the ones to convert at the new fit.
    const photo = this.choosing > 0 ? this.latest : this.shownPhoto;
    if (photo !== null) {
      this.useFiles(photo);
    } else {
      const fit = element('fit').selectedOptions[0].textContent;
      message(`"${fit}" applies to the next photo you choose.`);
    }
  }

  // A link pasted into this page's address bar changes only the fragment.
  async followLink() {
    this.choice?.abort();
    tell('link', null);
    const pictures = await linkedPictures(location.hash, (text) => tell('link', text));
    await loadTurns(pictures?.length ?? 0);
    this.drive = pictures?.[0] ?? (await siteFiles());
    this.driveFrom = pictures ? 'from the link' : kFromFolder;
    if (!pictures) forgetPictures();
    this.linkedInTurn(pictures);
    this.shownPhoto = null;
    this.controls.photo(null, null);
    this.play();
  }

  // The visitor's keys, clicks, files and controls.
  listen() {
    const { machine } = this;
    const keystroke = (value) => this.keystroke(value);
    const fullscreen = () => {
      hint.clear('click');
      toggleFullscreen(document);
    };
    listenForKeys(document, machine.keys, { keystroke, toggleFullscreen: fullscreen,
      leaveFullscreen: () => leaveFullscreen(document) });
    this.disarm = listenForClicks(element('stage'), machine.keys, {
      keystroke, toggleFullscreen: fullscreen, secondClickMs: kSecondClickMs,
      canToggleFullscreen: () => fullscreenAvailable(document),
      firstClick: (pointerType) => {
        this.controls.showBar();
        if (!this.started || !this.player.active) return false;
        hint.secondToEnd(pointerType);
        return true;
      },
    });
    // Any use of a control makes the next click on the picture a first one again.
    listenForControls([element('bar'), element('photo'), element('show-bar')], () => {
      this.disarm();
      hint.acted();
    });
    listenForFiles(document, element('files'), (files) => this.useFiles(files));
    element('fit').addEventListener('change', () => this.changeFit());
    element('fullscreen').hidden = !fullscreenAvailable(document);
    element('fullscreen').addEventListener('click', fullscreen);
    element('end').addEventListener('click', () => keystroke(machine.keys.clickKeystroke));
    element('again').addEventListener('click', () => this.play());
    element('own-picture').addEventListener('click', () => this.ownPicture());
    window.addEventListener('hashchange', () => this.followLink());
  }

  // Copy link, the recordings and the DOS package, which take the present picture when they are
  // used.
  share() {
    const link = attachCopyLink(element('copy-link'), { korvelin, drive: () => this.drive,
      own: () => this.turns === null && this.driveFrom === kFromFolder,
      pictures: () => (this.turns === null ? [this.drive]
        : this.turns.pictures.filter(({ files }) => files !== null).map(({ files }) => files)),
      message,
      advise: (text) => tell('share', text),
      offerFiles: (text, pair) => this.controls.photo(text, pair) });
    attachRecordings(document, { korvelin, drive: () => this.drive, settings: this.settings,
      message, failure: (text) => tell('recording',
        text && !navigator.onLine ? `${text} ${kRecorderOffline}` : text) });
    attachDosDownload(element('dos-download'), { drive: () => this.drive, message,
      failure: (text) => tell('dos', text) });
    // The last GIF made (by Save GIF too, which records through korvelin.recording), for Share
    // while its picture shows.
    const recording = korvelin.recording;
    let made = null;
    korvelin.recording = async (kind, options) => {
      const drive = this.drive;
      const bytes = await recording(kind, options);
      if (kind === 'gif') made = { drive, bytes };
      return bytes;
    };
    attachShare(element('share'), { link: async () => (await link()).link, message,
      gif: () => (made?.drive === this.drive
        ? new File([made.bytes], 'korvelin.gif', { type: 'image/gif' }) : null) });
  }
}

async function main() {
  hint.welcome();
  const output = { written: '' };
  const linking = location.hash.length > 1;
  const [machine, linked, files, kept] = await Promise.all([
    Machine.load(ShowPage.console(output)),
    linkedPictures(location.hash, (text) => tell('link', text)),
    linking ? null : siteFiles(),
    linking ? null : keptPictures(),
  ]);
  // The address's counts are read as the native program reads them, by the module.
  const settings = parseAddress(location.search, (text) => machine.count(text));
  // Tests set korvelinAnyRenderer to have the shader drawn on a software renderer too.
  const view = new View(document, machine, message,
    { anyRenderer: window.korvelinAnyRenderer === true });
  // Pictures put on the canvas so far, for the benchmark.
  Object.defineProperty(korvelin, 'draws', { get: () => view.draws });
  // A link's pictures, or the folder's own: fetched only when the link has none.
  const page = new ShowPage(machine, settings, view, { output,
    drive: linked?.[0] ?? files ?? (await siteFiles()),
    driveFrom: linked ? 'from the link' : kFromFolder });
  korvelin.record = () => (machine.retraces > 0 ? machine.record() : null);
  await loadTurns(Math.max(linked?.length ?? 0, kept?.length ?? 0));
  page.linkedInTurn(linked);
  page.listen();
  page.share();
  if (kept) page.useKept(kept);
  page.controls.showBar();
  if (window.matchMedia('(prefers-reduced-motion: reduce)').matches) page.awaitPlay();
  else page.play();
}

main().catch(refuse);
