// Which press after the end starts the show again: a deliberate one. A visitor who presses keys
// to end the show, perhaps once a second, must not start it over, so a press is taken only once
// the closing text has been in sight a while, not soon after a press that was refused, and not
// on the beat of the presses before it.

// The closing text is in sight this long before a press is taken.
export const kClosingShownMs = 2000;
// A press this soon after one that was refused belongs to it.
const kQuietAfterRefusedMs = 1000;
// Presses at most this far apart, each gap within kBeatTolerance of the one before, are a series.
const kLongestBeatMs = 3000;
const kBeatTolerance = 0.25;

export class DeliberatePress {
  constructor() {
    this.endedAt = -Infinity;  // no end yet: Play, before the first show, waits for nothing
    this.refusedAt = -Infinity;
    this.last = [];  // the two latest presses, oldest first
  }

  // The show ended (the closing text is in sight) at `time`.
  ended(time) {
    this.endedAt = time;
  }

  // A press at `time` that is not for Play again (a key that ended the show, a click): it sets the
  // beat.
  note(time) {
    this.last = [this.last[1], time];
  }

  // A press for Play again at `time`; `held` when its key was held down since before the end or
  // repeats. Returns whether Play again takes it.
  press(time, { held = false } = {}) {
    const [before, previous] = this.last;
    const gap = time - (previous ?? -Infinity);
    const beat = previous === undefined || before === undefined ? null : previous - before;
    const onBeat = beat !== null && gap <= kLongestBeatMs &&
      Math.abs(gap - beat) <= kBeatTolerance * beat;
    const takes = !held && !onBeat && time - this.endedAt >= kClosingShownMs &&
      time - this.refusedAt >= kQuietAfterRefusedMs;
    this.note(time);
    if (!takes) this.refusedAt = time;
    return takes;
  }
}
