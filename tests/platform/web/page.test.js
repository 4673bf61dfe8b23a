// The page around the game on phones, tablets and desktop windows, in Debian's chromium: upright and whole
// in any orientation on a letterbox of the title's colours, the parent's photo offer never over the game and
// gone with its scene, no link menu on a long press, Back that closes questions and never leaves the page,
// and the title's quit, which in a browser goes back where the page came from and never stops the game; on
// a slow line, a loading bar that counts the program too and never moves backwards, the title drawn before
// the files its taps need, the chosen girl's clothes before the others' and a drawn placeholder for an item
// on its way, whose tap is made once it comes.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {test, before, after} = require('node:test');
const h = require('./harness');

const kPhone = {width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true};
const kPhoneSideways = {width: 844, height: 390, deviceScaleFactor: 3, hasTouch: true, isMobile: true,
                        isLandscape: true};
// The surface of these is the 720 x 1280 the world-unit taps are written for.
const kTablet = {width: 720, height: 1280, deviceScaleFactor: 1, hasTouch: true, isMobile: true};
const kTabletSideways = {width: 1280, height: 720, deviceScaleFactor: 1, hasTouch: true, isMobile: true,
                         isLandscape: true};
// The title's buttons at that surface, in world units.
const kPlay = [320, 533];
const kQuitYes = [220, 469.9];

let server;
let browser;
let scratch;
let outside;

before(async () => {
  scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'mirthvale-page-'));
  const file = path.join(scratch, 'outside.html');
  fs.writeFileSync(file, '<!DOCTYPE html><title>outside</title>');
  server = await h.serve(h.distDir(), {'/outside.html': file});
  outside = new URL('/outside.html', server.url).href;
  browser = await h.launch();
});

after(async () => {
  if (browser) await browser.close();
  if (server) await server.close();
  fs.rmSync(scratch, {recursive: true, force: true});
});

// The game on a page of that shape, opened from another page of the site when `from` is given.
async function open(viewport, from = null) {
  const page = await h.openPage(browser);
  await page.setViewport(viewport);
  if (from) await page.goto(from);
  await page.goto(server.url, {waitUntil: 'load'});
  await h.waitForScene(page, 'HomeScene');
  return page;
}

const inside = (a, page) => a.left >= -0.5 && a.top >= -0.5 && a.right <= page.width + 0.5 &&
                            a.bottom <= page.height + 0.5;
const near = (a, b) => Math.abs(a - b) < 1;
const offerShown = (page) => page.evaluate(() => !document.getElementById('photo-offer').hidden);

async function changesFrame(page, action) {
  const before = await h.canvasPixels(page);
  await action();
  await h.frames(page, 30);
  return (await h.canvasPixels(page)).hash !== before.hash;
}

test('a phone held sideways shows the game upright and whole on the title\'s colours, and the whole screen ' +
     'once turned', async () => {
  const page = await open(kPhoneSideways);
  const game = await h.box(page, '#game');
  assert.ok(game.height > game.width, `laid out upright: ${game.width} x ${game.height}`);
  assert.ok(near(game.height, kPhoneSideways.height) && inside(game, kPhoneSideways), JSON.stringify(game));
  assert.ok(near(game.left, kPhoneSideways.width - game.right), 'centred');
  const letterbox = await page.evaluate(() => {
    const style = getComputedStyle(document.body);
    return {colour: style.backgroundColor, image: style.backgroundImage};
  });
  assert.notEqual(letterbox.image, 'none');
  assert.notEqual(letterbox.colour, 'rgb(0, 0, 0)');
  await page.setViewport(kPhone);
  await h.frames(page, 10);
  const turned = await h.box(page, '#game');
  assert.ok(near(turned.left, 0) && near(turned.top, 0) && near(turned.width, kPhone.width) &&
            near(turned.height, kPhone.height), JSON.stringify(turned));
  // Touches land on the turned game: Play sits at the same share of the surface as on the tablet.
  const {width, height} = await h.canvasPixels(page);
  await h.tap(page, width / 2, height * (kPlay[1] / 1280));
  await h.waitForScene(page, 'SelectScene');
  await page.close();
});

