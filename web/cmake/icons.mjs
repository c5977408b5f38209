// The icons of an installed page, drawn from the page's own icon (web/site/icon.svg): its black
// square and its coloured bands, at each size as a PNG of a few palette colours, a few hundred
// bytes where the sample picture drawn small took 42 KiB.
//   node icons.mjs icon.svg site-folder
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { deflateSync } from 'node:zlib';

const kSizes = [192, 512];

// The bands of the icon: each <path> a rectangle M0 Yh32vHH0z across its 32 units, over the
// black <rect> of the whole square. Any other shape is refused, rather than drawn wrongly.
function bands(svg) {
  if (!/viewBox="0 0 32 32"/.test(svg) || !/<rect width="32" height="32"\/>/.test(svg)) {
    throw new Error('the icon is not a black 32x32 square');
  }
  const paths = [...svg.matchAll(/<path [^>]*\/>/g)].map(([path]) => {
    const band = path.match(/^<path fill="#([0-9a-f]{3})" d="M0 (\d+)h32v(\d+)H0z"\/>$/);
    if (!band) throw new Error(`a shape the icon's drawing does not know: ${path}`);
    const [r, g, b] = [...band[1]].map((digit) => parseInt(digit, 16) * 17);
    return { colour: [r, g, b], top: Number(band[2]), height: Number(band[3]) };
  });
  if (paths.length === 0) throw new Error('the icon has no bands');
  return paths;
}

const kCrc = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes) {
  let c = 0xffffffff;
  for (const byte of bytes) c = kCrc[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, 'latin1');
  const tail = Buffer.alloc(4);
  tail.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, tail]);
}

// A size x size palette PNG: colour 0 black, then one a band; a band covers the rows whose
// centres lie inside it.
function png(size, icon) {
  const rows = Buffer.alloc(size * (size + 1));
  for (let y = 0; y < size; ++y) {
    const unit = ((y + 0.5) * 32) / size;
    const band = icon.findIndex(({ top, height }) => unit >= top && unit < top + height);
    rows.fill(band + 1, y * (size + 1) + 1, (y + 1) * (size + 1));
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header.set([8, 3, 0, 0, 0], 8);
  const palette = Buffer.from([0, 0, 0, ...icon.flatMap(({ colour }) => colour)]);
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', header),
    chunk('PLTE', palette), chunk('IDAT', deflateSync(rows, { level: 9 })),
    chunk('IEND', Buffer.alloc(0))]);
}

const [svgFile, site] = process.argv.slice(2);
if (site === undefined) throw new Error('usage: node icons.mjs icon.svg site-folder');
const icon = bands(readFileSync(svgFile, 'utf8'));
for (const size of kSizes) writeFileSync(join(site, `icon-${size}.png`), png(size, icon));
