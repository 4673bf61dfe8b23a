// What the browser tests share: a static server for the web folder that counts the bytes it sends, Debian's
// chromium driven through puppeteer-core with touch emulation, and touches given in the game's world units.
'use strict';

const crypto = require('node:crypto');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const puppeteer = require('puppeteer-core');

const kTypes = {
  '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.json': 'application/json',
  '.wasm': 'application/wasm', '.png': 'image/png', '.jpg': 'image/jpeg', '.mp3': 'audio/mpeg',
  '.ttf': 'font/ttf', '.plist': 'application/xml', '.txt': 'text/plain', '.sqlite': 'application/octet-stream',
  '.webmanifest': 'application/manifest+json',
};

// Compressed for browsers that accept it, as static hosts do (platform/web/serve.py does the same).
const kCompressed = new Set(['.wasm', '.js', '.json', '.html', '.css', '.ttf', '.sqlite', '.plist', '.txt',
                             '.webmanifest']);

// Serves `root` (and `extra`: url path -> file) on 127.0.0.1 at a free port. The returned server's `root`
// may be changed to serve another build, `prefix` ("/" by default) is the folder the build appears in, and
// `cut(url)` returning true breaks that response off half-way, as a dropped connection does; `hold(url)`
// returning true keeps that response back until `release()`, as a slow line does; while `offline` is set every
// request fails as on a machine without a network.
async function serve(root, extra = {}, prefix = '/') {
  const served = [];
  const gzipped = new Map();
  let held = [];
  const state = {root, prefix, cut: () => false, hold: () => false, offline: false,
                 release: () => {
                   const waiting = held;
                   held = [];
                   for (const answer of waiting) answer();
                 }};
  const server = http.createServer((request, response) => {
    const url = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    if (state.hold(url)) held.push(() => answer(request, response));
    else answer(request, response);
  });
  const answer = (request, response) => {
    if (state.offline) {
      request.socket.destroy();
      return;
    }
    let url = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    if (!extra[url]) {
      if (!url.startsWith(state.prefix)) {
        response.writeHead(404).end();
        return;
      }
      url = '/' + url.slice(state.prefix.length);
    }
    const file = extra[url] || path.join(state.root, path.normalize(url === '/' ? '/index.html' : url));
    if (!file.startsWith(state.root) && !extra[url]) {
      response.writeHead(403).end();
      return;
    }
    fs.readFile(file, (error, data) => {
      if (error) {
        response.writeHead(404).end();
        return;
      }
      if (state.cut(url)) {
        response.writeHead(200, {'Content-Length': data.length});
        response.write(data.subarray(0, data.length >> 1));
        response.destroy();
        return;
      }
      // A validator, as static servers give, so the browser may ask again without downloading it again.
      const tag = `"${crypto.createHash('sha1').update(data).digest('hex')}"`;
      if (request.headers['if-none-match'] === tag) {
        served.push({url, bytes: 0});
        response.writeHead(304, {ETag: tag, 'Cache-Control': 'no-cache'}).end();
        return;
      }
      const headers = {'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream',
                       'Cache-Control': 'no-cache', ETag: tag};
      if (kCompressed.has(path.extname(file)) && /gzip/.test(request.headers['accept-encoding'] || '')) {
        if (!gzipped.has(file)) gzipped.set(file, zlib.gzipSync(data));
        data = gzipped.get(file);
        headers['Content-Encoding'] = 'gzip';
      }
      headers['Content-Length'] = data.length;
      served.push({url, bytes: data.length});
      response.writeHead(200, headers);
      response.end(data);
    });
  };
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return Object.assign(state, {
    url: `http://127.0.0.1:${server.address().port}${prefix}`,
    served,
    close: () => new Promise((resolve) => {
      server.closeAllConnections();
      server.close(resolve);
    }),
  });
}

function distDir() {
  const dist = process.env.MV_WEB_DIST || path.join(__dirname, '..', '..', '..', 'build', 'web', 'dist');
  if (!fs.existsSync(path.join(dist, 'manifest.json'))) {
    throw new Error(`${dist} holds no web build (scripts/web --build-only makes it)`);
  }
  return path.resolve(dist);
}

