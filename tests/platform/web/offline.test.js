// The game as an installed web app, in Debian's chromium, served from a sub-folder of the host: the manifest
// and icons pass the browser's installability check; after one visit the game starts and plays to a saved
// photo with no network; a new build is stored in the background while the running game plays on and starts
// next time; an update cut off half-way leaves the build before it whole. (A full storage: storage.test.js.)
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {test, before, after} = require('node:test');
const h = require('./harness');

const kFolder = '/games/mirthvale/';

let server;
let browser;
let page;
// Folders the tests made.
const builds = [];

// A copy of the build in `dist` that browsers take for another build: its version stamp differs.
function variant(dist, tag) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), `mirthvale-build-${tag}-`));
  fs.cpSync(dist, folder, {recursive: true});
  const manifestPath = path.join(folder, 'manifest.json');
  const manifest = JSON.parse(fs.readFileSync(manifestPath, 'utf8'));
  const version = `${manifest.version.slice(0, 12)}${tag}`;
  const worker = fs.readFileSync(path.join(folder, 'sw.js'), 'utf8');
  fs.writeFileSync(path.join(folder, 'sw.js'), worker.replaceAll(manifest.version, version));
  manifest.version = version;
  fs.writeFileSync(manifestPath, JSON.stringify(manifest));
  builds.push(folder);
  return {folder, version};
}

async function open() {
  page = await h.openPage(browser);
  await page.goto(server.url, {waitUntil: 'load'});
  await h.waitForScene(page, 'HomeScene');
  return page;
}

function registration() {
  return page.evaluate(async () => {
    const r = await navigator.serviceWorker.getRegistration();
    return r ? {active: !!r.active, installing: !!r.installing, waiting: !!r.waiting} : null;
  });
}

// Asks for the new build and waits until the browser has either stored it or given it up.
async function checkForUpdate() {
  await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()).catch(() => {}));
  for (let i = 0; i < 600; ++i) {
    const state = await registration();
    if (!state.installing) return state;
    await h.frames(page, 10);
  }
  throw new Error('the update neither finished nor failed');
}

// Closes every page of the game, as a child leaving it does, and waits until the browser has let a stored
// new build take over (it may, now that no game runs).
async function closeAll() {
  for (const open of await browser.pages()) await open.close();
  const outside = await browser.newPage();
  await outside.goto(new URL('/outside.html', server.url).href);
  for (let i = 0; i < 100; ++i) {
    const waiting = await outside.evaluate(async (scope) => {
      const r = await navigator.serviceWorker.getRegistration(scope);
      return !!(r && r.waiting);
    }, server.url);
    if (!waiting) break;
    await outside.evaluate(() => new Promise((resolve) => requestAnimationFrame(resolve)));
  }
  await outside.close();
}

const alerts = () => page.consoleLines.filter((l) => l.startsWith('alert: '));

const saveAPhoto = () => h.saveAPhoto(page);

before(async () => {
  // A page of the same site outside the game's folder, to watch the game's worker from while no game runs.
  const outside = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'mirthvale-outside-')), 'outside.html');
  fs.writeFileSync(outside, '<!DOCTYPE html><title>outside</title>');
  builds.push(path.dirname(outside));
  server = await h.serve(h.distDir(), {'/outside.html': outside}, kFolder);
  browser = await h.launch();
  await open();
});

after(async () => {
  if (browser) await browser.close();
  if (server) await server.close();
  for (const folder of builds) fs.rmSync(folder, {recursive: true, force: true});
});

test('the first visit stores the whole game and the browser finds it installable', async () => {
  const version = await page.evaluate(() => window.mirthvale.offline);
  assert.equal(version, await page.evaluate(() => window.mirthvale.version));
  const firstVisit = server.served.reduce((sum, s) => sum + s.bytes, 0);
  const stored = await page.evaluate(async (v) => {
    const cache = await caches.open(`mirthvale-${v}`);
    let bytes = 0;
    for (const request of await cache.keys()) bytes += (await (await cache.match(request)).arrayBuffer()).byteLength;
    return bytes;
  }, version);
  console.log(`offline: first visit transferred ${(firstVisit / 1e6).toFixed(2)} MB, the offline cache holds ` +
              `${(stored / 1e6).toFixed(2)} MB`);
  const {installabilityErrors} = await page.cdp.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors, []);
  const {url, errors: manifestErrors} = await page.cdp.send('Page.getAppManifest');
  assert.ok(url.endsWith(`${kFolder}app.webmanifest`), url);
  assert.deepEqual(manifestErrors, []);
});

test('with no network the game starts and plays to a saved photo, which a new start keeps', async () => {
  server.offline = true;
  await page.setOfflineMode(true);
  await page.reload({waitUntil: 'load'});
  await h.waitForScene(page, 'HomeScene');
  await saveAPhoto();
  assert.deepEqual(alerts(), [h.kSaved]);
  assert.equal(await page.evaluate(() => window.mirthvale.album().length), 1);
  // Still with no network, a new start keeps it.
  await page.reload({waitUntil: 'load'});
  await h.waitForScene(page, 'HomeScene');
  assert.equal(await page.evaluate(() => window.mirthvale.album().length), 1);
});

test('a new build is stored while the game plays on, and starts next time', async () => {
  const running = await page.evaluate(() => window.mirthvale.version);
  const next = variant(h.distDir(), 'b');
  server.root = next.folder;
  server.offline = false;
  await page.setOfflineMode(false);
  const state = await checkForUpdate();
  assert.equal(state.waiting, true, 'the new build waits for the next start');
  // The running game is still the old build, and it still answers.
  assert.equal(await page.evaluate(() => window.mirthvale.version), running);
  await h.tap(page, 320, 533);
  await h.waitForScene(page, 'SelectScene');
  await closeAll();
  await open();
  assert.equal(await page.evaluate(() => window.mirthvale.version), next.version);
  assert.equal(await page.evaluate(() => window.mirthvale.offline), next.version);
});

test('an update cut off half-way leaves the build before it playing, online and offline', async () => {
  const running = await page.evaluate(() => window.mirthvale.version);
  const broken = variant(h.distDir(), 'c');
  server.root = broken.folder;
  server.cut = (url) => url.endsWith('.mp3') && url.includes('Sounds/show');
  const state = await checkForUpdate();
  assert.equal(state.waiting, false, 'the half-stored build is dropped');
  await closeAll();
  await open();
  assert.equal(await page.evaluate(() => window.mirthvale.version), running);
  server.offline = true;
  await page.setOfflineMode(true);
  await page.reload({waitUntil: 'load'});
  await h.waitForScene(page, 'HomeScene');
  await h.tap(page, 320, 533);
  await h.waitForScene(page, 'SelectScene');
  const errors = page.consoleLines.filter((l) => l.startsWith('pageerror'));
  assert.deepEqual(errors, []);
});
