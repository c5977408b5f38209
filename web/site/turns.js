// Several pictures shown in turn, as the native program shows them. Which picture comes next,
// one that cannot be read named and skipped for its turn, and the machine holding at the
// turnover until the next is made are the module's: the C++ rule the native program follows
// (session/picture_turns.h). Here is only what is the browser's: the pictures' files, made in
// the photo worker one at a time when the rule asks for them and kept, and the words on the page.
export class PictureTurns {
  // pictures: [{ name, files, ... }], files a Map of the drive's files, or null until made by
  // make(picture), which resolves to that Map or throws an Error that says why the picture cannot
  // be shown. skipped(text) says so; changed() is called when the picture that shows changes,
  // given() when files have been given to the machine.
  constructor(pictures,
    { make, skipped = () => {}, changed = () => {}, given = () => {}, signal = undefined }) {
    this.pictures = pictures;
    Object.assign(this, { make, skipped, changed, given, signal });
    this.machine = null;
    this.index = 0;
    this.making = false;
  }

  get count() {
    return this.pictures.length;
  }
  get present() {
    return this.pictures[this.index];
  }

  // A session on machine begins with the first picture, whose files are made.
  begin(machine) {
    this.machine = machine;
    this.index = 0;
    this.turnovers = 0;
    if (this.count > 1) machine.showInTurn(this.count);
    this.work();
    this.changed();
  }

  // At each frame: after a turnover the present picture is the one the rule gave, and the search
  // for the next has begun. True when the picture changed.
  frame() {
    const machine = this.machine;
    if (machine === null || machine.turnovers === this.turnovers) return false;
    this.turnovers = machine.turnovers;
    this.index = machine.pictureIndex;
    this.work();
    this.changed();
    return true;
  }

  // Does what the rule asks, at once where the files are made (or known not to be) and otherwise
  // in the photo worker, and then goes on.
  work() {
    const machine = this.machine;
    while (machine !== null && !this.making && !this.signal?.aborted) {
      const task = machine.turnsTask;
      if (task === 'list') {
        machine.listed();
      } else if (task === 'make') {
        const picture = this.pictures[machine.wanted];
        if (picture.files !== null) {
          machine.made(picture.files);
          this.given();
        } else if (picture.failure !== undefined) {
          if (machine.failed(picture.failure)) this.skipped(`Skipped: ${picture.failure}`);
        } else {
          this.makeFiles(picture);
        }
      } else {
        return;
      }
    }
  }

  // A picture's files made once: a photo that cannot be read now never can, as its bytes stay.
  async makeFiles(picture) {
    this.making = true;
    try {
      picture.files = await this.make(picture);
    } catch (error) {
      if (!this.signal?.aborted) picture.failure = error.message;
    } finally {
      this.making = false;
    }
    if (!this.signal?.aborted) this.work();
  }
}
