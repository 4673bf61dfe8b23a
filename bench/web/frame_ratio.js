// A dress-scene frame in the page against the same frame natively, in one run: both play dress_setup.txt
// (to the dress scene with a pet placed) and dress_drag.txt (the same, then 6000 frames of dragging the pet);
// a frame costs (drag run - setup run) / 6000, long enough that start-up noise stays small. Each side runs
// `rounds` times; medians are printed, and the page's first frame on a cold cache with the bytes fetched
// before the title could be touched.
//
//   node bench/web/frame_ratio.js NATIVE_BINARY [rounds]     (a Release build's mirthvale; build/web/dist)
'use strict';

const {execFileSync} = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const h = require('../../tests/platform/web/harness');

const native = process.argv[2];
const rounds = Number(process.argv[3] || 5);
const kDragFrames = 6000;
const here = __dirname;

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function nativeSeconds(script) {
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'mirthvale-frame-ratio-'));
  const started = process.hrtime.bigint();
  execFileSync(native, ['--headless', '--script', path.join(here, script), '--seed', '7', '--out', scratch,
                        '--data-dir', path.join(scratch, 'data'), '--photos-dir', path.join(scratch, 'photos')],
               {stdio: 'ignore'});
  const seconds = Number(process.hrtime.bigint() - started) / 1e9;
  fs.rmSync(scratch, {recursive: true, force: true});
  return seconds;
}

// The page times the scripted run alone (the files are in memory by then).
async function pageSeconds(browser, server, script) {
  const page = await h.openPage(browser);
  await page.goto(`${server.url}?script=bench/${script}&seed=7&lang=en`);
  await page.evaluate(() => window.mirthvale.done);
  const seconds = await page.evaluate(() => window.mirthvale.scriptSeconds);
  await page.close();
  return seconds;
}

async function coldStart(browser, server) {
  const page = await h.openPage(browser);
  await page.cdp.send('Network.enable');
  await page.cdp.send('Network.setCacheDisabled', {cacheDisabled: true});
  server.served.length = 0;
  await page.goto(server.url);
  await h.waitForScene(page, 'HomeScene');
  const firstFrame = await page.evaluate(() => window.mirthvale.firstFrameMs);
  const beforeTitle = await page.evaluate(() => window.mirthvale.bytesBeforeTitle);
  await page.close();
  return {firstFrame, beforeTitle};
}

(async () => {
  const extra = {};
  for (const name of ['dress_setup.txt', 'dress_drag.txt']) extra[`/bench/${name}`] = path.join(here, name);
  const server = await h.serve(h.distDir(), extra);
  const browser = await h.launch();
  const nativeFrames = [];
  const pageFrames = [];
  for (let round = 0; round < rounds; ++round) {
    nativeFrames.push((nativeSeconds('dress_drag.txt') - nativeSeconds('dress_setup.txt')) / kDragFrames);
    pageFrames.push(((await pageSeconds(browser, server, 'dress_drag.txt')) -
                     (await pageSeconds(browser, server, 'dress_setup.txt'))) / kDragFrames);
  }
  const starts = [];
  for (let round = 0; round < rounds; ++round) starts.push(await coldStart(browser, server));
  await browser.close();
  await server.close();
  const n = median(nativeFrames) * 1000;
  const p = median(pageFrames) * 1000;
  console.log(`dress frame while dragging the pet: native ${n.toFixed(3)} ms, page ${p.toFixed(3)} ms, ` +
              `page/native ${(p / n).toFixed(2)} (medians of ${rounds})`);
  console.log(`first frame on a cold cache: ${median(starts.map((s) => s.firstFrame)).toFixed(0)} ms (median)`);
  console.log(`fetched before the title takes touches: ${median(starts.map((s) => s.beforeTitle))} bytes`);
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
