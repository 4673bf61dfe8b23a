// The whole game in Debian's chromium with touch emulation on a 720 x 1280 page: the title's sound switch,
// the selection, dressing and dragging the pet, two fingers at once, a pen stroke and a saved photo on the
// share scene, the game's back button, the hanger that keeps a look, Escape and the browser's Back; then a
// reload, which keeps the sound setting, the album and the kept look, the album scene on that photo, and the
// photo opened again from the album. Taps are in world units, as in tests/scripts/plays.
'use strict';

const assert = require('node:assert/strict');
const {test, before, after} = require('node:test');
const h = require('./harness');

let server;
let browser;
let page;

before(async () => {
  server = await h.serve(h.distDir());
  browser = await h.launch();
  page = await h.openPage(browser);
  await page.goto(server.url, {waitUntil: 'load'});
});

after(async () => {
  if (page) console.log(page.consoleLines.filter((l) => /page:|loader:|audio:|storage:|error/i.test(l)).join('\n'));
  if (browser) await browser.close();
  if (server) await server.close();
});

async function settingsText() {
  return page.evaluate(() => {
    try {
      return new TextDecoder().decode(window.mirthvale.fs.readFile('/data/settings.xml'));
    } catch (error) {
      return '';
    }
  });
}

async function changesFrame(action) {
  const before = await h.canvasPixels(page);
  await action();
  await h.frames(page, 30);
  const afterwards = await h.canvasPixels(page);
  return before.hash !== afterwards.hash;
}

const scene = () => page.evaluate(() => window.mirthvale.scene);

test('the title starts with its music asked for and the sound switch turns it off', async () => {
  await h.waitForScene(page, 'HomeScene');
  assert.ok(await page.evaluate(() => window.mirthvale.firstFrameMs) > 0);
  // The music waits for the first touch, as browsers want.
  assert.equal(await page.evaluate(() => window.mirthvale.audio.music && window.mirthvale.audio.music.path),
               '/assets/Sounds/menu.mp3');
  await h.tap(page, 65, 97);
  // The title's buttons wait half a second after each press (at least a second of frames here).
  await h.frames(page, 60);
  assert.equal(await page.evaluate(() => window.mirthvale.audio.context !== null), true);
  assert.equal(await page.evaluate(() => window.mirthvale.audio.music), null);
  await page.evaluate(() => window.mirthvale.settled());
  assert.match(await settingsText(), /sound/);
});

test('play leads to the selection and a model to the dress scene', async () => {
  await h.tap(page, 320, 533);
  await h.waitForScene(page, 'SelectScene');
  await h.frames(page, 60);
  await h.tap(page, 320, 250);
  await h.waitForScene(page, 'DressScene');
  await h.frames(page, 120);
});

test('picking clothes and dragging the pet change the picture', async () => {
  assert.ok(await changesFrame(() => h.tap(page, 96, 252)), 'the hair bar opens');
  assert.ok(await changesFrame(() => h.tap(page, 375, 424)), 'a hair style is put on');
  await h.frames(page, 60);
  // The pets are on the bar's second page.
  await h.tap(page, 567, 1067);
  await h.frames(page, 60);
  await h.tap(page, 308, 252);
  await h.frames(page, 20);
  assert.ok(await changesFrame(() => h.tap(page, 215, 424)), 'the pet is placed');
  await h.frames(page, 90);
  assert.ok(await changesFrame(() => h.drag(page, [473, 417], [150, 650])), 'the pet follows the finger');
});

test('two fingers at once: the pet follows the first while the second lands elsewhere', async () => {
  // The second finger on the wall between the window and the hanger button, away from every control.
  await h.touch(page, 'touchStart', [{id: 1, x: 150, y: 650}, {id: 2, x: 600, y: 880}]);
  await h.frames(page, 2);
  for (let i = 1; i <= 8; ++i) {
    await h.touch(page, 'touchMove', [{id: 1, x: 150 + 20 * i, y: 650 - 10 * i}, {id: 2, x: 600, y: 880}]);
    await h.frames(page, 1);
  }
  await h.touch(page, 'touchEnd', []);
  await h.frames(page, 30);
  assert.equal(await scene(), 'DressScene');
  const errors = page.consoleLines.filter((l) => l.startsWith('pageerror'));
  assert.deepEqual(errors, []);
});

test('the share scene takes a pen stroke and saves the photo into the album', async () => {
  await h.tap(page, 567, 1067);
  await h.frames(page, 90);
  await h.tap(page, 567, 1067);
  await h.waitForScene(page, 'ShareScene');
  await h.frames(page, 60);
  await h.tap(page, 320, 87);
  await h.frames(page, 30);
  await h.tap(page, 64, 188);
  await h.frames(page, 30);
  assert.ok(await changesFrame(() => h.drag(page, [60, 1010], [300, 1050], 20)), 'the pencil draws');
  assert.deepEqual(await page.evaluate(() => window.mirthvale.album()), []);
  await h.tap(page, 565, 914);
  await h.frames(page, 60);
  await page.evaluate(() => window.mirthvale.settled());
  const album = await page.evaluate(() => window.mirthvale.album());
  assert.equal(album.length, 1);
  assert.equal(await page.evaluate(() => document.getElementById('photo-offer').hidden), false);
  const bytes = await page.evaluate((p) => Array.from(window.mirthvale.fs.readFile(p).slice(0, 3)), album[0]);
  assert.deepEqual(bytes, [0xff, 0xd8, 0xff], 'the photo is a JPEG');
  const recipe = await page.evaluate((p) => Array.from(window.mirthvale.fs.readFile(`${p}.recipe`).slice(0, 8)), album[0]);
  assert.equal(String.fromCharCode(...recipe), 'MVRECIPE', 'the recipe is kept beside the photo');
});

