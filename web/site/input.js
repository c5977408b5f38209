// The user's input: key presses (each one keystroke, but for modifier keys alone and Alt+Enter,
// which toggles full screen), clicks and taps on the picture (a first one shows the controls and
// how to end; a second one soon after is a keystroke; a double-click toggles full screen), and
// files dropped on the page or chosen. Tab moves through the controls, a control with the focus
// takes the keys typed, and Escape there gives the keys back to the show; Escape in full screen
// leaves full screen.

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
    const action = keys.meaning(event);
    if (action === 'nothing' || event.repeat) return;
    // Browser shortcuts (Ctrl or Cmd with a key) keep working; they are keystrokes too.
    if (!event.ctrlKey && !event.metaKey) event.preventDefault();
    if (action === 'fullscreen') toggleFullscreen();
    else keystroke(keys.keystroke(event));
  });
}

// firstClick(pointerType) is called for a click that did not end the show; a click within
// secondClickMs after it is a keystroke.
export function listenForClicks(stage, keys,
  { keystroke, toggleFullscreen, firstClick, secondClickMs }) {
  let clickTimer = 0;
  let armedUntil = -Infinity;
  let pointerType = 'mouse';
  stage.addEventListener('pointerdown', (event) => (pointerType = event.pointerType));
  stage.addEventListener('click', () => {
    clearTimeout(clickTimer);
    clickTimer = setTimeout(() => {
      const now = performance.now();
      if (now < armedUntil) {
        armedUntil = -Infinity;
        keystroke(keys.clickKeystroke);
      } else if (firstClick(pointerType)) {
        armedUntil = now + secondClickMs;
      }
    }, kDoubleClickMs);
  });
  stage.addEventListener('dblclick', () => {
    clearTimeout(clickTimer);
    toggleFullscreen();
  });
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
