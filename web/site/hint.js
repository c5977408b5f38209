// The line over the picture that says what the show is and what to do. It goes after a few
// seconds, or at the first input; a first click or tap brings it back to say how to end.
const kWelcomeMs = 8000;
export const kSecondClickMs = 5000;

const kWelcome = {
  keys: 'KORVELIN, a picture show. Any key ends it; drop or choose a photo to see it here.',
  touch: 'KORVELIN, a picture show. A tap shows the controls and how to end it; choose a ' +
    'photo to see it here.',
};

export class Hint {
  constructor(element, window) {
    this.element = element;
    this.touch = window.matchMedia('(pointer: coarse)').matches;
    this.timer = 0;
  }

  welcome() {
    this.show(this.touch ? kWelcome.touch : kWelcome.keys, kWelcomeMs);
  }

  // After a first click or tap: the next one, within kSecondClickMs, ends the show.
  secondToEnd(pointerType) {
    const again = pointerType === 'touch' ? 'Tap again' : 'Click again';
    this.show(`${again} to end the show, or use the controls below.`, kSecondClickMs);
  }

  show(text, ms) {
    clearTimeout(this.timer);
    this.element.textContent = text;
    this.element.hidden = false;
    this.timer = setTimeout(() => this.hide(), ms);
  }

  hide() {
    clearTimeout(this.timer);
    this.element.hidden = true;
  }
}
