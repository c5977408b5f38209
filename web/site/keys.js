// Key presses to BIOS keystrokes, through the key table: the page names a key by its
// KeyboardEvent.code, found in the table's codes (facts.js), and the machine's module says what
// the press means and gives.
import { kKeyCodes, kKeyMeaningNames } from './facts.js';

// A browser code's index in the key table.
const kIndexOf = new Map(kKeyCodes.map((code, i) => [code, i]).filter(([code]) => code !== ''));

export class Keys {
  constructor(module) {
    this.module = module;
    // A click or a tap stands for Enter.
    this.clickKeystroke = this.keystroke({ code: 'Enter' });
  }

  // The key's index in the table, -1 for one it lacks, and the modifiers as the module takes
  // them: Shift, Ctrl, Alt, Caps Lock, Num Lock and Meta (Cmd). AltGr, which some systems
  // report as Ctrl and Alt, types a character and is no shortcut.
  press(event) {
    const locked = (name) => event.getModifierState?.(name) ?? false;
    const control = event.ctrlKey && !locked('AltGraph');
    return [kIndexOf.get(event.code) ?? -1, event.shiftKey, control, event.altKey,
      locked('CapsLock'), locked('NumLock'), event.metaKey].map(Number);
  }

  // 'nothing' (a modifier alone), 'fullscreen' (Alt+Enter, as in DOS emulators and the native
  // window), 'browser' (a key the browser keeps: the module's rule) or 'keystroke'.
  meaning(event) {
    return kKeyMeaningNames[this.module._korvelin_key_meaning(...this.press(event))];
  }

  // The keystroke as the BIOS stores it: scan code high, character low.
  keystroke(event) {
    return this.module._korvelin_key_keystroke(...this.press(event));
  }
}
