// The emulated PC in WebAssembly, as the page sees it: a show session to begin with its files,
// key schedule and retrace limit, step through retraces, give keystrokes, and read back the
// frame, the state and the console.
import { kPaletteColours, kPictureBytes, kRecordBytes, kStateNames } from './facts.js';
import { fetchEarly } from './early.js';
import { notLoaded } from './failures.js';
import { Keys } from './keys.js';
import createKorvelin from './korvelin.js';
import { addFiles, withBytes } from './module_memory.js';

// Fetched as the page opens (index.html's first script), and its bytes handed to the loader.
const kModuleFile = 'korvelin.wasm';

export class Machine {
  // onConsole(stream, bytes): stream 1 is standard output, 2 standard error.
  // Throws an Error that says, in plain words, which of the machine's files did not load.
  static async load(onConsole) {
    let module;
    try {
      // An answer other than the module (a 404's page) fails as the loader compiles it.
      module = await createKorvelin({
        wasmBinary: await (await fetchEarly(kModuleFile)).arrayBuffer(),
        onConsole: (stream, pointer, length) =>
          onConsole(stream, module.HEAPU8.slice(pointer, pointer + length)),
      });
    } catch {
      throw await notLoaded(kModuleFile, 'the emulated PC');
    }
    return new Machine(module);
  }

  constructor(module) {
    this.module = module;
    this.keys = new Keys(module);
  }

  // A count as the native program reads one (decimal digits only), within what a double holds
  // exactly; -1 when the text is not one.
  count(text) {
    const bytes = new TextEncoder().encode(text);
    return withBytes(this.module, '_korvelin_allocate', '_korvelin_release', bytes,
      (pointer) => this.module._korvelin_count(pointer, bytes.length));
  }

  // files: a Map of file name to bytes, the whole drive. stop: the retrace limit, or null.
  // keys: the retraces at which scheduled keystrokes arrive.
  begin({ files, stop, keys }) {
    const { module } = this;
    const keyBytes = new Uint8Array(new Float64Array(keys).buffer);
    withBytes(module, '_korvelin_allocate', '_korvelin_release', keyBytes,
      (keyList) => module._korvelin_begin(stop ?? -1, keyList, keys.length));
    addFiles(module, '_korvelin_allocate', '_korvelin_release', '_korvelin_add_file', files);
  }

  // Several pictures in turn, count of them, the first showing: each picture's show ends after
  // its turns (the C++'s count) and the next one's begins with the files the C++ rule chose;
  // until they are made the machine holds (the state 'holding'). turnsTask is what the rule
  // asks of the page: 'list' its pictures (listed), 'make' the files of picture `wanted` (made
  // or failed), or null.
  showInTurn(count) {
    this.module._korvelin_show_in_turn(count);
  }
  get turnsTask() {
    return [null, 'list', 'make'][this.module._korvelin_turns_task()];
  }
  get wanted() {
    return this.module._korvelin_turns_wanted();
  }
  listed() {
    this.module._korvelin_turns_listed();
  }
  made(files) {
    const { module } = this;
    addFiles(module, '_korvelin_allocate', '_korvelin_release', '_korvelin_add_next_file', files);
    module._korvelin_turns_made();
  }
  // Why the wanted picture cannot be made; true when the page is to say so (once for as long as
  // it fails).
  failed(reason) {
    const bytes = new TextEncoder().encode(`${reason}\0`);
    return withBytes(this.module, '_korvelin_allocate', '_korvelin_release', bytes,
      (pointer) => this.module._korvelin_turns_failed(pointer)) !== 0;
  }
  // What the next turnover brings is ready: it goes on when it comes.
  get nextReady() {
    return this.module._korvelin_next_ready() !== 0;
  }
  // The picture that shows, from 0.
  get pictureIndex() {
    return this.module._korvelin_picture_index();
  }
  // Turnovers so far in this session, and the retrace before the present picture's first.
  get turnovers() {
    return this.module._korvelin_turnovers();
  }
  get pictureStart() {
    return this.module._korvelin_picture_start();
  }

  // The retrace grid as the window's pacer keeps it: when retrace k begins, in milliseconds from
  // retrace 0; and the last retrace that has begun `elapsed` milliseconds after retrace 0.
  retraceStart(k) {
    return this.module._korvelin_retrace_start(k);
  }
  retraceDue(elapsed) {
    return this.module._korvelin_retrace_due(elapsed);
  }

  // Runs the show until retrace `retrace` has begun, or it stops, waits for a key, holds for
  // the next picture or ends.
  runUntil(retrace) {
    this.module._korvelin_run_until(retrace);
  }

  get state() {
    return kStateNames[this.module._korvelin_state()];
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

  // Keystrokes in the BIOS buffer that the show has not taken yet.
  get keysWaiting() {
    return this.module._korvelin_keys_waiting();
  }
  // Retraces since the show last looked for a key, null before it first did.
  get retracesSinceKeyCheck() {
    const since = this.module._korvelin_retraces_since_key_check();
    return since < 0 ? null : since;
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

  // Draws what the page shows at width x height device pixels in the machine's memory: the part
  // that changed since the last paint as { x, y, width, height }, null when nothing did, or
  // undefined when that size cannot be drawn. whole: draw all of it (the canvas was cleared).
  paint(width, height, whole) {
    const result = this.module._korvelin_paint(width, height, whole ? 1 : 0);
    if (result < 0) return undefined;
    if (result === 0) return null;
    const [x, y, w, h] = this.module.HEAP32.subarray(this.module._korvelin_changed() / 4).slice(0, 4);
    return { x, y, width: w, height: h };
  }

  // The painted pixels, four bytes each, as a view of the machine's memory: valid until its next
  // paint or step, which may move that memory.
  pixels(width, height) {
    const pointer = this.module._korvelin_pixels();
    return new Uint8ClampedArray(this.module.HEAPU8.buffer, pointer, width * height * 4);
  }

  // For a shader: the frame the page shows as its colour indices and its kPaletteColours
  // colours (four bytes each), views of the machine's memory valid until its next step; null
  // when it is the frame handed over last, unless whole is set.
  shaderFrame(whole) {
    if (this.module._korvelin_shader_frame(whole ? 1 : 0) === 0) return null;
    const { HEAPU8 } = this.module;
    const indices = this.module._korvelin_shader_indices();
    const colours = this.module._korvelin_shader_colours();
    return { indices: HEAPU8.subarray(indices, indices + kPictureBytes),
      colours: HEAPU8.subarray(colours, colours + 4 * kPaletteColours) };
  }

  // Where the picture goes on a canvas of width x height, as the painter places it.
  place(width, height) {
    const at = this.module._korvelin_place(width, height) / 4;
    const [x, y, w, h, prescaleX, prescaleY] = this.module.HEAP32.subarray(at, at + 6);
    return { x, y, width: w, height: h, prescaleX, prescaleY };
  }
}
