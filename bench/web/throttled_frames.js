// Long frames on a slow tablet: chromium's CPU slowed 4x and 6x (Emulation.setCPUThrottlingRate), the game
// played through its scenes with real touches, one move per animation frame: the title idle, the selection
// stage, the dressing room (categories opened, items put on, the pet dragged, the cards turned) and the photo
// scene (a stroke drawn). Prints, per rate and scene, the frames measured, their p95 and worst gap between
// animation frames (everything the page's thread did in that frame) and how many took over 20 ms. Every file
// comes at full speed and is stored before the clock is slowed.
//
//   node bench/web/throttled_frames.js [DIST] [rounds]          (DIST: build/web/dist by default)
'use strict';

const h = require('../../tests/platform/web/harness');

const dist = process.argv[2] || h.distDir();
const rounds = Number(process.argv[3] || 3);
const kRates = [4, 6];

function quantile(sorted, q) {
  return sorted.length ? sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))] : 0;
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

// Every animation frame's gap to the one before, with the scene it ended in, from the page's start.
function recordFrames() {
  window.frameGaps = [];
  let last = null;
  const tick = (time) => {
    if (last !== null && window.recording) {
      window.frameGaps.push([time - last, window.mirthvale ? window.mirthvale.scene : '']);
    }
    last = time;
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
}

async function measured(page, action) {
  await page.evaluate(() => (window.recording = true));
  await action();
  await page.evaluate(() => (window.recording = false));
}

async function play(page) {
  await measured(page, () => h.frames(page, 180));
  await h.tap(page, 320, 533);
  await h.waitForScene(page, 'SelectScene');
  await measured(page, () => h.frames(page, 120));
  await h.tap(page, 320, 250);
  await h.waitForScene(page, 'DressScene');
  await h.frames(page, 90);
  await measured(page, async () => {
    // As bench/web/dress_setup.txt: hair, its third style; a top; the next page of cards; a skirt; the pets,
    // the second one, dragged about.
    for (const [card, item] of [[[96, 252], [375, 424]], [[522, 252], [215, 424]], [null, null],
                                [[95, 252], [55, 424]], [[308, 252], [215, 424]]]) {
      await h.tap(page, ...(card || [567, 1067]));
      await h.frames(page, 30);
      if (item) await h.tap(page, ...item);
      await h.frames(page, 60);
    }
    await h.drag(page, [473, 417], [150, 650], 40);
    await h.drag(page, [150, 650], [473, 417], 40);
    // The last page of cards.
    await h.tap(page, 567, 1067);
    await h.frames(page, 60);
  });
  await h.intoTheShareScene(page);
  await measured(page, () => h.drag(page, [150, 500], [500, 800], 60));
}

async function round(browser, server, rate) {
  const page = await h.openPage(browser);
  await page.evaluateOnNewDocument(recordFrames);
  await page.goto(server.url);
  await h.waitForScene(page, 'HomeScene');
  // Every file in and stored, so the frames measure the game, not the downloads.
  await page.evaluate(() => window.mirthvale.offline);
  await page.cdp.send('Emulation.setCPUThrottlingRate', {rate});
  await play(page);
  const gaps = await page.evaluate(() => window.frameGaps);
  await page.close();
  return gaps;
}

(async () => {
  const server = await h.serve(dist);
  const browser = await h.launch();
  for (const rate of kRates) {
    /** scene -> [{p95, max, over, count}] per round */
    const byScene = new Map();
    for (let i = 0; i < rounds; ++i) {
      const scenes = new Map();
      for (const [gap, scene] of await round(browser, server, rate)) {
        if (!scenes.has(scene)) scenes.set(scene, []);
        scenes.get(scene).push(gap);
      }
      for (const [scene, gaps] of scenes) {
        const sorted = gaps.sort((a, b) => a - b);
        if (!byScene.has(scene)) byScene.set(scene, []);
        byScene.get(scene).push({p95: quantile(sorted, 0.95), max: sorted[sorted.length - 1],
                                 over: sorted.filter((g) => g > 20).length, count: sorted.length});
      }
    }
    for (const [scene, results] of byScene) {
      console.log(`${rate}x ${scene || '(transition)'}: ${median(results.map((r) => r.count))} frames, ` +
                  `p95 ${median(results.map((r) => r.p95)).toFixed(1)} ms, ` +
                  `worst ${Math.max(...results.map((r) => r.max)).toFixed(1)} ms, ` +
                  `over 20 ms ${median(results.map((r) => r.over))} (medians of ${rounds} rounds)`);
    }
  }
  await browser.close();
  await server.close();
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