test('the parent\'s offer sits in the letterbox or a band the game leaves free, never over the game, blocks ' +
     'the link menu, and goes with its scene', async () => {
  const page = await open(kTabletSideways);
  const game = await h.box(page, '#game');
  await h.saveAPhoto(page);
  assert.ok(await offerShown(page));
  const offer = await h.box(page, '#photo-offer');
  const sideways = await h.box(page, '#game');
  assert.ok(!h.overlap(offer, sideways) && inside(offer, kTabletSideways), JSON.stringify({offer, sideways}));
  assert.deepEqual(sideways, game, 'in the letterbox the game keeps its size');

  // The link's menu (which a long press opens on a phone; headless chromium makes no menu of a long press,
  // so the mouse's menu button asks for it here) stays shut.
  await page.evaluate(() => {
    window.menus = [];
    window.addEventListener('contextmenu', (e) => window.menus.push(e.defaultPrevented));
  });
  const link = await h.box(page, '#photo-download');
  await page.mouse.click((link.left + link.right) / 2, (link.top + link.bottom) / 2, {button: 'right'});
  await h.frames(page, 10);
  const menus = await page.evaluate(() => window.menus);
  assert.ok(menus.length > 0 && menus.every((prevented) => prevented), `menus asked for: ${menus}`);

  // Upright there is no letterbox: the game leaves a band free at the top.
  await page.setViewport(kTablet);
  await h.frames(page, 10);
  const upright = await h.box(page, '#game');
  const moved = await h.box(page, '#photo-offer');
  assert.ok(!h.overlap(moved, upright) && inside(moved, kTablet) && inside(upright, kTablet),
            JSON.stringify({moved, upright}));
  assert.ok(moved.bottom <= upright.top, 'the band is above the game');

  // The share scene's back arrow: the dress scene has no offer, and the game has the whole page again.
  await h.tap(page, 565, 1062);
  await h.waitForScene(page, 'DressScene');
  assert.equal(await offerShown(page), false);
  const whole = await h.box(page, '#game');
  assert.ok(near(whole.top, 0) && near(whole.height, kTablet.height), JSON.stringify(whole));
  await page.close();
});

test('bursts of Backs stay on the page, and Back closes the question it opened', async () => {
  const page = await open(kTablet, outside);
  const address = page.url();
  await h.tap(page, ...kPlay);
  await h.waitForScene(page, 'SelectScene');
  await h.frames(page, 60);
  await page.evaluate(() => {
    history.back();
    history.back();
  });
  await h.frames(page, 60);
  assert.equal(page.url(), address);
  await page.evaluate(() => {
    for (let i = 0; i < 6; ++i) history.back();
  });
  await h.frames(page, 60);
  assert.equal(page.url(), address, 'six at once stay too');
  await h.waitForScene(page, 'HomeScene');

  // A reload keeps the page's entries; the title then asks to leave on Back, and Back takes the question back.
  await page.reload({waitUntil: 'load'});
  await h.waitForScene(page, 'HomeScene');
  await h.frames(page, 60);
  assert.ok(await changesFrame(page, () => page.evaluate(() => history.back())), 'the question shows');
  assert.ok(await changesFrame(page, () => page.evaluate(() => history.back())), 'the question goes');
  await h.tap(page, ...kPlay);
  await h.waitForScene(page, 'SelectScene');
  assert.equal(page.url(), address);
  await page.close();
});

async function answerYesToQuit(page) {
  await page.keyboard.press('Escape');
  await h.frames(page, 30);
  await h.tap(page, ...kQuitYes);
}

test('yes to "leave" on the title goes back to the page before the game', async () => {
  const page = await open(kTablet, outside);
  const left = page.waitForNavigation();
  await answerYesToQuit(page);
  await left;
  assert.equal(page.url(), outside);
  await page.close();
});

