// The large line over the picture that the visitor reads: what the show is and what to do (for
// a few seconds, or until the first input), how to end it after a first click or tap, that a
// key was taken and when the show will see it, and the messages that matter (a damaged link, a
// refused photo, a failed recording), each in sight for the time it takes to read it, until the
// visitor acts, or until it stops being true.
const kWelcomeMs = 8000;
export const kSecondClickMs = 5000;
// A message stays this long and this much longer for each of its characters (about 200 words a
// minute), and at least kShortestMessageMs.
const kReadingStartMs = 3000;
const kReadingMsPerCharacter = 70;
const kShortestMessageMs = 6000;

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
  constructor(element, window) {
    this.element = element;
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

  // A message that matters, about `topic`: in sight for its reading time.
  say(topic, text) {
    this.show(topic, text, readingMs(text));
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
    if (ms !== Infinity) this.timer = setTimeout(() => this.hide(), ms);
  }

  hide() {
    clearTimeout(this.timer);
    this.topic = null;
    this.element.hidden = true;
  }
}
