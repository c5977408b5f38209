// What the page shows: the machine's picture, painted in the machine by the window's own painter
// at the canvas's size in device pixels and put on the canvas 1:1, only the rows that changed and
// only when they did (or, where the browser has a real graphics card, drawn there by a shader
// from the frame's indices and colours, only when they changed); the text screen in text mode;
// and full screen.
import { kScreenHeight, kScreenWidth } from './facts.js';
import { GlPainter } from './gl_painter.js';

export class View {
  // machine: a Machine. onProblem(text): the picture cannot be drawn at the canvas's size.
  // anyRenderer: a shader even on a software renderer (for tests).
  constructor(document, machine, onProblem, { anyRenderer = false } = {}) {
    this.document = document;
    this.machine = machine;
    this.onProblem = onProblem;
    this.canvas = document.getElementById('view');
    this.gl = GlPainter.create(this.canvas, { anyRenderer });
    this.context = this.gl ? null : this.canvas.getContext('2d', { alpha: false });
    this.text = document.getElementById('text');
    this.image = null;
    this.whole = true;  // the canvas holds nothing of ours yet
    this.draws = 0;  // pictures put on the canvas, for the benchmark
    const box = this.canvas.getBoundingClientRect();
    const ratio = window.devicePixelRatio || 1;
    this.resize(Math.round(box.width * ratio), Math.round(box.height * ratio));
    // A canvas whose pixels the browser dropped (to save memory, or a lost graphics card) comes
    // back blank.
    const restored = () => {
      if (this.gl) this.gl = GlPainter.create(this.canvas, { anyRenderer }) ?? this.gl;
      this.whole = true;
      this.showFrame();
    };
    this.canvas.addEventListener('contextrestored', restored);
    this.canvas.addEventListener('webglcontextlost', (event) => event.preventDefault());
    this.canvas.addEventListener('webglcontextrestored', restored);
    const observer = new ResizeObserver(([entry]) => this.resized(entry));
    try {
      observer.observe(this.canvas, { box: 'device-pixel-content-box' });
    } catch {
      observer.observe(this.canvas);
    }
  }

  // The browser's own count of device pixels is exact where the box's edges fall between them;
  // where it disagrees with the CSS size times the ratio (as under an emulated ratio), the
  // product holds.
  resized(entry) {
    const ratio = window.devicePixelRatio || 1;
    let width = Math.round(entry.contentRect.width * ratio);
    let height = Math.round(entry.contentRect.height * ratio);
    const device = entry.devicePixelContentBoxSize?.[0];
    if (device && Math.abs(device.inlineSize - width) <= 1 && Math.abs(device.blockSize - height) <= 1) {
      width = device.inlineSize;
      height = device.blockSize;
    }
    this.resize(width, height);
  }

  // A new size clears the canvas: it is drawn again at once, since a show that waits or has
  // ended brings no new frame.
  resize(width, height) {
    width = Math.max(1, width);
    height = Math.max(1, height);
    if (width === this.canvas.width && height === this.canvas.height) return;
    this.canvas.width = width;
    this.canvas.height = height;
    this.whole = true;
    this.showFrame();
  }

  // Puts on the canvas what changed in the machine's picture since the last call; nothing when
  // nothing did.
  showFrame() {
    if (this.gl) {
      this.drawOnGpu();
      return;
    }
    const { width, height } = this.canvas;
    const changed = this.machine.paint(width, height, this.whole);
    if (changed === undefined) {
      this.onProblem(`The picture cannot be drawn at ${width}×${height} pixels; ` +
        'a smaller window may work.');
      return;
    }
    this.whole = false;
    if (changed === null) return;
    // The pixels move when the machine's memory grows or the size changes.
    const pixels = this.machine.pixels(width, height);
    const image = this.image;
    if (image === null || image.data.buffer !== pixels.buffer ||
        image.data.byteOffset !== pixels.byteOffset || image.width !== width ||
        image.height !== height) {
      this.image = new ImageData(pixels, width, height);
    }
    this.context.putImageData(this.image, 0, 0, changed.x, changed.y, changed.width,
      changed.height);
    ++this.draws;
  }

  drawOnGpu() {
    // A lost context (the graphics card reset) draws nothing until the browser restores it.
    if (this.gl.lost) return;
    const frame = this.machine.shaderFrame(this.whole);
    if (frame === null) return;
    const screen = { width: kScreenWidth, height: kScreenHeight };
    // Smaller than the canvas only past the card's largest drawing size.
    const { width, height } = this.gl.size;
    this.gl.draw(frame, screen, this.machine.place(width, height), width, height);
    this.whole = false;
    ++this.draws;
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
