// Photos read on the page by korvelin-convert's own code: the page's pair is the native one byte
// for byte (turned upright by their EXIF orientation, the first frame of an animation, CMYK,
// 16-bit, grey and palette PNGs, each fit), the same files refused in the same words; and files
// given together say which of them the page used.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { after, before, test } from 'node:test';
import { deflateSync } from 'node:zlib';
import {
  kLimit, kPaletteBytes, kPictureBytes, kScreenHeight, kScreenWidth, launchBrowser, kWhy, leftOutOf,
  makeFolder, openShow, runConvert, serveSite, waitForState,
} from './support.mjs';

const kCell = 16;
// The stored picture: two cells wide, three tall, each its own colour.
const kCells = ['#e61414', '#14e614', '#1414e6', '#e6e614', '#14e6e6', '#e614e6'];

let server, browser, page;
before(async () => {
  server = await serveSite();
  browser = await launchBrowser();
  page = await openShow(browser, server.url, '?virtual&stop=1');
  await page.selectOption('#fit', 'stretch');
}, kLimit);
after(async () => {
  await page?.close();
  await browser?.close();
  server?.close();
}, kLimit);

// A still 8x8 WebP of one colour, encoded by the browser.
async function stillWebp(colour) {
  const base64 = await page.evaluate(async (colour) => {
    const canvas = new OffscreenCanvas(8, 8);
    const context = canvas.getContext('2d', { alpha: false });
    context.fillStyle = colour;
    context.fillRect(0, 0, 8, 8);
    const bytes = new Uint8Array(await (await canvas.convertToBlob({ type: 'image/webp' }))
      .arrayBuffer());
    return btoa(String.fromCharCode(...bytes));
  }, colour);
  return Buffer.from(base64, 'base64');
}

const littleEndian = (value, bytes) => Buffer.from(Array.from({ length: bytes },
  (_, i) => (value >>> (8 * i)) & 255));
const riffChunk = (type, data) => Buffer.concat([Buffer.from(type, 'latin1'),
  littleEndian(data.length, 4), data, Buffer.alloc(data.length % 2)]);

// The chunks of a still WebP that hold its pixels: no VP8X, no colour profile.
function imageChunks(still) {
  const chunks = [];
  for (let at = 12; at + 8 <= still.length;) {
    const type = still.subarray(at, at + 4).toString('latin1');
    const end = at + 8 + still.readUInt32LE(at + 4);
    if (['ALPH', 'VP8 ', 'VP8L'].includes(type)) chunks.push(still.subarray(at, end + (end % 2)));
    at = end + (end % 2);
  }
  return Buffer.concat(chunks);
}

// Two 8x8 frames, red then blue, each the image of a still WebP inside an ANMF chunk.
async function animatedWebp() {
  const frames = [];
  for (const colour of ['#fa0000', '#0000fa']) {
    const still = await stillWebp(colour);
    const place = Buffer.concat([littleEndian(0, 3), littleEndian(0, 3), littleEndian(7, 3),
      littleEndian(7, 3), littleEndian(100, 3), Buffer.from([0])]);
    frames.push(riffChunk('ANMF', Buffer.concat([place, imageChunks(still)])));
  }
  const canvas = Buffer.concat([Buffer.from([0x02, 0, 0, 0]), littleEndian(7, 3),
    littleEndian(7, 3)]);  // the animation flag, then the canvas's width and height less one
  const body = Buffer.concat([Buffer.from('WEBP', 'latin1'), riffChunk('VP8X', canvas),
    riffChunk('ANIM', Buffer.from([0, 0, 0, 0, 0, 0])), ...frames]);
  return Buffer.concat([Buffer.from('RIFF', 'latin1'), littleEndian(body.length, 4), body]);
}

// The stored picture encoded by the browser.
async function storedCells(type) {
  const base64 = await page.evaluate(async ({ cells, cell, type }) => {
    const canvas = new OffscreenCanvas(2 * cell, 3 * cell);
    const context = canvas.getContext('2d');
    cells.forEach((colour, i) => {
      context.fillStyle = colour;
      context.fillRect((i % 2) * cell, Math.floor(i / 2) * cell, cell, cell);
    });
    const bytes = new Uint8Array(await (await canvas.convertToBlob({ type, quality: 0.95 }))
      .arrayBuffer());
    return btoa(String.fromCharCode(...bytes));
  }, { cells: kCells, cell: kCell, type });
  return Buffer.from(base64, 'base64');
}

const kCrcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const byte of bytes) c = kCrcTable[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

const bigEndian = (value) => Buffer.from([value >>> 24, (value >>> 16) & 255, (value >>> 8) & 255,
  value & 255]);
// A TIFF block with the orientation tag alone, big-endian, as cameras write it.
const tiff = (orientation) => Buffer.from([0x4d, 0x4d, 0, 42, 0, 0, 0, 8, 0, 1,
  0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, orientation, 0, 0, 0, 0, 0, 0]);

function pngChunk(type, data) {
  const body = Buffer.concat([Buffer.from(type, 'latin1'), data]);
  return Buffer.concat([bigEndian(data.length), body, bigEndian(crc32(body))]);
}

// The PNG with an eXIf chunk after its IHDR; the JPEG with an APP1 EXIF segment after its start.
function withExif(bytes, type, orientation) {
  if (type === 'image/png') {
    return Buffer.concat([bytes.subarray(0, 33), pngChunk('eXIf', tiff(orientation)),
      bytes.subarray(33)]);
  }
  const segment = Buffer.concat([Buffer.from('Exif\0\0', 'latin1'), tiff(orientation)]);
  const marker = Buffer.from([0xff, 0xe1, (segment.length + 2) >> 8, (segment.length + 2) & 255]);
  return Buffer.concat([bytes.subarray(0, 2), marker, segment, bytes.subarray(2)]);
}

// One pixel, two images: red, then blue.
const kAnimatedGif = Buffer.from([0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 1, 0, 1, 0, 0x80, 0, 0,
  250, 0, 0, 0, 0, 250, 0x2c, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0,
  0x2c, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x4c, 0x01, 0, 0x3b]);

// Gives the page these files as the chooser does; resolves, once it has used or refused them,
// with its message and the line on the photo it converted.
async function give(files) {
  await page.evaluate(() => (document.getElementById('message').value = ''));
  await page.setInputFiles('#files', files.map(({ name, type, bytes }) =>
    ({ name, mimeType: type, buffer: bytes })));
  await waitForState(page, ['stopped', 'ended']);
  return page.evaluate(() => ({ message: document.getElementById('message').value,
    photo: document.getElementById('photo-status').value }));
}

async function downloads() {
  const bytes = await page.evaluate(async () => Promise.all(['download-pal', 'download-bin'].map(
    async (id) => btoa(String.fromCharCode(...new Uint8Array(
      await (await fetch(document.getElementById(id).href)).arrayBuffer()))))));
  return bytes.map((base64) => Buffer.from(base64, 'base64'));
}

// The 6-bit colour at (x, y) of a converted pair.
const colourAt = ([pal, bin], x, y) => {
  const index = bin[y * kScreenWidth + x];
  return [...pal.subarray(index * 3, index * 3 + 3)];
};

test('photos are turned upright, and animations give their first frame, as natively', {
  ...kLimit, ...leftOutOf({ webkit: kWhy.animatedWebP }),
}, async () => {
  const cases = [
    { name: 'moving.gif', type: 'image/gif', bytes: kAnimatedGif, columns: 1, rows: 1 },
    { name: 'moving.webp', type: 'image/webp', bytes: await animatedWebp(), columns: 1, rows: 1 },
  ];
  for (const [type, extension] of [['image/jpeg', 'jpg'], ['image/png', 'png']]) {
    const stored = await storedCells(type);
    for (let orientation = 1; orientation <= 8; ++orientation) {
      const turned = orientation >= 5;
      const bytes = withExif(stored, type, orientation);
      cases.push({ name: `o${orientation}.${extension}`, type, bytes, columns: turned ? 3 : 2,
        rows: turned ? 2 : 3 });
    }
  }
  for (const { name, type, bytes, columns, rows } of cases) {
    const { photo } = await give([{ name, type, bytes }]);
    assert.equal(photo, `${name} is the picture now; its two files, for DOS:`);
    const shown = await downloads();
    const folder = makeFolder({ [name]: bytes });
    const native = runConvert(folder.folder, ['--fit', 'stretch', name]);
    folder.remove();
    assert.equal(native.exitCode, 0, native.stderr);
    assert.ok(shown[0].equals(native.pal) && shown[1].equals(native.bin),
      `${name}: the page's pair differs from korvelin-convert's`);
    // And upright: each cell where the stored picture turned upright puts it.
    const cellColours = new Set();
    for (let cell = 0; cell < columns * rows; ++cell) {
      const x = Math.floor(((cell % columns) + 0.5) * kScreenWidth / columns);
      const y = Math.floor((Math.floor(cell / columns) + 0.5) * kScreenHeight / rows);
      cellColours.add(colourAt(shown, x, y).join());
    }
    assert.equal(cellColours.size, columns * rows, `${name}: a cell per colour`);
  }
});

// A PNG of the given rows (bytes after each row's filter byte), with more chunks before IDAT.
function png(width, height, depth, colourType, rows, chunks = []) {
  const header = Buffer.concat([bigEndian(width), bigEndian(height),
    Buffer.from([depth, colourType, 0, 0, 0])]);
  const raw = Buffer.concat(rows.map((row) => Buffer.concat([Buffer.from([0]), row])));
  return Buffer.concat([Buffer.from('\x89PNG\r\n\x1a\n', 'latin1'), pngChunk('IHDR', header),
    ...chunks, pngChunk('IDAT', deflateSync(raw)), pngChunk('IEND', Buffer.alloc(0))]);
}

// A 48x32 ramp, each row its own shade: grey 16-bit without gamma, grey 8-bit, and a palette of
// eight colours, the last two partly and wholly transparent.
const rampRows = (bytesFor) => Array.from({ length: 32 }, (_, y) =>
  Buffer.concat(Array.from({ length: 48 }, (_, x) => bytesFor(x, y))));
const kGrey16Png = png(48, 32, 16, 0, rampRows((x, y) => Buffer.from([x * 5, y * 8])));
const kGreyPng = png(48, 32, 8, 0, rampRows((x, y) => Buffer.from([x * 5 + y])));
const kPalettePng = png(48, 32, 8, 3, rampRows((x, y) => Buffer.from([(x + y) % 8])), [
  pngChunk('PLTE', Buffer.from([250, 0, 0, 0, 250, 0, 0, 0, 250, 250, 250, 0, 0, 250, 250,
    250, 0, 250, 200, 200, 200, 90, 60, 30])),
  pngChunk('tRNS', Buffer.from([255, 255, 255, 255, 255, 255, 128, 0]))]);

// A photo-like JPEG from ImageMagick (the tests' setup installs it), in RGB or CMYK.
// A plasma picture from ImageMagick, 400x300 or enlarged to size, in the colour space and format.
function magickPhoto(colourspace, { size = '400x300', format = 'jpeg' } = {}) {
  const made = spawnSync('convert', ['-size', '400x300', 'plasma:fractal', '-seed', '7',
    '-resize', `${size}!`, '-colorspace', colourspace, `${format}:-`], { maxBuffer: 1 << 26 });
  assert.equal(made.status, 0, `ImageMagick's convert: ${made.stderr}`);
  return made.stdout;
}

test('the page\'s pair is korvelin-convert\'s, byte for byte, for each kind of photo and fit', {
  ...kLimit, ...leftOutOf({ webkit: kWhy.animatedWebP }),
}, async () => {
  const photos = [
    { name: 'photo.jpg', type: 'image/jpeg', bytes: magickPhoto('sRGB') },
    { name: 'inks.jpg', type: 'image/jpeg', bytes: magickPhoto('CMYK') },
    // Large enough to be decoded scaled: by a quarter at each fit; the turned one whole for cover
    // and stretch, by a quarter for contain; the still WebP shrunk by libwebp as it decodes.
    { name: 'large.jpg', type: 'image/jpeg', bytes: magickPhoto('sRGB', { size: '2600x1950' }) },
    { name: 'large-inks.jpg', type: 'image/jpeg',
      bytes: magickPhoto('CMYK', { size: '2600x1950' }) },
    { name: 'large-turned.jpg', type: 'image/jpeg',
      bytes: withExif(magickPhoto('sRGB', { size: '3000x1200' }), 'image/jpeg', 6) },
    { name: 'large.webp', type: 'image/webp',
      bytes: magickPhoto('sRGB', { size: '2600x1950', format: 'webp' }) },
    { name: 'deep.png', type: 'image/png', bytes: kGrey16Png },
    { name: 'grey.png', type: 'image/png', bytes: kGreyPng },
    { name: 'palette.png', type: 'image/png', bytes: kPalettePng },
    { name: 'moving.gif', type: 'image/gif', bytes: kAnimatedGif },
    { name: 'moving.webp', type: 'image/webp', bytes: await animatedWebp() },
  ];
  for (const fit of ['cover', 'contain', 'stretch']) {
    await page.selectOption('#fit', fit);
    for (const photo of photos) {
      const { message } = await give([photo]);
      assert.equal(message, '', `${photo.name}, ${fit}`);
      const shown = await downloads();
      const folder = makeFolder({ [photo.name]: photo.bytes });
      const native = runConvert(folder.folder, ['--fit', fit, photo.name]);
      folder.remove();
      assert.equal(native.exitCode, 0, native.stderr);
      assert.ok(shown[0].equals(native.pal) && shown[1].equals(native.bin),
        `${photo.name}, ${fit}: the page's pair differs from korvelin-convert's`);
    }
  }
  await page.selectOption('#fit', 'stretch');
});

// A PNG that claims 20000x20000 pixels (400 megapixels) and holds a few rows of them.
const kHugePng = Buffer.concat([Buffer.from('\x89PNG\r\n\x1a\n', 'latin1'),
  pngChunk('IHDR', Buffer.concat([bigEndian(20000), bigEndian(20000),
    Buffer.from([8, 2, 0, 0, 0])])),
  pngChunk('IDAT', deflateSync(Buffer.alloc(1000))), pngChunk('IEND', Buffer.alloc(0))]);

// A 1x1 BMP, which browsers decode and the converter does not read, named as a JPEG.
const kBmp = Buffer.from([0x42, 0x4d, 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,
  40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 4, 0, 0, 0,
  0x13, 0x0b, 0, 0, 0x13, 0x0b, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 0]);

test('photos the converter refuses are refused on the page in its words', kLimit, async () => {
  const stored = await storedCells('image/jpeg');
  const cases = [
    { name: 'huge.png', type: 'image/png', bytes: kHugePng, reason: /out of range/ },
    { name: 'photo.jpg', type: 'image/jpeg', bytes: kBmp, reason: /not a picture this tool reads/ },
    { name: 'three.jpg', type: 'image/jpeg', bytes: stored.subarray(0, 3),
      reason: /JPEG header is damaged/ },
    { name: 'cut.jpg', type: 'image/jpeg', bytes: stored.subarray(0, stored.length - 20),
      reason: /picture data is damaged or cut short/ },
    { name: 'cut.png', type: 'image/png', bytes: kGreyPng.subarray(0, kGreyPng.length - 40),
      reason: /picture data is damaged or cut short/ },
    { name: 'none.png', type: 'image/png', bytes: png(0, 0, 8, 0, []), reason: /no pixels/ },
    { name: 'moving.gif', type: 'image/gif', bytes: kAnimatedGif.subarray(0, 20),
      reason: /damaged/ },
  ];
  for (const { name, type, bytes, reason } of cases) {
    const folder = makeFolder({ [name]: bytes });
    const native = runConvert(folder.folder, [name]);
    folder.remove();
    assert.equal(native.exitCode, 1, name);
    const nativeWords = native.stderr.trim().replace(/^korvelin-convert: /, '');
    assert.match(nativeWords, reason, name);
    // The converter's reason, after the photo's name, in a visitor's words.
    const why = nativeWords.replace(`cannot read ${name}: `, '').replace('this tool', 'this page');
    assert.equal((await give([{ name, type, bytes }])).message,
      `This photo could not be read: ${name}, ${why}.`, name);
  }
});

test('files given together: the page says which it used and why it left the others', kLimit, async () => {
  const photo = { name: 'photo.png', type: 'image/png', bytes: await storedCells('image/png') };
  const other = { name: 'other.png', type: 'image/png', bytes: photo.bytes };
  const pal = { name: 'KORVELIN.PAL', type: '', bytes: Buffer.alloc(kPaletteBytes) };
  const bin = { name: 'korvelin.bin', type: '', bytes: Buffer.alloc(kPictureBytes) };
  const letter = { name: 'letter.txt', type: 'text/plain', bytes: Buffer.from('a letter') };
  const converted = 'photo.png is the picture now; its two files, for DOS:';
  const cases = [
    [[pal, photo], converted, 'Left out: KORVELIN.PAL (a photo makes both of the show\'s files).'],
    [[photo, other, letter], 'photo.png is the picture now (1 of 2); its two files, for DOS:',
      'Left out: letter.txt (neither a photo nor one of the show\'s files).'],
    [[photo, pal, bin], '', 'Left out: photo.png (KORVELIN.PAL and KORVELIN.BIN were given, and ' +
      'are shown as they are).'],
  ];
  for (const [files, photoLine, message] of cases) {
    const given = files.map((file) => file.name).join(' ');
    assert.deepEqual(await give(files), { message, photo: photoLine }, given);
  }
});
