// The large line that the visitor reads, the one place of the page's messages: what the show is
// and what to do (for a few seconds, or until the first input), how to end it after a first
// click or tap, that a key was taken and when the show will see it, and every message: each in
// sight for the time it takes to read it, until the visitor acts, or until it stops being true.
// One about the visitor's own link or file stays until they act, and one of work in progress
// (its words end in "…") until the next message. Each is said once to a screen reader, in the
// page's one live region.
const kWelcomeMs = 8000;
export const kSecondClickMs = 5000;
// A message stays this long and this much longer for each of its characters (about 200 words a
// minute), and at least kShortestMessageMs.
const kReadingStartMs = 3000;
const kReadingMsPerCharacter = 70;
const kShortestMessageMs = 6000;
// Messages about these stay until the visitor acts: the visitor's own link and files.
const kUntilActed = new Set(['link', 'photo']);
// The same words said again this soon are not said twice.
const kSaidAgainMs = 2000;
// The live region keeps its last few lines.
const kLinesKept = 3;

const kWelcome = {
  keys: 'KORVELIN, a picture show. Any key ends it; drop or choose a photo to see it here.',
  touch: 'KORVELIN, a picture show. A tap shows the controls and how to end it; choose a ' +
    'photo to see it here.',
};

// What the page says when a key has been taken and the show will see it only later: before it
// first looks for a key (in the fade-in), or when it last looked more than a retrace ago (the
// stretch cycle looks between effects). Null when it sees the key at its next retrace.
export function keyTakenText(retracesSinceKeyCheck) {
  if (retracesSinceKeyCheck === null) return 'Ending after the fade-in…';
  if (retracesSinceKeyCheck > 1) return 'Ending when this stretch is over…';
  return null;
}

export function readingMs(text) {
  return Math.max(kShortestMessageMs, kReadingStartMs + kReadingMsPerCharacter * text.length);
}

export class Hint {
  // live: the page's one live region, where each message is said once.
  constructor(element, window, live) {
    this.element = element;
    this.live = live;
    this.said = { text: '', at: -Infinity };
    this.touch = window.matchMedia('(pointer: coarse)').matches;
    this.timer = 0;
    this.topic = null;  // what the line says now: 'welcome', 'click', 'key', or a message's
  }

  welcome() {
    this.show('welcome', this.touch ? kWelcome.touch : kWelcome.keys, kWelcomeMs);
  }

  // After a first click or tap: the next one, within kSecondClickMs, ends the show.
  secondToEnd(pointerType) {
    const again = pointerType === 'touch' ? 'Tap again' : 'Click again';
    this.show('click', `${again} to end the show, or use the controls below.`, kSecondClickMs);
  }

  // A key taken that the show sees later; it stays until the show has taken it.
  keyTaken(text) {
    this.show('key', text, Infinity);
  }

  // A message about `topic`: in sight for its reading time, until the visitor acts when it is
  // about their link or file, and until the next when it says that work is in progress.
  say(topic, text) {
    const lasting = kUntilActed.has(topic) || text.endsWith('…');
    this.show(topic, text, lasting ? Infinity : readingMs(text));
  }

  // Says `text` to a screen reader, once: the same words again right after are not repeated.
  // Each is a line added to the live region, which reads what is added (not what goes), so that
  // two said at once are both read.
  announce(text) {
    const now = performance.now();
    if (text === this.said.text && now - this.said.at < kSaidAgainMs) return;
    this.said = { text, at: now };
    const line = this.live.ownerDocument.createElement('span');
    line.textContent = `${text} `;
    this.live.append(line);
    while (this.live.childElementCount > kLinesKept) this.live.firstElementChild.remove();
  }

  // What the line says about `topic` is no longer true (or topic is null: whatever it says).
  clear(topic = null) {
    if (topic === null || topic === this.topic) this.hide();
  }

  // The visitor acted (a key, a click, a control): the line has served.
  acted() {
    this.hide();
  }

  show(topic, text, ms) {
    clearTimeout(this.timer);
    this.topic = topic;
    this.element.textContent = text;
    this.element.hidden = false;
    this.announce(text);
    if (ms !== Infinity) this.timer = setTimeout(() => this.hide(), ms);
  }

  hide() {
    clearTimeout(this.timer);
    this.topic = null;
    this.element.hidden = true;
  }
}