test('yes to "leave" in a tab the game opened in starts the title again and it keeps playing', async () => {
  // A tab opened on the game itself: no page before it in its history.
  const session = await browser.target().createCDPSession();
  await session.send('Target.createTarget', {url: server.url});
  const target = await browser.waitForTarget((t) => t.url() === server.url);
  const page = await target.page();
  page.consoleLines = [];
  page.on('console', (message) => page.consoleLines.push(message.text()));
  page.cdp = await page.createCDPSession();
  // The surface is taken at the start: the tablet's shape, then a reload on it.
  await page.setViewport(kTablet);
  await page.reload({waitUntil: 'load'});
  await h.waitForScene(page, 'HomeScene');
  assert.equal(await page.evaluate(() => history.length), 1 + 8, 'the game\'s entry and the page\'s own');
  const address = page.url();
  await answerYesToQuit(page);
  await h.frames(page, 60);
  await h.waitForScene(page, 'HomeScene');
  assert.equal(page.url(), address);
  assert.ok(page.consoleLines.some((line) => line.includes('the game asked to quit')), 'the answer quit');
  await h.frames(page, 60);
  await h.tap(page, ...kPlay);
  await h.waitForScene(page, 'SelectScene');
  await page.close();
});

test('on a slow line the bar counts the program and never moves backwards until the title takes touches',
     async () => {
  const page = await h.openPage(browser);
  await page.setViewport(kTablet);
  // Every animation frame from the page's start: the bar's width and whether the program runs yet.
  await page.evaluateOnNewDocument(() => {
    window.barSamples = [];
    const sample = () => {
      const bar = document.getElementById('progress');
      const fill = document.getElementById('progress-fill');
      if (bar && fill && !bar.hidden) {
        window.barSamples.push({width: parseFloat(fill.style.width) || 0, program: !!(window.mirthvale && window.mirthvale.fs)});
      }
      if (!(window.mirthvale && window.mirthvale.scene === 'HomeScene' && !window.mirthvale.inputHeld)) {
        requestAnimationFrame(sample);
      }
    };
    requestAnimationFrame(sample);
  });
  await page.cdp.send('Network.enable');
  await page.cdp.send('Network.emulateNetworkConditions',
                      {offline: false, latency: 20, downloadThroughput: 8e6 / 8, uploadThroughput: 8e6 / 8});
  await page.goto(server.url, {waitUntil: 'load'});
  await h.waitForScene(page, 'HomeScene');
  const samples = await page.evaluate(() => window.barSamples);
  assert.ok(samples.some((s) => !s.program && s.width > 0), 'the bar moves while the program downloads');
  for (let i = 1; i < samples.length; ++i) {
    assert.ok(samples[i].width >= samples[i - 1].width,
              `the bar went back from ${samples[i - 1].width}% to ${samples[i].width}% at frame ${i}`);
  }
  await h.frames(page, 2);
  assert.equal(await page.evaluate(() => document.getElementById('progress').hidden), true, 'the bar goes');
  await page.close();
});

// The game on a tablet-shaped page from a server of its own (no offline worker of the other tests has stored
// the files for its address yet) that holds back the files `hold` names until released; `body` plays it.
async function onASlowServer(hold, body) {
  const slow = await h.serve(h.distDir());
  slow.hold = hold;
  const page = await h.openPage(browser);
  try {
    await page.setViewport(kTablet);
    await page.goto(slow.url, {waitUntil: 'load'});
    await body(page, slow);
  } finally {
    slow.hold = () => false;
    slow.release();
    await page.close();
    await slow.close();
  }
}

// From the title to the dress scene of the second girl, once each takes touches.
async function toTheSecondGirl(page) {
  await h.waitForScene(page, 'HomeScene');
  await h.tap(page, ...kPlay);
  await h.waitForScene(page, 'SelectScene');
  await h.tap(page, 320, 250);
  await h.waitForScene(page, 'DressScene');
}

