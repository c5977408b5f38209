// A photo into the show's two files, as korvelin-convert makes them: the browser decodes it and
// resizes it to the screen at the converter's proportions (320x200 shown at 4:3, so each pixel
// is 1.2 times as tall as wide), and image-q quantises it to at most 255 colours plus black as
// colour 0, with a palette the DAC's 6 bits can show.
const kWidth = 320;
const kHeight = 200;
const kDisplayAspect = 4 / 3;
const kColours = 255;

// Where the resized picture goes: the part of the source it shows (fractions of each side) and
// the screen rectangle it fills. Mirrors the converter's --fit cover, contain and stretch.
export function placeOnScreen(sourceWidth, sourceHeight, fit) {
  const place = { left: 0, top: 0, right: 1, bottom: 1, x: 0, y: 0, width: kWidth, height: kHeight };
  if (fit === 'stretch') return place;
  const wider = sourceWidth / sourceHeight / kDisplayAspect;
  const scaled = (limit, scale) => Math.min(limit, Math.max(1, Math.round(limit * scale)));
  if (fit === 'cover') {
    if (wider > 1) {
      place.left = (1 - 1 / wider) / 2;
      place.right = 1 - place.left;
    } else {
      place.top = (1 - wider) / 2;
      place.bottom = 1 - place.top;
    }
    return place;
  }
  if (wider > 1) {
    place.height = scaled(kHeight, 1 / wider);
  } else {
    place.width = scaled(kWidth, wider);
  }
  place.x = Math.floor((kWidth - place.width) / 2);
  place.y = Math.floor((kHeight - place.height) / 2);
  return place;
}

// The DAC keeps the top 6 bits of each 8-bit component; the page shows them as round(255v/63).
const toDac = (value) => Math.round((value * 63) / 255);
const fromDac = (value) => Math.round((value * 255) / 63);

function resizedPixels(bitmap, place) {
  const canvas = new OffscreenCanvas(place.width, place.height);
  const context = canvas.getContext('2d', { alpha: false, willReadFrequently: true });
  context.fillStyle = '#000';
  context.fillRect(0, 0, place.width, place.height);
  context.imageSmoothingQuality = 'high';
  context.drawImage(bitmap, place.left * bitmap.width, place.top * bitmap.height,
    (place.right - place.left) * bitmap.width, (place.bottom - place.top) * bitmap.height,
    0, 0, place.width, place.height);
  return context.getImageData(0, 0, place.width, place.height).data;
}

// The quantiser's palette at the DAC's precision, black first, each colour once.
function dacPalette(iq, palette) {
  const result = new iq.utils.Palette();
  const seen = new Set();
  const add = (r, g, b) => {
    const key = (r << 16) | (g << 8) | b;
    if (seen.has(key)) return;
    seen.add(key);
    result.add(iq.utils.Point.createByRGBA(fromDac(r), fromDac(g), fromDac(b), 255));
  };
  add(0, 0, 0);
  for (const point of palette.getPointContainer().getPointArray()) {
    add(toDac(point.r), toDac(point.g), toDac(point.b));
  }
  return result;
}

// Returns { pal: 768 bytes, bin: 64000 bytes }; throws when the browser cannot decode the file.
export async function convertPhoto(file, fit = 'cover') {
  const iq = await import('./image-q.mjs');
  const bitmap = await createImageBitmap(file);
  const place = placeOnScreen(bitmap.width, bitmap.height, fit);
  const pixels = resizedPixels(bitmap, place);
  bitmap.close();
  const image = iq.utils.PointContainer.fromUint8Array(pixels, place.width, place.height);
  const palette = dacPalette(iq, iq.buildPaletteSync([image], {
    colors: kColours, paletteQuantization: 'wuquant',
  }));
  const remapped = iq.applyPaletteSync(image, palette, { imageQuantization: 'floyd-steinberg' });

  const points = palette.getPointContainer().getPointArray();
  const indexOf = new Map(points.map((point, i) => [point.uint32, i]));
  const pal = new Uint8Array(768);
  points.forEach((point, i) => pal.set([toDac(point.r), toDac(point.g), toDac(point.b)], i * 3));
  // The bars around a contained photo stay colour 0, as the stretch effects clear to it.
  const bin = new Uint8Array(kWidth * kHeight);
  const colours = remapped.toUint32Array();
  for (let row = 0; row < place.height; ++row) {
    for (let column = 0; column < place.width; ++column) {
      const index = indexOf.get(colours[row * place.width + column]);
      bin[(place.y + row) * kWidth + place.x + column] = index;
    }
  }
  return { pal, bin };
}
