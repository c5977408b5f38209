// "Save for DOS": the ZIP and the 1.44 MB floppy image the page makes, checked with the real
// tools (unzip, fsck.vfat, mtools) and, for the floppy, with DOSBox showing the visitor's
// picture from drive A:; and the floppy writer's edge cases.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath, pathToFileURL } from 'node:url';
import {
  dropDrawnPhoto, kLimit, kPaletteBytes, kPictureBytes, kScreenHeight, kScreenWidth,
  launchBrowser, pageSources, serveSite, siteFile, waitForState,
} from './support.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const { floppyImage, floppyRefusal } = await import(pathToFileURL(join(pageSources,
  'floppy.js')).href);
const kPackageNames = ['KORVELIN.COM', 'KORVELIN.PAL', 'KORVELIN.BIN', 'README.TXT'];
const kDiskBytes = 1474560;
// The data area of a 1.44 MB floppy: 2847 clusters of 512 bytes.
const kDataBytes = 2847 * 512;

let server, browser;
before(async () => {
  server = await serveSite();
  browser = await launchBrowser();
}, kLimit);
after(async () => {
  await browser?.close();
  server?.close();
}, kLimit);

function temporaryFolder() {
  const folder = mkdtempSync(join(tmpdir(), 'korvelin-dos-'));
  return { folder, remove: () => rmSync(folder, { recursive: true, force: true }) };
}

// A tool's run, which must succeed: its standard output as bytes.
function run(tool, args, options = {}) {
  const ran = spawnSync(tool, args, { maxBuffer: 1 << 24, timeout: 120000, ...options });
  if (ran.error) throw new Error(`cannot run ${tool}: ${ran.error.message}`);
  assert.equal(ran.status, 0, `${tool} ${args.join(' ')}: ${ran.stdout}${ran.stderr}`);
  return ran.stdout;
}

