// The page in virtual time against the native program: for each key schedule, the records at
// chosen retraces and the end (retraces, exit code, standard output and error) equal what the
// native program's --capture and output give, byte for byte, and the canvas shows each record
// as the window's painter draws it.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import {
  canvasPicture, kLimit, launchBrowser, kWhy, leftOutOf, makeFolder, openShow, pageRecord, pageResult,
  pictureErrors, runNative, serveSite, siteFile, waitForState,
} from './support.mjs';

// A key in the opening sequence, before start-up and in the stretch cycle, and none (stopped
// by the retrace limit). `at`: retraces whose records are compared.
const kSchedules = [
  { name: 'a key in the opening sequence', keys: [600], stop: null, at: [1, 300, 700] },
  { name: 'a key before start-up', keys: [0], stop: null, at: [252, 400] },
  { name: 'a key in the stretch cycle', keys: [1044], stop: null, at: [1040, 1300] },
  { name: 'no key, stopped by the limit', keys: [], stop: 1500, at: [1200, 1500] },
];

let server, browser, show;
before(async () => {
  server = await serveSite();
  browser = await launchBrowser();
  show = makeFolder({ 'KORVELIN.PAL': siteFile('KORVELIN.PAL'), 'KORVELIN.BIN': siteFile('KORVELIN.BIN') });
}, kLimit);
after(async () => {
  await browser?.close();
  server?.close();
  show?.remove();
}, kLimit);

const query = (keys, stop) =>
  '?virtual' + (keys.length ? `&keys=${keys.join(',')}` : '') + (stop === null ? '' : `&stop=${stop}`);

for (const schedule of kSchedules) {
  describe(schedule.name, () => {
    let native;
    before(() => {
      native = runNative(show.folder, schedule);
    }, kLimit);

    test('ends as the native program does', kLimit, async () => {
      const page = await openShow(browser, server.url, query(schedule.keys, schedule.stop));
      const result = await pageResult(page);
      await page.close();
      assert.equal(result.state, schedule.stop === null ? 'ended' : 'stopped');
      assert.equal(result.retraces, native.retraces);
      assert.equal(result.exitCode, native.exitCode);
      assert.equal(result.stdout, native.stdout);
      // The native program adds its own line when the limit stops it; the show wrote nothing.
      if (schedule.stop === null) assert.equal(result.stderr, native.stderr);
    });

    test('stops on each chosen retrace with its record and picture', {
      ...kLimit, ...leftOutOf({ webkit: kWhy.readBack }),
    }, async () => {
      for (const retrace of schedule.at) {
        const page = await openShow(browser, server.url, query(schedule.keys, retrace));
        const result = await pageResult(page);
        const record = await pageRecord(page);
        const picture = await canvasPicture(page);
        const box = await viewBox(page);
        await page.close();
        assert.equal(result.state, 'stopped', `retrace ${retrace}`);
        assert.equal(result.retraces, retrace);
        assert.equal(result.exitCode, 3);
        assert.ok(record.equals(native.record(retrace)), `record of retrace ${retrace}`);
        // The canvas fills its box (the 960x720 page above the bar), one canvas pixel a device
        // pixel.
        assertFillsBox(picture, box, `retrace ${retrace}`);
        assert.ok(box[0] >= 880 && box[1] >= 660, `${box}`);
        assert.equal(pictureErrors(picture, record), 0, `canvas at retrace ${retrace}`);
      }
    });
  });
}

// The canvas's box in device pixels, as fractions.
const viewBox = (page, ratio = 1) => page.evaluate((scale) => {
  const box = document.getElementById('view').getBoundingClientRect();
  return [box.width * scale, box.height * scale];
}, ratio);
// A canvas has its box's device pixels: those the browser counts where a side's edges fall
// between them, within one of the CSS size times the ratio.
function assertFillsBox(picture, box, name = '') {
  assert.ok(Math.abs(picture.width - box[0]) <= 1 && Math.abs(picture.height - box[1]) <= 1,
    `${name}: ${picture.width}x${picture.height} in a box of ${box}`);
}

test('the canvas has its box\'s device pixels and is drawn again when the box changes', {
  ...kLimit, ...leftOutOf({ webkit: 'WebDriver sets no device pixel ratio' }),
}, async () => {
  // A 4:3 box whose sides are not whole CSS pixels, 1.5 device pixels each; then a wider window.
  const page = await browser.newPage({ viewport: { width: 640, height: 400 }, deviceScaleFactor: 1.5 });
  await page.goto(server.url + '?virtual&stop=700');
  await waitForState(page, ['stopped']);
  const record = await pageRecord(page);
  const first = await canvasPicture(page);
  const firstBox = await viewBox(page, 1.5);
  await page.setViewportSize({ width: 1000, height: 500 });
  await page.waitForFunction((width) => document.getElementById('view').width !== width,
    first.width);
  const second = await canvasPicture(page);
  const secondBox = await viewBox(page, 1.5);
  await page.close();
  assertFillsBox(first, firstBox);
  assert.equal(pictureErrors(first, record), 0);
  // The stopped show brings no new frame: the new size is drawn at once.
  assertFillsBox(second, secondBox);
  assert.ok(second.width > first.width);
  assert.equal(pictureErrors(second, record), 0);
});

