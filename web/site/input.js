// The user's input: key presses (each one keystroke, but for modifier keys alone, the keys the
// browser keeps for itself, and Alt+Enter, which toggles full screen), clicks and taps on the
// picture (a first one shows the controls and how to end; a second one soon after is a
// keystroke; a double-click toggles full screen), and files dropped on the page or chosen. Tab
// moves through the controls, a control with the focus takes the keys typed, and Escape there
// gives the keys back to the show; Escape in full screen leaves full screen. After the end, Play
// again takes only a deliberate press.
import { DeliberatePress } from './deliberate.js';

// A click waits this long for a second one, which makes it a double-click.
const kDoubleClickMs = 300;
// An Escape this soon after full screen was left is the one that left it.
const kEscapeAfterFullscreenMs = 250;

// keys: the machine's Keys, which say what a press means and gives.
export function listenForKeys(document, keys, { keystroke, toggleFullscreen, leaveFullscreen }) {
  // A browser that leaves full screen on Escape itself may still hand the page the key after.
  let leftFullscreenAt = -Infinity;
  document.addEventListener('fullscreenchange', () => {
    if (!document.fullscreenElement) leftFullscreenAt = performance.now();
  });
  document.addEventListener('keydown', (event) => {
    const leaving = performance.now() - leftFullscreenAt < kEscapeAfterFullscreenMs;
    if (event.key === 'Escape' && (document.fullscreenElement || leaving)) {
      leaveFullscreen();
      return;
    }
    const onControl = event.target !== document.body && event.target !== document.documentElement;
    // Escape on a control gives the keys back to the show.
    if (onControl && event.key === 'Escape') event.target.blur();
    if (event.key === 'Tab' || onControl) return;
    // The browser's own keys (the module's rule) keep their action and are no keystroke.
    const action = keys.meaning(event);
    if (action === 'nothing' || action === 'browser' || event.repeat) return;
    event.preventDefault();
    if (action === 'fullscreen') toggleFullscreen();
    else keystroke(keys.keystroke(event));
  });
}

// firstClick(pointerType) is called for a click that did not end the show, at once; a click on
// the picture within secondClickMs after it is a keystroke, once kDoubleClickMs has shown that it
// is not half of a double-click. Returns disarm(), which makes the next click a first one again
// (any use of a control calls it). A double-click toggles full screen and disarms; where there
// is none (a phone's browser without the Fullscreen API) it is one first click.
export function listenForClicks(stage, keys,
  { keystroke, toggleFullscreen, canToggleFullscreen, firstClick, secondClickMs }) {
  let clickTimer = 0;
  let armedUntil = -Infinity;
  let firstAt = -Infinity;
  let pointerType = 'mouse';
  const disarm = () => {
    clearTimeout(clickTimer);
    armedUntil = -Infinity;
  };
  stage.addEventListener('pointerdown', (event) => (pointerType = event.pointerType));
  stage.addEventListener('click', () => {
    const now = performance.now();
    if (now >= armedUntil) {
      if (firstClick(pointerType)) [armedUntil, firstAt] = [now + secondClickMs, now];
      return;
    }
    // The second half of a double-click is no second click.
    if (now - firstAt < kDoubleClickMs) return;
    clearTimeout(clickTimer);
    clickTimer = setTimeout(() => {
      disarm();
      keystroke(keys.clickKeystroke);
    }, kDoubleClickMs);
  });
  stage.addEventListener('dblclick', () => {
    if (!canToggleFullscreen()) return;
    disarm();
    toggleFullscreen();
  });
  return disarm;
}

// Every use of a control, in the elements given: a click, a change, a key typed on one (but
// Tab and Shift, which only move the focus).
export function listenForControls(elements, onUse) {
  const use = (event) => {
    if (event.type !== 'keydown' || (event.key !== 'Tab' && event.key !== 'Shift')) onUse();
  };
  for (const element of elements) {
    for (const type of ['click', 'change', 'keydown']) {
      element.addEventListener(type, use, { capture: true });
    }
  }
}

// Keeps `button` (Play again) from a press that is not meant for it (the rule is
// DeliberatePress's); ended() says that the show has just ended and the button has the focus.
export function guardPlayAgain(document, button) {
  const held = new Set();
  let heldAtEnd = new Set();
  const refused = new Set();  // keys whose press was not taken, until they are let go
  const rule = new DeliberatePress();
  document.addEventListener('keyup', (event) => {
    held.delete(event.code);
    heldAtEnd.delete(event.code);
  }, { capture: true });
  document.defaultView.addEventListener('blur', () => held.clear());
  const refuse = (event) => {
    event.preventDefault();
    event.stopPropagation();
  };
  // A button takes Enter as it goes down and Space as it comes up.
  document.addEventListener('keydown', (event) => {
    const now = performance.now();
    const forButton = event.target === button && (event.key === 'Enter' || event.key === ' ');
    if (!forButton) {
      if (!event.repeat) rule.note(now);
    } else if (!rule.press(now, { held: event.repeat || heldAtEnd.has(event.code) })) {
      refused.add(event.code);
      refuse(event);
    }
    held.add(event.code);
  }, { capture: true });
  document.addEventListener('keyup', (event) => {
    if (!refused.delete(event.code) || event.target !== button) return;
    refuse(event);
  }, { capture: true });
  document.addEventListener('pointerdown', (event) => {
    if (event.target !== button) rule.note(performance.now());
  }, { capture: true });
  document.addEventListener('click', (event) => {
    // A click from the keyboard (Enter or Space) was judged as its key went down.
    if (event.target === button && event.detail > 0 && !rule.press(performance.now())) {
      refuse(event);
    }
  }, { capture: true });
  return {
    ended() {
      heldAtEnd = new Set(held);
      rule.ended(performance.now());
    },
  };
}

// onFiles(fileList) for files dropped anywhere on the page or chosen with the chooser.
export function listenForFiles(document, chooser, onFiles) {
  chooser.addEventListener('change', () => {
    if (chooser.files.length > 0) onFiles(chooser.files);
    chooser.value = '';
    // The new picture's show takes the keys.
    chooser.blur();
  });
  chooser.addEventListener('cancel', () => chooser.blur());
  const dragging = (on) => document.body.classList.toggle('dragging', on);
  document.addEventListener('dragover', (event) => {
    event.preventDefault();
    dragging(true);
  });
  document.addEventListener('dragleave', () => dragging(false));
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    dragging(false);
    if (event.dataTransfer.files.length > 0) onFiles(event.dataTransfer.files);
  });
}