// Debian's chromium, headless; a profile of its own (in `folder`, an empty folder of the caller's, or a fresh
// one) so storage starts empty and survives reloads.
async function launch(folder = null) {
  const profile = folder || fs.mkdtempSync(path.join(os.tmpdir(), 'mirthvale-chromium-'));
  const args = ['--headless=new', '--disable-gpu', '--no-first-run', '--mute-audio',
                '--autoplay-policy=user-gesture-required', `--user-data-dir=${profile}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({executablePath: process.env.MV_CHROMIUM || '/usr/bin/chromium', args,
                                          headless: true, protocolTimeout: 600000});
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    if (!folder) fs.rmSync(profile, {recursive: true, force: true});
  };
  return browser;
}

// A tablet-like page: touch events, no mouse, the surface the desktop's scripts are written for.
async function openPage(browser, width = 720, height = 1280) {
  const page = await browser.newPage();
  await page.setViewport({width, height, deviceScaleFactor: 1, hasTouch: true, isMobile: true});
  page.consoleLines = [];
  page.on('console', (message) => page.consoleLines.push(message.text()));
  page.on('pageerror', (error) => page.consoleLines.push(`pageerror: ${error.message}`));
  page.cdp = await page.createCDPSession();
  return page;
}

// World units (design units of the visible area, y up) to page pixels.
async function toPage(page, x, y) {
  return page.evaluate((wx, wy) => {
    const canvas = document.getElementById('game');
    const rect = canvas.getBoundingClientRect();
    return [rect.left + (wx / canvas.width) * rect.width, rect.top + (1 - wy / canvas.height) * rect.height];
  }, x, y);
}

// Touch points: [{id, x, y}] in world units.
async function touch(page, type, points) {
  const touchPoints = [];
  for (const p of points) {
    const [x, y] = await toPage(page, p.x, p.y);
    touchPoints.push({x, y, id: p.id, radiusX: 4, radiusY: 4, force: 1});
  }
  await page.cdp.send('Input.dispatchTouchEvent', {type, touchPoints: type === 'touchEnd' ? [] : touchPoints});
}

// Runs n of the page's animation frames.
function frames(page, n) {
  return page.evaluate((count) => new Promise((resolve) => {
    const step = (left) => (left ? requestAnimationFrame(() => step(left - 1)) : resolve());
    step(count);
  }), n);
}

// Waits for the page's frames until the game shows `scene` and takes touches, or fails after `limit` frames.
// Touches wait for the next scene's files, which a loaded machine serves slowly: the limit is generous.
async function waitForScene(page, scene, limit = 3000) {
  for (let i = 0; i < limit; i += 10) {
    const state = await page.evaluate(() => ({scene: window.mirthvale.scene, held: window.mirthvale.inputHeld}));
    if (state.scene === scene && !state.held) return;
    await frames(page, 10);
  }
  // A picture of where it stopped, for a look.
  const picture = path.join(os.tmpdir(), `mirthvale-web-not-${scene}.png`);
  await page.screenshot({path: picture});
  const shown = await page.evaluate(() => window.mirthvale.scene);
  throw new Error(`the game did not reach ${scene}; it shows ${shown} (${picture}); the page's last lines:\n` +
                  page.consoleLines.slice(-8).join('\n'));
}

async function tap(page, x, y) {
  await touch(page, 'touchStart', [{id: 1, x, y}]);
  await frames(page, 2);
  await touch(page, 'touchEnd', []);
  await frames(page, 2);
}

async function drag(page, from, to, steps = 12) {
  await touch(page, 'touchStart', [{id: 1, x: from[0], y: from[1]}]);
  await frames(page, 2);
  for (let i = 1; i <= steps; ++i) {
    const t = i / steps;
    await touch(page, 'touchMove', [{id: 1, x: from[0] + (to[0] - from[0]) * t, y: from[1] + (to[1] - from[1]) * t}]);
    await frames(page, 1);
  }
  await touch(page, 'touchEnd', []);
  await frames(page, 2);
}

// The frame as RGBA bytes with its size, read from the canvas.
function canvasPixels(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('game');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let hash = 0;
    for (let i = 0; i < data.length; i += 4) hash = (hash * 31 + data[i] + data[i + 1] * 7 + data[i + 2] * 13) | 0;
    return {width: canvas.width, height: canvas.height, hash};
  });
}

// An element's place on the page in CSS pixels.
function box(page, selector) {
  return page.evaluate((s) => {
    const r = document.querySelector(s).getBoundingClientRect();
    return {left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height};
  }, selector);
}

const overlap = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;

// What the game says of a photo, as its log has it.
const kSaved = 'alert: Saved in the album! The button at the top downloads it.';
const kFailed = 'alert: Your image was unable to be saved. Please check your device storage and try again.';

// Play, then the first model: the dressing room on its first page of cards.
async function toDressScene(page) {
  await tap(page, 320, 533);
  await waitForScene(page, 'SelectScene');
  await frames(page, 60);
  await tap(page, 320, 250);
  await waitForScene(page, 'DressScene');
  await frames(page, 90);
}

// From the dress scene's first page of cards, two pages forward, then the photo button into the share scene.
async function intoTheShareScene(page) {
  for (let i = 0; i < 2; ++i) {
    await tap(page, 567, 1067);
    await frames(page, 60);
  }
  await tap(page, 567, 1067);
  await waitForScene(page, 'ShareScene');
  await frames(page, 60);
}

// The camera button; then every write the page was told of must be kept or refused within 600 frames.
// Returns the game's last alert.
async function takeThePhoto(page) {
  await tap(page, 565, 914);
  await frames(page, 60);
  const settled = await page.evaluate(() => new Promise((resolve) => {
    let left = 600;
    window.mirthvale.settled().then(() => resolve(true));
    const step = () => (--left ? requestAnimationFrame(step) : resolve(false));
    requestAnimationFrame(step);
  }));
  if (!settled) {
    throw new Error(`the storage did not settle; the page's last lines:\n${page.consoleLines.slice(-8).join('\n')}`);
  }
  await frames(page, 10);
  return page.consoleLines.filter((l) => l.startsWith('alert: ')).at(-1);
}

// From the title to the share scene with its photo taken; returns the game's last alert.
async function saveAPhoto(page) {
  await toDressScene(page);
  await intoTheShareScene(page);
  return takeThePhoto(page);
}

module.exports = {serve, distDir, launch, openPage, toPage, touch, frames, waitForScene, tap, drag, canvasPixels,
                  box, overlap, kSaved, kFailed, toDressScene, intoTheShareScene, takeThePhoto, saveAPhoto};