async function keptLooks() {
  return page.evaluate(() => {
    try {
      const bytes = window.mirthvale.fs.readFile('/data/looks.sqlite');
      return (new TextDecoder('latin1').decode(bytes).match(/look\/1;m=\d/g) || []).length;
    } catch (error) {
      return -1;
    }
  });
}

test('the game\'s back button leaves the share scene, the hanger keeps the look and Escape asks whether to ' +
     'leave the dress scene', async () => {
  await h.frames(page, 180);
  await h.tap(page, 565, 1062);
  await h.waitForScene(page, 'DressScene');
  await h.frames(page, 60);
  assert.equal(await keptLooks(), -1, 'no shelf before a look is kept');
  await h.tap(page, 570, 723);
  await h.frames(page, 60);
  assert.equal(await keptLooks(), 1, 'the look is kept in the browser\'s storage');
  assert.ok(await changesFrame(() => page.keyboard.press('Escape')), 'the question shows');
  assert.equal(await scene(), 'DressScene');
});

test('a reload keeps the sound setting, the album and the kept look', async () => {
  await page.evaluate(() => window.mirthvale.settled());
  await page.reload({waitUntil: 'load'});
  await h.waitForScene(page, 'HomeScene');
  const album = await page.evaluate(() => window.mirthvale.album());
  assert.equal(album.length, 1);
  assert.ok(await page.evaluate((p) => window.mirthvale.fs.analyzePath(`${p}.recipe`).exists, album[0]),
            'the recipe is kept with the photo');
  assert.equal(await keptLooks(), 1, 'the kept look stays');
  assert.equal(await page.evaluate(() => window.mirthvale.audio.music), null, 'the music stays off');
});

test('the album shows the photo kept in the browser\'s storage and keeps its thumbnail there', async () => {
  await h.frames(page, 60);
  await h.tap(page, 320, 99);
  await h.waitForScene(page, 'AlbumScene');
  await h.frames(page, 60);
  await page.evaluate(() => window.mirthvale.settled());
  const thumbnails = await page.evaluate(
      () => window.mirthvale.fs.readdir('/data/thumbnails').filter((name) => name.endsWith('.jpg')));
  assert.equal(thumbnails.length, 1, 'one thumbnail made and kept');
  assert.ok(await changesFrame(() => h.tap(page, 114, 833)), 'the photo opens big');
  await page.keyboard.press('Escape');
  await h.frames(page, 30);
  await page.keyboard.press('Escape');
  await h.waitForScene(page, 'HomeScene');
  await h.frames(page, 60);
});

test('a photo kept in the browser opens again from the album and saves the same pixels', async () => {
  await h.tap(page, 320, 99);
  await h.waitForScene(page, 'AlbumScene');
  await h.frames(page, 60);
  await h.tap(page, 114, 833);
  await h.frames(page, 60);
  await h.tap(page, 560, 83);
  await h.waitForScene(page, 'ShareScene');
  await h.frames(page, 90);
  await h.tap(page, 565, 914);
  await h.frames(page, 60);
  await page.evaluate(() => window.mirthvale.settled());
  const album = await page.evaluate(() => window.mirthvale.album());
  assert.equal(album.length, 2, 'saving makes a new photo');
  const [first, again] = await page.evaluate((paths) => paths.map((p) => Array.from(window.mirthvale.fs.readFile(p))), album);
  assert.deepEqual(again, first, 'the reopened photo has the pixels of the old one');
  assert.ok(await page.evaluate((p) => window.mirthvale.fs.analyzePath(`${p}.recipe`).exists, album[1]));
  // Back to the album's big photo, the album, the title.
  for (const wanted of ['AlbumScene', 'AlbumScene', 'HomeScene']) {
    await h.frames(page, 60);
    await page.keyboard.press('Escape');
    await h.waitForScene(page, wanted);
  }
  await h.frames(page, 30);
});

test('the browser\'s Back is the game\'s Back and the page stays', async () => {
  await h.tap(page, 320, 533);
  await h.waitForScene(page, 'SelectScene');
  await h.frames(page, 60);
  const address = page.url();
  await page.evaluate(() => history.back());
  await h.waitForScene(page, 'HomeScene');
  assert.equal(page.url(), address);
  await h.frames(page, 30);
  await page.evaluate(() => history.back());
  await h.frames(page, 60);
  assert.equal(page.url(), address, 'a second Back stays too');
  // It asks whether to quit; "no" keeps playing.
  await h.tap(page, 420, 472);
  await h.frames(page, 30);
});

test('turning the tablet letterboxes the same picture, and touches still land on it', async () => {
  await page.setViewport({width: 1280, height: 720, deviceScaleFactor: 1, hasTouch: true, isMobile: true});
  await h.frames(page, 10);
  const [left, top, width, height] = await page.evaluate(() => {
    const r = document.getElementById('game').getBoundingClientRect();
    return [r.left, r.top, r.width, r.height];
  });
  // The 720 x 1280 surface scaled by 720 / 1280 and centred.
  assert.ok(Math.abs(height - 720) < 1 && Math.abs(top) < 1, `top ${top}, height ${height}`);
  assert.ok(Math.abs(width - 405) < 1 && Math.abs(left - 437.5) < 1, `left ${left}, width ${width}`);
  await h.tap(page, 320, 533);
  await h.waitForScene(page, 'SelectScene');
});
