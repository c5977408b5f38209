// The page's controls around the show: the bar, which hides while the show plays and the pointer
// rests (a control with the focus keeps it in sight); End while it plays and Play again after;
// the corner that says how a photo's conversion goes and offers its two files until the next
// picture, which leaves the picture with the bar (a few seconds after it has something new to
// say) and comes back with it; and the focus, which a control used with the pointer gives back
// to the show. The bar's height is kept in --bar-height, where the picture leaves it room.
import { kPairNames } from './facts.js';

const kBarIdleMs = 3000;
const kPhotoNewsMs = 6000;

export class Controls {
  // isPlaying(): whether the show is playing, so that the bar may hide; announce(text) says the
  // corner's words in the page's live region.
  constructor(document, isPlaying, announce = () => {}) {
    this.document = document;
    this.announce = announce;
    this.element = (id) => document.getElementById(id);
    this.bar = this.element('bar');
    this.box = this.element('photo');
    this.isPlaying = isPlaying;
    this.idleTimer = 0;
    this.converting = false;
    new ResizeObserver(() => document.documentElement.style.setProperty('--bar-height',
      `${this.bar.offsetHeight}px`)).observe(this.bar);
    document.addEventListener('pointermove', () => this.showBar());
    this.bar.addEventListener('focusin', () => this.showBar());
    this.element('show-bar').addEventListener('click', () => this.showBar());
    releaseFocusAfterPointer(document, this.element('fit'));
  }

  showBar(ms = kBarIdleMs) {
    this.bar.classList.remove('idle');
    this.box.classList.remove('idle');
    clearTimeout(this.idleTimer);
    this.idleTimer = setTimeout(() => {
      if (!this.isPlaying()) return;
      this.bar.classList.add('idle');
      // While a photo converts its corner says so.
      this.box.classList.toggle('idle', !this.converting);
    }, ms);
  }

  // Play or Play again, pressed from the keyboard, gives the keys back to the show, as before the
  // end: any key ends it, and Tab starts again from the first control.
  playing() {
    const again = this.element('again');
    if (this.document.activeElement === again) again.blur();
    again.hidden = true;
    again.textContent = 'Play again';
    this.element('end').hidden = false;
  }

  // After the end, Enter or Space plays again; before the start (for a visitor who asks for less
  // motion) they play.
  settled(label = 'Play again') {
    this.element('end').hidden = true;
    this.element('again').textContent = label;
    this.element('again').hidden = false;
    this.element('again').focus();
    this.showBar();
  }

  // The photo's state: converting, converted, or why it could not be used; null takes the words
  // away. converted: the two files to offer, null to offer none, or left out to keep those on
  // offer, which belong to the picture still shown.
  // converting: the words say that a photo converts.
  photo(text, converted = undefined, { converting = false } = {}) {
    if (converted !== undefined) this.offer(converted);
    this.converting = converting;
    this.element('photo-status').value = text ?? '';
    if (text) this.announce(text);
    this.box.hidden = text === null && this.element('download-bin').hidden;
    if (!this.box.hidden) this.showBar(kPhotoNewsMs);
  }

  offer(converted) {
    const [palName, binName] = kPairNames;
    const files = [['download-pal', palName, converted?.pal],
      ['download-bin', binName, converted?.bin]];
    for (const [id, name, bytes] of files) {
      const link = this.element(id);
      link.download = name;
      link.textContent = name;
      if (link.href) URL.revokeObjectURL(link.href);
      link.hidden = !bytes;
      if (bytes) link.href = URL.createObjectURL(new Blob([bytes]));
      else link.removeAttribute('href');
    }
  }
}

// A control used with the pointer gives the focus back, so that keys go to the show; one reached
// with the keyboard keeps it, and takes the keys typed.
function releaseFocusAfterPointer(document, fit) {
  for (const button of document.querySelectorAll('button')) {
    button.addEventListener('click', (event) => event.detail > 0 && button.blur());
  }
  let pointed = false;
  fit.addEventListener('pointerdown', () => (pointed = true));
  fit.addEventListener('keydown', () => (pointed = false));
  fit.addEventListener('change', () => pointed && fit.blur());
}
