// A decoded photo into the show's two files, as korvelin-convert makes them: resized onto the
// screen where the placement says, and quantised by image-q to at most 255 colours plus black as
// colour 0, with a palette the DAC's 6 bits can show. Runs in the photo worker.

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

// The quantiser's palette at the DAC's precision, black first, each colour once. The DAC's
// rounding comes from the machine's module as tables.
function dacPalette(iq, palette, { reducedToDac: toDac, expandedDac: fromDac }) {
  const result = new iq.utils.Palette();
  const seen = new Set();
  const add = (r, g, b) => {
    const key = (r << 16) | (g << 8) | b;
    if (seen.has(key)) return;
    seen.add(key);
    result.add(iq.utils.Point.createByRGBA(fromDac[r], fromDac[g], fromDac[b], 255));
  };
  add(0, 0, 0);
  for (const point of palette.getPointContainer().getPointArray()) {
    add(toDac[point.r], toDac[point.g], toDac[point.b]);
  }
  return result;
}

// bitmap: the decoded photo. place: where it goes (from placeOnScreen). screen: the machine's
// photoScreen, { width, height, colours, reducedToDac, expandedDac }.
// Returns { pal: 3 bytes a colour, bin: width x height bytes }.
export async function quantisedPicture(bitmap, place, screen) {
  const iq = await import('./image-q.mjs');
  const pixels = resizedPixels(bitmap, place);
  const image = iq.utils.PointContainer.fromUint8Array(pixels, place.width, place.height);
  const palette = dacPalette(iq, iq.buildPaletteSync([image], {
    colors: screen.colours - 1, paletteQuantization: 'wuquant',
  }), screen);
  const remapped = iq.applyPaletteSync(image, palette, { imageQuantization: 'floyd-steinberg' });

  const points = palette.getPointContainer().getPointArray();
  const indexOf = new Map(points.map((point, i) => [point.uint32, i]));
  const pal = new Uint8Array(3 * screen.colours);
  const toDac = screen.reducedToDac;
  points.forEach((point, i) => pal.set([toDac[point.r], toDac[point.g], toDac[point.b]], i * 3));
  // The bars around a contained photo stay colour 0, as the stretch effects clear to it.
  const bin = new Uint8Array(screen.width * screen.height);
  const colours = remapped.toUint32Array();
  for (let row = 0; row < place.height; ++row) {
    for (let column = 0; column < place.width; ++column) {
      const index = indexOf.get(colours[row * place.width + column]);
      bin[(place.y + row) * screen.width + place.x + column] = index;
    }
  }
  return { pal, bin };
}
