// The user's input: key presses (each one keystroke, but for modifier keys alone and Alt+Enter,
// which toggles full screen), a click or a tap on the picture (one keystroke; a double-click
// toggles full screen instead), and files dropped on the page or chosen.
// A click waits this long for a second one, which makes it a double-click.
const kDoubleClickMs = 300;

// keys: the machine's Keys, which say what a press means and gives.
export function listenForKeys(document, keys, { keystroke, toggleFullscreen }) {
  document.addEventListener('keydown', (event) => {
    const action = keys.meaning(event);
    if (action === 'nothing' || event.repeat || event.target.tagName === 'SELECT') return;
    // Browser shortcuts (Ctrl or Cmd with a key) keep working; they are keystrokes too.
    if (!event.ctrlKey && !event.metaKey) event.preventDefault();
    if (action === 'fullscreen') toggleFullscreen();
    else keystroke(keys.keystroke(event));
  });
}

export function listenForClicks(stage, keys, { keystroke, toggleFullscreen }) {
  let clickTimer = 0;
  stage.addEventListener('click', () => {
    clearTimeout(clickTimer);
    clickTimer = setTimeout(() => keystroke(keys.clickKeystroke), kDoubleClickMs);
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
  });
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