test('the title shows once its own pictures are in, holds touches while what its buttons open is on its way, ' +
     'and takes them once that is in', async () => {
  // What the title's first frame draws: its own pictures and the database the game opens at start.
  const first = (url) => url.startsWith('/assets/UI/home/') || url === '/assets/Database/data.sqlite';
  await onASlowServer((url) => url.startsWith('/assets/') && !first(url), async (page, slow) => {
    for (let i = 0; i < 600 && (await page.evaluate(() => window.mirthvale.firstFrameMs === null)); ++i) {
      await h.frames(page, 5);
    }
    const shown = await page.evaluate(() => {
      const canvas = document.getElementById('game');
      const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      const colours = new Set();
      for (let i = 0; i < data.length; i += 4 * 97) colours.add((data[i] << 16) | (data[i + 1] << 8) | data[i + 2]);
      return {scene: window.mirthvale.scene, held: window.mirthvale.inputHeld, colours: colours.size};
    });
    assert.deepEqual({scene: shown.scene, held: shown.held}, {scene: 'HomeScene', held: true});
    assert.ok(shown.colours > 100, `the title is drawn, not a plain screen (${shown.colours} colours)`);
    assert.ok(slow.served.every((s) => !s.url.startsWith('/assets/') || first(s.url)),
              'nothing else was sent before the first frame');
    await h.tap(page, ...kPlay);
    await h.frames(page, 30);
    assert.equal(await page.evaluate(() => window.mirthvale.scene), 'HomeScene', 'a held tap opens nothing');
    slow.hold = () => false;
    slow.release();
    await toTheSecondGirl(page);
  });
});

test('the dressing room waits for the chosen girl\'s clothes alone, not the other girls\'', async () => {
  // The first, third and fourth girls' clothes (all but the look each starts in) come two seconds late.
  const others = (url) => /^\/assets\/Content\/[a-z]+\/0[134]\//.test(url) && !/\/(hair|dress|shoes)_01[._]/.test(url);
  await onASlowServer(others, async (page, slow) => {
    const late = setInterval(() => slow.release(), 2000);
    try {
      await toTheSecondGirl(page);
    } finally {
      clearInterval(late);
    }
    // At most the files on their way when she was chosen, out of the other girls' thousand.
    const early = slow.served.filter((s) => others(s.url)).length;
    assert.ok(early <= 60, `${early} of the other girls' files came before hers were all in`);
  });
});

test('the item row shows drawn placeholders for clothes on their way, and a tap on one is made once they come',
     async () => {
  // The second girl's dresses' icons, which come after their pictures, wait until released.
  await onASlowServer((url) => url.startsWith('/assets/Content/dress/02/icon/'), async (page, slow) => {
    // A box of the frame in world units (y up), as a hash of its pixels.
    const region = (x, y, width, height) => page.evaluate((left, bottom, w, ht) => {
      const canvas = document.getElementById('game');
      const data = canvas.getContext('2d').getImageData(left, canvas.height - bottom - ht, w, ht).data;
      let hash = 0;
      for (let i = 0; i < data.length; ++i) hash = (hash * 31 + data[i]) | 0;
      return hash;
    }, x, y, width, height);
    const pixel = (x, y) => page.evaluate((wx, wy) => {
      const canvas = document.getElementById('game');
      return [...canvas.getContext('2d').getImageData(wx, canvas.height - wy, 1, 1).data.slice(0, 3)];
    }, x, y);
    await toTheSecondGirl(page);
    await h.frames(page, 60);
    // The dresses (the second card), their second item.
    await h.tap(page, 308, 252);
    await h.frames(page, 30);
    const dot = await pixel(215, 424);
    assert.ok(dot.every((v, i) => Math.abs(v - [204, 184, 237][i]) <= 4), `a placeholder's lilac dot, not ${dot}`);
    const dress = await region(300, 480, 160, 160);
    await h.tap(page, 215, 424);
    await h.frames(page, 60);
    assert.equal(await region(300, 480, 160, 160), dress, 'nothing is put on before its picture is here');
    slow.hold = () => false;
    slow.release();
    let changed = false;
    for (let i = 0; i < 60 && !changed; ++i) {
      await h.frames(page, 10);
      changed = (await region(300, 480, 160, 160)) !== dress;
    }
    assert.ok(changed, 'the waited tap put the dress on once it came');
  });
});
