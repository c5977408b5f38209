// What the page shows: the machine's frame on a canvas of the screen's size, enlarged sharp (a whole-number
// nearest-neighbour enlargement that the browser then scales smoothly to the 4:3 box), or the
// text screen in text mode; and full screen.
export class View {
  // screen: the machine's screen size, { width, height }.
  constructor(document, { width, height }) {
    this.document = document;
    this.width = width;
    this.height = height;
    this.screen = document.getElementById('screen');
    this.screen.width = width;
    this.screen.height = height;
    this.screenContext = this.screen.getContext('2d', { alpha: false });
    this.view = document.getElementById('view');
    this.viewContext = this.view.getContext('2d', { alpha: false });
    this.text = document.getElementById('text');
    this.monitor = document.getElementById('monitor');
    this.image = null;
    new ResizeObserver(() => this.fitToBox()).observe(this.monitor);
    this.fitToBox();
  }

  // The prescale: the largest whole-number enlargement that the box still holds, at least 1.
  fitToBox() {
    const box = this.monitor.getBoundingClientRect();
    const ratio = window.devicePixelRatio || 1;
    const width = this.width * Math.max(1, Math.floor((box.width * ratio) / this.width));
    const height = this.height * Math.max(1, Math.floor((box.height * ratio) / this.height));
    if (width !== this.view.width || height !== this.view.height) {
      this.view.width = width;
      this.view.height = height;
      this.enlarge();
    }
  }

  // rgba: the screen's colours, four bytes a pixel, opaque.
  showFrame(rgba) {
    if (this.image === null || this.image.data.buffer !== rgba.buffer ||
        this.image.data.byteOffset !== rgba.byteOffset) {
      this.image = new ImageData(new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, rgba.length),
        this.width, this.height);
    }
    this.screenContext.putImageData(this.image, 0, 0);
    this.enlarge();
  }

  enlarge() {
    this.viewContext.imageSmoothingEnabled = false;
    this.viewContext.drawImage(this.screen, 0, 0, this.view.width, this.view.height);
  }

  // The text screen over the black picture; null hides it.
  showText(text) {
    this.text.hidden = text === null;
    if (text !== null) this.text.textContent = text;
  }

  toggleFullscreen() {
    if (this.document.fullscreenElement) {
      this.document.exitFullscreen().catch(() => {});
    } else {
      this.document.documentElement.requestFullscreen().catch(() => {});
    }
  }
}
