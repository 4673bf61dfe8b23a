// A family's first visit on a slow line: chromium's network emulation (1.6 Mbit/s down, 150 ms, on the page
// and on its offline worker) with an empty profile. Prints, per round and as medians: the first frame, when
// the title takes touches and the bytes the server had sent by then, when the selection stage takes touches
// after the tap on Play, and when the dressing room does after the tap on a girl (and after the tap on Play).
//
//   node bench/web/slow_line.js [DIST] [rounds]          (DIST: build/web/dist by default)
'use strict';

const h = require('../../tests/platform/web/harness');

const dist = process.argv[2] || h.distDir();
const rounds = Number(process.argv[3] || 3);
const kLine = {offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8};

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

// Slows every service worker of the browser as it starts.
function slowWorkers(browser) {
  browser.on('targetcreated', async (target) => {
    if (target.type() !== 'service_worker') return;
    const session = await target.createCDPSession();
    await session.send('Network.enable');
    await session.send('Network.emulateNetworkConditions', kLine);
  });
}

async function waitFor(page, scene) {
  await h.waitForScene(page, scene, 100000);
  return page.evaluate(() => performance.now());
}

async function visit(server) {
  const browser = await h.launch();
  slowWorkers(browser);
  const page = await h.openPage(browser);
  await page.cdp.send('Network.enable');
  await page.cdp.send('Network.emulateNetworkConditions', kLine);
  server.served.length = 0;
  await page.goto(server.url);
  const title = await waitFor(page, 'HomeScene');
  const bytes = server.served.reduce((sum, s) => sum + s.bytes, 0);
  const firstFrame = await page.evaluate(() => window.mirthvale.firstFrameMs);
  const play = await page.evaluate(() => performance.now());
  await h.tap(page, 320, 533);
  const select = await waitFor(page, 'SelectScene');
  await h.tap(page, 320, 250);
  const dress = await waitFor(page, 'DressScene');
  await browser.close();
  return {firstFrame: firstFrame / 1000, title: title / 1000, bytes: bytes / 1e6, select: (select - play) / 1000,
          dress: (dress - select) / 1000, play: (dress - play) / 1000};
}

(async () => {
  const server = await h.serve(dist);
  const results = [];
  for (let i = 0; i < rounds; ++i) {
    const r = await visit(server);
    results.push(r);
    console.log(`round ${i + 1}: first frame ${r.firstFrame.toFixed(1)} s, title takes touches ${r.title.toFixed(1)} s ` +
                `after ${r.bytes.toFixed(2)} MB, selection ${r.select.toFixed(1)} s after the tap on Play, ` +
                `dressing room ${r.dress.toFixed(1)} s after the tap on a girl (${r.play.toFixed(1)} s after Play)`);
  }
  const m = (key) => median(results.map((r) => r[key]));
  const worst = (key) => Math.max(...results.map((r) => r[key]));
  const both = (key) => `${m(key).toFixed(1)} s (worst ${worst(key).toFixed(1)})`;
  console.log(`median of ${rounds}: first frame ${both('firstFrame')}, title ${both('title')} after ` +
              `${m('bytes').toFixed(2)} MB, selection ${both('select')}, dressing room ${both('dress')}, ` +
              `Play to dressing room ${both('play')}`);
  await server.close();
})();
