// The project's scripted runs played in the page (index.html?script=...&seed=...) and by the native
// binary's --headless mode: the same exit status, the same shots, and the same pictures in them.
//
//   node --test tests/platform/web/scripts.test.js        (MV_NATIVE: the mirthvale binary, MV_PLAYS: the plays)
'use strict';

const assert = require('node:assert/strict');
const {execFileSync} = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {test, before, after} = require('node:test');
const h = require('./harness');
const png = require('./png');

const native = process.env.MV_NATIVE;
const plays = process.env.MV_PLAYS || path.join(__dirname, '..', '..', 'scripts', 'plays');
const kSeed = 7;
// Where a floating-point path may round differently: at most this many pixels, each off by at most two levels.
const kTolerance = {pixels: 16, largest: 2};
// Where the pictures that differ are kept.
const differences = process.env.MV_WEB_DIFFERENCES || path.join(os.tmpdir(), 'mirthvale-web-differences');

let server;
let browser;
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'mirthvale-web-scripts-'));

before(async () => {
  assert.ok(native && fs.existsSync(native), 'MV_NATIVE names the native binary');
  const extra = {};
  for (const name of fs.readdirSync(plays)) extra[`/plays/${name}`] = path.join(plays, name);
  server = await h.serve(h.distDir(), extra);
  browser = await h.launch();
});

after(async () => {
  if (browser) await browser.close();
  if (server) await server.close();
  fs.rmSync(scratch, {recursive: true, force: true});
});

function playNatively(script) {
  const out = path.join(scratch, script, 'native');
  fs.mkdirSync(out, {recursive: true});
  let status = 0;
  try {
    execFileSync(native, ['--headless', '--script', path.join(plays, script), '--seed', String(kSeed), '--lang', 'en',
                          '--out', out, '--data-dir', path.join(scratch, script, 'data'),
                          '--photos-dir', path.join(scratch, script, 'photos')],
                 {stdio: ['ignore', 'ignore', 'pipe'], env: {...process.env, SDL_AUDIODRIVER: 'dummy'}});
  } catch (error) {
    status = error.status;
  }
  const shots = {};
  const walk = (folder, prefix) => {
    for (const name of fs.readdirSync(folder).sort()) {
      const file = path.join(folder, name);
      if (fs.statSync(file).isDirectory()) walk(file, `${prefix}${name}/`);
      else if (name.endsWith('.png')) shots[prefix + name] = fs.readFileSync(file);
    }
  };
  walk(out, '');
  return {status, shots};
}

async function playInPage(script) {
  const page = await h.openPage(browser);
  await page.goto(`${server.url}?script=plays/${script}&seed=${kSeed}&lang=en`);
  const status = await page.evaluate(() => window.mirthvale.done);
  const urls = await page.evaluate(() => window.mirthvale.shots);
  await page.close();
  const shots = {};
  for (const [name, url] of Object.entries(urls)) shots[name] = Buffer.from(url.split(',')[1], 'base64');
  return {status, shots};
}

// Shots of the alert after a save, where the desktop and the browser each say in their own words where the
// photo went: not compared (the shots before and after them are).
const kOwnWords = new Set(['share.txt/08_saved.png']);

const only = process.env.MV_WEB_SCRIPTS ? process.env.MV_WEB_SCRIPTS.split(',') : null;
for (const script of only || ['title.txt', 'dress.txt', 'share.txt', 'undo.txt', 'surprise.txt', 'gate.txt', 'looks.txt', 'colours.txt']) {
  test(`${script} gives the same pictures in the page as natively`, async () => {
    const ours = await playInPage(script);
    const theirs = playNatively(script);
    assert.equal(ours.status, theirs.status, 'exit status');
    assert.deepEqual(Object.keys(ours.shots).sort(), Object.keys(theirs.shots).sort(), 'shot names');
    assert.ok(Object.keys(ours.shots).length > 0, 'the script takes shots');
    const report = [];
    for (const name of Object.keys(theirs.shots)) {
      if (ours.shots[name].equals(theirs.shots[name]) || kOwnWords.has(`${script}/${name}`)) continue;
      const difference = png.compare(png.decode(ours.shots[name]), png.decode(theirs.shots[name]));
      // Both pictures are kept for a look.
      const kept = path.join(differences, script);
      fs.mkdirSync(kept, {recursive: true});
      fs.writeFileSync(path.join(kept, `page-${name.replace(/\//g, '_')}`), ours.shots[name]);
      fs.writeFileSync(path.join(kept, `native-${name.replace(/\//g, '_')}`), theirs.shots[name]);
      report.push(`${name}: ${difference.pixels} pixels differ, by at most ${difference.largest} (both in ${kept})`);
      assert.ok(difference.sameSize && difference.pixels <= kTolerance.pixels &&
                difference.largest <= kTolerance.largest, report.join('; '));
    }
    console.log(`${script}: ${Object.keys(theirs.shots).length} shots, ` +
                (report.length ? report.join('; ') : 'all byte-identical'));
  });
}
