// Stepping the machine in time. Real time keeps the absolute retrace grid, the module's (the
// window's pacer's arithmetic): each animation frame runs every retrace that has come due since
// the grid's origin and shows the last. Virtual time runs as fast as the machine allows, in slices that leave the page
// responsive, and shows the latest retrace at each animation frame.

// Animation frames further apart than this mean the page was not being animated (a hidden or
// background tab, a stall, a machine too slow for the show): the show paused, and goes on from
// where it is instead of bursting through the retraces it missed, as the native window does.
const kLongestFrameGapMs = 100;
const kVirtualSliceMs = 12;
const kVirtualStride = 32;

export class Player {
  // onFrame(): a new retrace, a state change or the end is to be shown.
  constructor(machine, { virtual, onFrame, onSettled }) {
    this.machine = machine;
    this.virtual = virtual;
    this.onFrame = onFrame;
    this.onSettled = onSettled;
    this.generation = 0;
    this.channel = new MessageChannel();
    this.channel.port1.onmessage = (message) => {
      if (message.data === this.generation) this.runSlice();
    };
  }

  start() {
    ++this.generation;
    this.wasWaiting = false;
    this.lastFrame = -Infinity;  // the first frame starts the grid
    this.shown = null;
    this.slicePending = false;
    this.requestFrame();
    this.resume();
  }

  stop() {
    ++this.generation;
  }

  // After a keystroke, or the next picture's files: virtual time runs on if the show was waiting
  // for them.
  resume() {
    if (this.virtual && !this.slicePending && this.runs()) {
      this.slicePending = true;
      this.channel.port2.postMessage(this.generation);
    }
  }

  get active() {
    const state = this.machine.state;
    return state === 'running' || state === 'waiting' || state === 'holding';
  }

  // The machine steps on: it runs, or holds with what the next turnover brings ready.
  runs() {
    const { machine } = this;
    return machine.state === 'running' || (machine.state === 'holding' && machine.nextReady);
  }

  requestFrame() {
    const generation = this.generation;
    requestAnimationFrame((now) => {
      if (generation === this.generation) this.animationFrame(now);
    });
  }

  animationFrame(now) {
    if (!this.virtual) this.runDue(now);
    this.present();
    if (this.active) {
      this.requestFrame();
    } else {
      this.onSettled();
    }
  }

  // A hidden tab gets no animation frames, so the show pauses; on coming back, and after
  // waiting for a key, the grid starts again from the present retrace rather than catching up.
  runDue(now) {
    const machine = this.machine;
    if (machine.state === 'holding' && machine.nextReady) {
      // The next picture's first retrace begins now, and the grid with it.
      machine.runUntil(machine.retraces + 1);
      this.origin = now - machine.retraceStart(machine.retraces);
      this.lastFrame = now;
      this.wasWaiting = false;
      return;
    }
    if (machine.state === 'waiting' || machine.state === 'holding') {
      this.wasWaiting = true;
      return;
    }
    const paused = this.wasWaiting || now - this.lastFrame > kLongestFrameGapMs;
    this.lastFrame = now;
    if (paused) {
      // The grid starts again with the next retrace due now.
      this.origin = now - machine.retraceStart(machine.retraces + 1);
      this.wasWaiting = false;
    }
    const due = machine.retraceDue(now - this.origin);
    if (due > machine.retraces) machine.runUntil(due);
  }

  runSlice() {
    const machine = this.machine;
    this.slicePending = false;
    const end = performance.now() + kVirtualSliceMs;
    while (this.runs() && performance.now() < end) {
      machine.runUntil(machine.retraces + kVirtualStride);
    }
    this.resume();
  }

  present() {
    const machine = this.machine;
    const key = `${machine.retraces} ${machine.state}`;
    if (key === this.shown) return;
    this.shown = key;
    this.onFrame();
  }
}
