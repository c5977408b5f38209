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
  // them: Shift, Ctrl, Alt, Caps Lock, Num Lock and Meta (Cmd). AltGr, which some systems
  // report as Ctrl and Alt, types a character and is no shortcut.
  press(event) {
    const locked = (name) => event.getModifierState?.(name) ?? false;
    const control = event.ctrlKey && !locked('AltGraph');
    return [this.indexOf.get(event.code) ?? -1, event.shiftKey, control, event.altKey,
      locked('CapsLock'), locked('NumLock'), event.metaKey].map(Number);
  }

  // 'nothing' (a modifier alone), 'fullscreen' (Alt+Enter, as in DOS emulators and the native
  // window), 'browser' (a key the browser keeps: the module's rule) or 'keystroke'.
  meaning(event) {
    return this.meaningNames[this.module._korvelin_key_meaning(...this.press(event))];
  }

  // The keystroke as the BIOS stores it: scan code high, character low.
  keystroke(event) {
    return this.module._korvelin_key_keystroke(...this.press(event));
  }
}
