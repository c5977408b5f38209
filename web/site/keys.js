// Key presses to BIOS keystrokes: the PC scan code (set 1) of the key in the high byte, the
// character it types in the low byte, as the BIOS keyboard buffer stores them.

// Scan codes run along the rows of a PC keyboard.
const kRows = [
  [0x02, ['Digit1', 'Digit2', 'Digit3', 'Digit4', 'Digit5', 'Digit6', 'Digit7', 'Digit8',
    'Digit9', 'Digit0', 'Minus', 'Equal', 'Backspace', 'Tab']],
  [0x10, [...'QWERTYUIOP'].map((c) => 'Key' + c).concat(['BracketLeft', 'BracketRight', 'Enter'])],
  [0x1e, [...'ASDFGHJKL'].map((c) => 'Key' + c).concat(['Semicolon', 'Quote', 'Backquote'])],
  [0x2b, ['Backslash', ...[...'ZXCVBNM'].map((c) => 'Key' + c), 'Comma', 'Period', 'Slash']],
  [0x3b, ['F1', 'F2', 'F3', 'F4', 'F5', 'F6', 'F7', 'F8', 'F9', 'F10']],
  [0x47, ['Home', 'ArrowUp', 'PageUp']],
  [0x4f, ['End', 'ArrowDown', 'PageDown', 'Insert', 'Delete']],
  [0x57, ['F11', 'F12']],
];
const kSingles = { Escape: 0x01, Space: 0x39, ArrowLeft: 0x4b, ArrowRight: 0x4d, NumpadEnter: 0x1c };

const kScanCodes = new Map(Object.entries(kSingles));
for (const [first, codes] of kRows) codes.forEach((code, i) => kScanCodes.set(code, first + i));

const kControlCharacters = { Enter: 0x0d, Backspace: 0x08, Tab: 0x09, Escape: 0x1b };

// Keys that only change other keys or a lock state; the BIOS stores no keystroke for them.
const kModifierKeys = new Set(['Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'OS', 'Super',
  'Hyper', 'Fn', 'FnLock', 'CapsLock', 'NumLock', 'ScrollLock', 'Symbol', 'SymbolLock']);

// The keystroke a click or a tap stands for: Enter.
export const kClickKeystroke = 0x1c0d;

// 'none', 'fullscreen' (Alt+Enter, as in DOS emulators and the native window) or 'keystroke'.
export function classifyKey(event) {
  if (kModifierKeys.has(event.key)) return 'none';
  if (event.key === 'Enter' && event.altKey) return 'fullscreen';
  return 'keystroke';
}

export function biosKeystroke(event) {
  const scan = kScanCodes.get(event.code) ?? 0;
  let character = kControlCharacters[event.key] ?? 0;
  if (event.key.length === 1) {
    const code = event.key.charCodeAt(0);
    if (code >= 0x20 && code <= 0x7e) character = code;
  }
  return (scan << 8) | character;
}