// The shader states the painter's sampling again in GLSL, so its picture is checked against the
// module's own painter at the same canvas sizes: whole enlargements, a smooth scale up and down,
// odd sides, wide and tall boxes, a fractional device pixel ratio.
const kShaderSizes = [
  { viewport: { width: 1000, height: 750 }, ratio: 1 },
  { viewport: { width: 640, height: 480 }, ratio: 1 },
  { viewport: { width: 333, height: 271 }, ratio: 1 },
  { viewport: { width: 1280, height: 600 }, ratio: 1 },
  { viewport: { width: 500, height: 900 }, ratio: 1 },
  { viewport: { width: 801, height: 601 }, ratio: 1.5 },
  { viewport: { width: 1920, height: 1080 }, ratio: 2 },
];

test('where the page draws with a shader, it draws each size as the module\'s painter does', {
  ...kLimit, ...leftOutOf({
    firefox: 'headless Firefox here gives the page no WebGL 2 context',
    webkit: kWhy.initScript,
  }),
}, async () => {
  for (const { viewport, ratio } of kShaderSizes) {
    const name = `${viewport.width}x${viewport.height} at ${ratio}`;
    // This machine's Chromium has only a software renderer, which the page leaves alone unless
    // told otherwise.
    const page = await browser.newPage({ viewport, deviceScaleFactor: ratio });
    await page.addInitScript(() => { window.korvelinAnyRenderer = true; });
    await page.goto(server.url + '?virtual&stop=1300');
    await waitForState(page, ['stopped']);
    const compared = await page.evaluate(async () => {
      const view = document.getElementById('view');
      const onGpu = !view.getContext('2d');
      const { width, height } = view;
      const copy = document.createElement('canvas');
      copy.width = width;
      copy.height = height;
      const context = copy.getContext('2d');
      context.drawImage(view, 0, 0);
      const drawn = context.getImageData(0, 0, width, height).data;
      // The same show on a machine of the test's own, painted by the module at the canvas's size.
      const machine = await window.korvelin.newMachine();
      const file = async (name) => new Uint8Array(await (await fetch(name)).arrayBuffer());
      machine.begin({ files: new Map([['KORVELIN.PAL', await file('KORVELIN.PAL')],
        ['KORVELIN.BIN', await file('KORVELIN.BIN')]]), stop: 1300, keys: [] });
      machine.runUntil(1e9);
      if (machine.paint(width, height, true) === undefined) return { onGpu, width, height };
      const painted = machine.pixels(width, height);
      let differing = 0, largest = 0;
      for (let i = 0; i < drawn.length; i += 4) {
        let worst = 0;
        for (let c = 0; c < 3; ++c) worst = Math.max(worst, Math.abs(drawn[i + c] - painted[i + c]));
        differing += worst > 0 ? 1 : 0;
        largest = Math.max(largest, worst);
      }
      return { onGpu, width, height, painted: true, differing, largest };
    });
    await page.close();
    assert.ok(compared.onGpu, `${name}: drawn with WebGL`);
    assert.ok(compared.painted, `${name}: the module paints ${compared.width}x${compared.height}`);
    // The same taps and weights: a tap one pixel off differs by a colour step at every edge of
    // the picture; floats and the painter's integers may round a blend apart by one.
    console.log(`${name}: ${compared.width}x${compared.height}, ${compared.differing} differ`);
    assert.ok(compared.largest <= 1, `${name}: ${compared.width}x${compared.height} differs by ` +
      `up to ${compared.largest}`);
  }
});

test('the module paints what changed, nothing when nothing did, and refuses sizes it cannot', kLimit, async () => {
  const page = await openShow(browser, server.url, '?virtual&stop=1');
  const paints = await page.evaluate(async () => {
    const machine = await window.korvelin.newMachine();
    const file = async (name) => new Uint8Array(await (await fetch(name)).arrayBuffer());
    const files = new Map([['KORVELIN.PAL', await file('KORVELIN.PAL')],
      ['KORVELIN.BIN', await file('KORVELIN.BIN')]]);
    machine.begin({ files, stop: null, keys: [] });
    machine.runUntil(300);
    const first = machine.paint(960, 720, false);
    const again = machine.paint(960, 720, false);
    machine.runUntil(301);  // the camera path moves the whole picture
    const moved = machine.paint(960, 720, false);
    const cleared = machine.paint(960, 720, true);
    const resized = machine.paint(1000, 720, false);
    const refused = [[0, 720], [960, 0], [9000, 720]].map(([w, h]) => machine.paint(w, h, false));
    return { first, again, moved, cleared, resized, refused };
  });
  await page.close();
  // The first paint and a cleared canvas: all of it, borders too.
  assert.deepEqual(paints.first, { x: 0, y: 0, width: 960, height: 720 });
  assert.equal(paints.again, null);
  assert.deepEqual(paints.moved, { x: 0, y: 0, width: 960, height: 720 });
  assert.deepEqual(paints.cleared, { x: 0, y: 0, width: 960, height: 720 });
  assert.deepEqual(paints.resized, { x: 0, y: 0, width: 1000, height: 720 });
  assert.deepEqual(paints.refused, [undefined, undefined, undefined]);
});

test('bad address parameters are refused with a message', kLimit, async () => {
  const cases = [
    ['?virtual&keys=12,x', /whole numbers of retraces/],
    ['?stop=-1', /whole numbers of retraces/],
    ['?keys=1e3', /whole numbers of retraces/],
    // As the native program refuses a headless run that nothing would end.
    ['?virtual', /^\?virtual needs keys=N or stop=N to end/],
  ];
  for (const [bad, expected] of cases) {
    const page = await openShow(browser, server.url, bad);
    const result = await pageResult(page);
    const message = await page.locator('#message').textContent();
    await page.close();
    assert.equal(result.exitCode, 2, bad);
    assert.match(message, expected, bad);
  }
});
