// Several pictures shown in turn, as the native program shows them: the machine ends each
// picture's show after its turns and holds until the next picture's files are given, which
// happens as soon as they are made. Photos are converted one after another in the photo worker
// while the show plays; one that cannot be read is skipped, and with none other left the
// present picture is given again.
export class PictureTurns {
  // pictures: [{ name, files, ... }], files a Map of the drive's files, or null until made by
  // make(picture), which resolves to that Map or throws an Error that says why the picture cannot
  // be shown. skipped(text) says so; changed() is called when the count or the index changes,
  // given() when the next picture's files have been given to the machine.
  constructor(pictures,
    { make, skipped = () => {}, changed = () => {}, given = () => {}, signal = undefined }) {
    this.pictures = pictures;
    Object.assign(this, { make, skipped, changed, given, signal });
    this.machine = null;
    this.index = 0;
  }

  get count() {
    return this.pictures.length;
  }
  get present() {
    return this.pictures[this.index];
  }

  // A session on machine begins with the first picture.
  begin(machine) {
    this.machine = machine;
    this.index = 0;
    this.next = null;
    this.turnovers = 0;
    this.inTurn = this.count > 1;
    if (this.inTurn) machine.showInTurn();
    this.give();
    this.changed();
  }

  // At each frame: after a turnover the picture given is the present one, and the next is due.
  // True when the picture changed.
  frame() {
    const machine = this.machine;
    if (machine === null || machine.turnovers === this.turnovers) return false;
    this.turnovers = machine.turnovers;
    this.index = this.next;
    this.next = null;
    this.give();
    this.changed();
    return true;
  }

  // The next picture's files, given once they are made.
  give() {
    if (!this.inTurn || this.next !== null) return;
    const next = (this.index + 1) % this.count;
    const { files } = this.pictures[next];
    if (files === null) return;
    this.next = next;
    this.machine.giveNext(files);
    this.given();
  }

  // Makes the files of each picture that has none yet, in order, one at a time. Returns when all
  // are made or skipped, or when signal aborts (newer pictures were chosen).
  async makeAll() {
    for (let at = 0; at < this.pictures.length;) {
      const picture = this.pictures[at];
      if (picture.files !== null) {
        ++at;
        continue;
      }
      try {
        picture.files = await this.make(picture);
        if (this.signal?.aborted) return;
        ++at;
      } catch (error) {
        if (this.signal?.aborted) return;
        // Files are made in order and only made ones are shown or given, so all of those come
        // before this one and keep their places.
        this.pictures.splice(at, 1);
        this.skipped(`Skipped: ${error.message}`);
        this.changed();
      }
      this.give();
    }
  }
}