// The floppy's root folder as mtools reads it, each file's bytes by name; fsck.vfat finds nothing
// to mend on the way.
function floppyFiles(image) {
  const { folder, remove } = temporaryFolder();
  try {
    const file = join(folder, 'disk.ima');
    writeFileSync(file, image);
    run('fsck.vfat', ['-n', file]);
    const names = run('mdir', ['-b', '-i', file, '::']).toString().trim().split('\n')
      .filter((line) => line).map((line) => line.replace(/^::\//, ''));
    return new Map(names.map((name) => [name, run('mtype', ['-i', file, `::${name}`])]));
  } finally {
    remove();
  }
}

// The ZIP's files by name, in their order, once unzip -t has tested them all; and their dates.
function zipFiles(zip) {
  const { folder, remove } = temporaryFolder();
  try {
    const file = join(folder, 'package.zip');
    writeFileSync(file, zip);
    run('unzip', ['-t', file]);
    const names = run('unzip', ['-Z1', file]).toString().trim().split('\n');
    const dates = run('unzip', ['-Z', '-T', file]).toString().split('\n')
      .filter((line) => /^[-d]/.test(line)).map((line) => line.split(/\s+/)[6]);
    return { files: new Map(names.map((name) => [name, run('unzip', ['-p', file, name])])), dates };
  } finally {
    remove();
  }
}

const bytesOf = (size, seed) => Buffer.from(Array.from({ length: size }, (_, at) =>
  (at * 31 + seed) & 0xff));

test('the floppy image holds files of any size that fits, as DOS tools read them', () => {
  // Sizes at the edges of a cluster, an empty file, and a file that fills the disk to its end.
  const table = [
    ['EMPTY', 0], ['ONE.BIN', 1], ['SECTOR.BIN', 512], ['PAST.BIN', 513], ['A_B-C.$$$', 1535],
  ];
  const used = table.reduce((sum, [, size]) => sum + Math.ceil(size / 512) * 512, 0);
  const files = [...table, ['REST.DAT', kDataBytes - used]]
    .map(([name, size], at) => [name, bytesOf(size, at)]);
  const image = floppyImage(files);
  assert.equal(image.length, kDiskBytes);
  assert.deepEqual([...image.subarray(510, 512)], [0x55, 0xaa]);
  assert.ok(Buffer.from(floppyImage(files)).equals(Buffer.from(image)), 'the same bytes again');
  const read = floppyFiles(image);
  assert.deepEqual([...read.keys()], files.map(([name]) => name));
  for (const [name, bytes] of files) assert.ok(read.get(name).equals(bytes), name);
});

test('the floppy\'s root folder takes 223 files beside its label, and no more', () => {
  const files = Array.from({ length: 223 }, (_, at) => [`F${at}.TXT`, bytesOf(at, at)]);
  const read = floppyFiles(floppyImage(files));
  assert.equal(read.size, 223);
  assert.ok(read.get('F222.TXT').equals(files[222][1]));
  assert.match(floppyRefusal([...files, ['ONE.MOR', bytesOf(1, 0)]]),
    /224 files do not fit/);
});

test('the floppy refuses what DOS cannot hold, in words', () => {
  const one = (name) => [[name, bytesOf(10, 0)]];
  const cases = [
    [one('korvelin.com'), 'KORVELIN', /not a DOS file name/],
    [one('LONGNAME9.TXT'), 'KORVELIN', /not a DOS file name/],
    [one('NAME.TEXT'), 'KORVELIN', /not a DOS file name/],
    [one('TWO.DOTS.X'), 'KORVELIN', /not a DOS file name/],
    [one('A B.TXT'), 'KORVELIN', /not a DOS file name/],
    [one('É.TXT'), 'KORVELIN', /not a DOS file name/],
    [one(''), 'KORVELIN', /not a DOS file name/],
    [[...one('SAME.TXT'), ...one('SAME.TXT')], 'KORVELIN', /given twice/],
    [[['BIG.DAT', Buffer.alloc(kDataBytes + 1)]], 'KORVELIN', /holds 1457664/],
    [[['HALF.DAT', Buffer.alloc(kDataBytes / 2)], ['HALF2.DAT', Buffer.alloc(kDataBytes / 2 + 1)]],
      'KORVELIN', /take 1458176 bytes/],
    [one('OK.TXT'), 'TWELVE_CHARS', /not a volume label/],
    [one('OK.TXT'), 'lower', /not a volume label/],
  ];
  for (const [files, label, reason] of cases) {
    assert.match(floppyRefusal(files, label) ?? 'accepted', reason, files[0][0]);
    assert.throws(() => floppyImage(files, label), reason);
  }
  assert.equal(floppyRefusal(one('OK.TXT'), 'ELEVENCHARS'), null);
});

// A page of the show in a context of its own, in the time zone given; requested() gives the
// paths the site was asked for since it opened (no other page asks meanwhile).
async function openPage(timezoneId = 'UTC', states = ['stopped']) {
  const context = await browser.newContext({ timezoneId, acceptDownloads: true,
    viewport: { width: 960, height: 720 } });
  const page = await context.newPage();
  const from = server.served.length;
  page.requested = () => server.served.slice(from);
  await page.goto(`${server.url}?virtual&stop=400`);
  await waitForState(page, states);
  return { page, close: () => context.close() };
}

// Clicks "Save for DOS", then the offer of `label`: the file saved, by name and bytes.
async function download(page, label) {
  if (!(await page.locator('.dos-offer').first().isVisible())) {
    await page.click('#dos-download');
  }
  const saving = page.waitForEvent('download');
  await page.getByRole('button', { name: label, exact: true }).click();
  const saved = await saving;
  return { name: saved.suggestedFilename(), bytes: readFileSync(await saved.path()) };
}

const withDosLineEnds = (text) => /\r\n/.test(text) && !/[^\r]\n/.test(text);

test('the ZIP has the program, the site\'s picture and the README, fetched only when asked for',
  kLimit, async () => {
    const { page, close } = await openPage();
    const lazy = ['/dos_offers.js', '/KORVELIN.COM', '/README.TXT'];
    assert.deepEqual(page.requested().filter((path) => lazy.includes(path)), []);
    const zip = await download(page, 'ZIP');
    assert.deepEqual(lazy.filter((path) => !page.requested().includes(path)), []);
    assert.equal(zip.name, 'KORVELIN.ZIP');
    const { files, dates } = zipFiles(zip.bytes);
    assert.deepEqual([...files.keys()], kPackageNames);
    for (const name of kPackageNames) assert.ok(files.get(name).equals(siteFile(name)), name);
    assert.ok(withDosLineEnds(files.get('README.TXT').toString()), 'README.TXT ends lines CR LF');
    assert.match(files.get('README.TXT').toString(), /imgmount a KORVELIN\.IMA -t floppy/);
    assert.deepEqual(dates, kPackageNames.map(() => '20270101.000000'));
    // The offers are over the bar, which keeps its height; a second click takes them away.
    const barHeight = () => page.locator('#bar').evaluate((bar) => bar.offsetHeight);
    const withOffers = await barHeight();
    await page.click('#dos-download');
    assert.equal(await page.locator('.dos-offer').count(), 0);
    assert.equal(await barHeight(), withOffers);
    // The same picture in another time zone gives the same bytes.
    const far = await openPage('Pacific/Kiritimati');
    const farZip = await download(far.page, 'ZIP');
    await far.close();
    await close();
    assert.ok(farZip.bytes.equals(zip.bytes), 'the same ZIP in UTC+14');
  });

test('a site without the offers or KORVELIN.COM, or a picture without a file, gives no package',
  kLimit, async () => {
    // offered: whether the two offers come; then a click on ZIP is what fails.
    const cases = [
      { missing: 'dos_offers.js', states: ['stopped'], offered: false,
        says: /The DOS package could not be loaded/ },
      { missing: 'KORVELIN.COM', states: ['stopped'], offered: false,
        says: /The site's KORVELIN\.COM did not load \(404\)/ },
      { missing: 'KORVELIN.BIN', states: ['waiting'], offered: true,
        says: /The picture has no KORVELIN\.BIN/ },
    ];
    for (const { missing, states, offered, says } of cases) {
      server.missing.add(missing);
      const { page, close } = await openPage('UTC', states);
      const downloads = [];
      page.on('download', (saved) => downloads.push(saved.suggestedFilename()));
      await page.click('#dos-download');
      if (offered) await page.getByRole('button', { name: 'ZIP', exact: true }).click();
      await page.waitForFunction((text) => new RegExp(text).test(window.korvelin.message),
        says.source);
      assert.equal(await page.locator('.dos-offer').count(), offered ? 2 : 0, missing);
      await close();
      server.missing.delete(missing);
      assert.deepEqual(downloads, [], missing);
    }
  });

// The 320x200 frames of a DOSBox capture, three bytes a pixel.
function captureFrames(video) {
  const raw = run('ffmpeg', ['-v', 'error', '-i', video, '-f', 'rawvideo', '-pix_fmt', 'rgb24',
    '-'], { maxBuffer: 1 << 30 });
  const bytes = kScreenWidth * kScreenHeight * 3;
  return Array.from({ length: raw.length / bytes }, (_, at) =>
    raw.subarray(at * bytes, (at + 1) * bytes));
}

// Whether the frame is the whole picture, each pixel its palette colour (DOSBox widens the
// DAC's 6 bits to 8).
function showsPicture(frame, pal, bin) {
  for (let at = 0; at < kPictureBytes; ++at) {
    for (let channel = 0; channel < 3; ++channel) {
      if (frame[at * 3 + channel] >> 2 !== pal[bin[at] * 3 + channel]) return false;
    }
  }
  return true;
}

test('the floppy image has the visitor\'s picture, and DOSBox shows it from A:', kLimit,
  async () => {
    const { page, close } = await openPage();
    await dropDrawnPhoto(page, 'photo.png', 640, 400, [['#f00', 0, 0, 320, 400],
      ['#00f', 320, 0, 320, 200], ['#ff0', 320, 200, 320, 200], ['#fff', 300, 180, 40, 40]]);
    await page.locator('#download-bin').waitFor({ state: 'visible' });
    const [pal, bin] = (await page.evaluate(() => Promise.all(['download-pal', 'download-bin']
      .map(async (id) => Array.from(new Uint8Array(await (await fetch(
        document.getElementById(id).href)).arrayBuffer())))))).map((array) => Buffer.from(array));
    const floppy = await download(page, 'Floppy image');
    await close();
    assert.equal(floppy.name, 'KORVELIN.IMA');
    assert.equal(floppy.bytes.length, kDiskBytes);
    const files = floppyFiles(floppy.bytes);
    assert.deepEqual([...files.keys()], kPackageNames);
    assert.equal(pal.length, kPaletteBytes);
    assert.ok(files.get('KORVELIN.PAL').equals(pal) && files.get('KORVELIN.BIN').equals(bin));
    assert.ok(files.get('KORVELIN.COM').equals(siteFile('KORVELIN.COM')));

    // DOSBox as it comes, from the floppy's A:, until the camera path has zoomed out to the
    // whole picture.
    const { folder, remove } = temporaryFolder();
    try {
      writeFileSync(join(folder, 'KORVELIN.IMA'), floppy.bytes);
      const video = run(join(root, 'tests/dos/record_video'), [folder, '3000', '17',
        'imgmount a c:\\KORVELIN.IMA -t floppy', 'a:', 'KORVELIN']).toString().trim();
      const frames = captureFrames(video);
      assert.ok(frames.some((frame) => showsPicture(frame, pal, bin)),
        `none of DOSBox's ${frames.length} frames shows the whole picture`);
    } finally {
      remove();
    }
  });
