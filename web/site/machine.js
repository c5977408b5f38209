// The emulated PC in WebAssembly, as the page sees it: a show session to begin with its files,
// key schedule and retrace limit, step through retraces, give keystrokes, and read back the
// frame, the state and the console.
import { notLoaded } from './failures.js';

// The folder the emulated DOS drive opens the show's files from, in Emscripten's memory file
// system.
const kDriveFolder = '/show';
export const kRecordBytes = 1 + 64000 + 768;
const kStates = ['running', 'waiting', 'stopped', 'ended'];

export class Machine {
  // onConsole(stream, bytes): stream 1 is standard output, 2 standard error.
  // Throws an Error that says, in plain words, which of the machine's files did not load.
  static async load(onConsole) {
    let createKorvelin;
    try {
      createKorvelin = (await import('./korvelin.js')).default;
    } catch {
      throw await notLoaded('korvelin.js', "the emulated PC's loader");
    }
    let module;
    try {
      module = await createKorvelin({
        onConsole: (stream, pointer, length) =>
          onConsole(stream, module.HEAPU8.slice(pointer, pointer + length)),
      });
    } catch {
      throw await notLoaded('korvelin.wasm', 'the emulated PC');
    }
    module.FS.mkdir(kDriveFolder);
    return new Machine(module);
  }

  constructor(module) {
    this.module = module;
    // Milliseconds per retrace as the emulated VGA keeps them: 1000 / 70.086.
    this.retraceMs = 1e6 / module._korvelin_retraces_per_kilosecond();
  }

  // files: a Map of file name to bytes, the whole drive. stop: the retrace limit, or null.
  // keys: the retraces at which scheduled keystrokes arrive.
  begin({ files, stop, keys }) {
    const { FS } = this.module;
    for (const name of FS.readdir(kDriveFolder)) {
      if (name !== '.' && name !== '..') FS.unlink(`${kDriveFolder}/${name}`);
    }
    for (const [name, bytes] of files) FS.writeFile(`${kDriveFolder}/${name}`, bytes);
    const keyList = this.module._malloc(Math.max(1, keys.length) * 8);
    this.module.HEAPF64.set(keys, keyList / 8);
    this.module._korvelin_begin(stop ?? -1, keyList, keys.length);
    this.module._free(keyList);
  }

  // Runs the show until retrace `retrace` has begun, or it stops, waits for a key or ends.
  runUntil(retrace) {
    this.module._korvelin_run_until(retrace);
  }

  get state() {
    return kStates[this.module._korvelin_state()];
  }
  get retraces() {
    return this.module._korvelin_retraces();
  }
  get exitCode() {
    return this.module._korvelin_exit_code();
  }
  get textMode() {
    return this.module._korvelin_text_mode() !== 0;
  }

  // False when the BIOS keyboard buffer is full and the keystroke is lost.
  pushKey(keystroke) {
    return this.module._korvelin_push_key(keystroke) !== 0;
  }

  // The frame as --capture records it: mode, screen, DAC; a copy.
  record() {
    const pointer = this.module._korvelin_record();
    return this.module.HEAPU8.slice(pointer, pointer + kRecordBytes);
  }

  // The frame's 320x200 colours, four bytes a pixel, in the machine's memory until the next step.
  colours() {
    const pointer = this.module._korvelin_colours();
    return this.module.HEAPU8.subarray(pointer, pointer + 320 * 200 * 4);
  }
}
