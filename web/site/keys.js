// Key presses to BIOS keystrokes, through the key table in the machine's module: the page
// names a key by its KeyboardEvent.code and the module says what the press means and gives.

export class Keys {
  constructor(module) {
    this.module = module;
    this.indexOf = new Map();
    for (let i = 0; i < module._korvelin_key_count(); ++i) {
      const length = module._korvelin_key_code_length(i);
      const code = module.UTF8ToString(module._korvelin_key_code(i), length);
      if (length > 0) this.indexOf.set(code, i);
    }
    this.meaningNames = [];
    for (let i = 0; i < module._korvelin_key_meaning_count(); ++i) {
      this.meaningNames.push(module.UTF8ToString(module._korvelin_key_meaning_name(i)));
    }
    // A click or a tap stands for Enter.
    this.clickKeystroke = this.keystroke({ code: 'Enter' });
  }

  // The key's index in the table, -1 for one it lacks, and the modifiers as the module takes
  // them: Shift, Ctrl, Alt, Caps Lock and Num Lock.
  press(event) {
    const locked = (name) => event.getModifierState?.(name) ?? false;
    return [this.indexOf.get(event.code) ?? -1, event.shiftKey, event.ctrlKey, event.altKey,
      locked('CapsLock'), locked('NumLock')].map(Number);
  }

  // 'nothing' (a modifier alone), 'fullscreen' (Alt+Enter, as in DOS emulators and the native
  // window) or 'keystroke'.
  meaning(event) {
    return this.meaningNames[this.module._korvelin_key_meaning(...this.press(event))];
  }

  // The keystroke as the BIOS stores it: scan code high, character low.
  keystroke(event) {
    return this.module._korvelin_key_keystroke(...this.press(event));
  }
}
