// The browser's storage never loses or falsely claims a photo, a look or a setting, in Debian's chromium:
// two tabs of one profile, each saving a photo and keeping a look; a storage that fills up while the photo
// scene is open (the profile on a small tmpfs, filled by the site's own IndexedDB); a browser without
// IndexedDB; the page's own words in the game's language.
'use strict';

const assert = require('node:assert/strict');
const {execFileSync} = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {test, before, after} = require('node:test');
const h = require('./harness');

let server;

before(async () => {
  server = await h.serve(h.distDir());
});

after(async () => {
  if (server) await server.close();
});

async function open(browser, query = '') {
  const page = await h.openPage(browser);
  await page.goto(server.url + query, {waitUntil: 'load'});
  await h.waitForScene(page, 'HomeScene');
  return page;
}

const album = (page) => page.evaluate(() => window.mirthvale.album());
const shown = (page, id) => page.evaluate((name) => !document.getElementById(name).hidden, id);
const words = (page, id) => page.evaluate((name) => document.getElementById(name).textContent, id);

// The looks kept in the shelf's database file: their distinct texts (a page may keep a stale copy of a row).
function keptLooks(page) {
  return page.evaluate(() => {
    try {
      const bytes = window.mirthvale.fs.readFile('/data/looks.sqlite');
      return new Set(new TextDecoder('latin1').decode(bytes).match(/look\/\d+;m=[\x21-\x7e]*/g) || []).size;
    } catch (error) {
      return 0;
    }
  });
}

// Runs frames until `predicate` (run in the page) holds, or fails after `limit` frames.
async function waitUntil(page, predicate, what, limit = 600) {
  for (let i = 0; i < limit; i += 10) {
    if (await page.evaluate(predicate)) return;
    await h.frames(page, 10);
  }
  assert.fail(`${what} did not happen; the page's last lines:\n${page.consoleLines.slice(-8).join('\n')}`);
}

// The hanger keeps the look; `restyled` puts a hair style on first, so two tabs keep two looks.
async function keepALook(page, restyled) {
  if (restyled) {
    await h.tap(page, 96, 252);
    await h.frames(page, 30);
    await h.tap(page, 375, 424);
    await h.frames(page, 60);
  }
  await h.tap(page, 570, 723);
  await h.frames(page, 60);
}

// Back to the dress scene. The parent's offer of the last photo is put away first: where it lies is the page
// layout's business, and here it may lie over the game's buttons.
async function backToDressScene(page) {
  await page.evaluate(() => (document.getElementById('photo-offer').hidden = true));
  await page.keyboard.press('Escape');
  await h.waitForScene(page, 'DressScene');
  await h.frames(page, 60);
}

// The dress scene's photo button, from the last page of cards where the share scene's Back left it.
async function photoButton(page) {
  await h.tap(page, 567, 1067);
  await h.waitForScene(page, 'ShareScene');
  await h.frames(page, 60);
}

async function intoShareSceneAgain(page) {
  await backToDressScene(page);
  await photoButton(page);
}
// The tab told that the game plays elsewhere takes it back: a reload, which reads everything afresh.
async function playHereAgain(page) {
  await page.bringToFront();
  await waitUntil(page, () => !document.getElementById('elsewhere').hidden, 'the tab saying it yielded');
  await Promise.all([page.waitForNavigation({waitUntil: 'load'}), page.click('#elsewhere')]);
  await h.waitForScene(page, 'HomeScene');
}

test('two tabs of one browser: every photo and look either tab saved is kept', async () => {
  const browser = await h.launch();
  try {
    const first = await open(browser);
    const second = await open(browser);
    // The tab opened last plays; the first says so in the game's words and plays again when tapped.
    await first.bringToFront();
    await waitUntil(first, () => !document.getElementById('elsewhere').hidden, 'the first tab yielding');
    assert.equal(await words(first, 'elsewhere'), 'Mirthvale is playing in another tab.\nTap here to play here.');
    await playHereAgain(first);
    await h.toDressScene(first);
    await keepALook(first, false);
    await h.intoTheShareScene(first);
    assert.equal(await h.takeThePhoto(first), h.kSaved);
    assert.equal(await keptLooks(first), 1);

    await playHereAgain(second);
    assert.equal((await album(second)).length, 1, 'the second tab has the first tab\'s photo');
    assert.equal(await keptLooks(second), 1, 'and its look');
    await h.toDressScene(second);
    await keepALook(second, true);
    await h.intoTheShareScene(second);
    assert.equal(await h.takeThePhoto(second), h.kSaved);

    const third = await open(browser);
    assert.equal((await album(third)).length, 2, 'both photos are kept');
    assert.equal(await keptLooks(third), 2, 'both looks are kept');
  } finally {
    await browser.close();
  }
});

// A profile folder on a tmpfs of `megabytes`, or null where this machine cannot mount one (not root).
function smallDisk(megabytes) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'mirthvale-small-disk-'));
  try {
    execFileSync('mount', ['-t', 'tmpfs', '-o', `size=${megabytes}m`, 'tmpfs', folder], {stdio: 'pipe'});
    return folder;
  } catch (error) {
    fs.rmdirSync(folder);
    return null;
  }
}

function removeDisk(folder) {
  execFileSync('umount', [folder]);
  fs.rmdirSync(folder);
}

// Fills the site's storage through an IndexedDB database of its own, in smaller and smaller pieces until one
// of 64 KiB (less than any photo) is refused: then the browser holds the disk full. Smaller pieces can fill
// the disk itself, where this chromium's IndexedDB stops answering (the page's bound on a write covers that).
// Random bytes, so that no compression makes them smaller. Resolves with the bytes stored.
function fillStorage(page) {
  return page.evaluate(async () => {
    const db = await new Promise((resolve, reject) => {
      const request = indexedDB.open('filler', 1);
      request.onupgradeneeded = () => request.result.createObjectStore('filler');
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
    // A piece the browser neither keeps nor refuses within 15 s counts as refused, as the page counts it.
    const put = (key, data) => new Promise((resolve) => {
      const transaction = db.transaction('filler', 'readwrite');
      transaction.objectStore('filler').put(data, key);
      transaction.oncomplete = () => resolve(true);
      transaction.onabort = () => resolve(false);
      setTimeout(() => resolve(false), 15000);
    });
    let stored = 0;
    for (let size = 4 << 20; size >= 65536; size >>= 2) {
      for (;;) {
        const data = new Uint8Array(size);
        for (let i = 0; i < size; i += 65536) crypto.getRandomValues(data.subarray(i, i + 65536));
        if (!(await put(stored, data))) break;
        stored += size;
      }
    }
    db.close();
    return stored;
  });
}

function emptyStorage(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const request = indexedDB.deleteDatabase('filler');
    request.onsuccess = resolve;
    request.onerror = () => reject(request.error);
  }));
}

test('a storage that fills in the photo scene refuses the photo and says so; once there is room again the ' +
     'next photo is saved, and a reload shows exactly the photos called saved', async (t) => {
  const disk = smallDisk(90);
  if (!disk) return t.skip('no tmpfs can be mounted here (mounting needs root)');
  const browser = await h.launch(disk);
  try {
    const page = await open(browser);
    await h.toDressScene(page);
    await h.intoTheShareScene(page);
    const filled = await fillStorage(page);
    console.log(`storage: ${(filled / 1e6).toFixed(1)} MB filled the site's storage`);
    assert.equal(await h.takeThePhoto(page), h.kFailed);
    assert.deepEqual(await album(page), [], 'the album shows no photo the browser did not keep');

    await emptyStorage(page);
    await intoShareSceneAgain(page);
    assert.equal(await h.takeThePhoto(page), h.kSaved);
    const saved = await album(page);
    assert.equal(saved.length, 1);
    const bytes = await page.evaluate((p) => Array.from(window.mirthvale.fs.readFile(p)), saved[0]);

    await page.reload({waitUntil: 'load'});
    await h.waitForScene(page, 'HomeScene');
    assert.deepEqual(await album(page), saved);
    assert.deepEqual(await page.evaluate((p) => Array.from(window.mirthvale.fs.readFile(p)), saved[0]), bytes);
  } finally {
    await browser.close();
    removeDisk(disk);
  }
});

// Until `refused(false)`, the page's IndexedDB refuses every write as a full disk does.
function refuseWrites(page, refused) {
  return page.evaluate((on) => {
    const prototype = IDBObjectStore.prototype;
    if (on && !prototype.keptPut) {
      prototype.keptPut = prototype.put;
      prototype.put = () => {
        throw new DOMException('refused by the test', 'QuotaExceededError');
      };
    } else if (!on && prototype.keptPut) {
      prototype.put = prototype.keptPut;
      delete prototype.keptPut;
    }
  }, refused);
}

test('a file whose write was refused is written again after the next write the browser keeps: a look kept ' +
     'while there was no room is still on the shelf after a reload', async () => {
  const browser = await h.launch();
  try {
    const page = await open(browser);
    await h.toDressScene(page);
    await refuseWrites(page, true);
    await keepALook(page, false);
    await page.evaluate(() => window.mirthvale.settled());
    assert.equal(await keptLooks(page), 1, 'the shelf shows the look');
    assert.ok(page.consoleLines.some((l) => /^storage: \/data\/looks\.sqlite is not kept/.test(l)));
    await refuseWrites(page, false);
    await h.intoTheShareScene(page);
    assert.equal(await h.takeThePhoto(page), h.kSaved);

    await page.reload({waitUntil: 'load'});
    await h.waitForScene(page, 'HomeScene');
    assert.equal((await album(page)).length, 1);
    assert.equal(await keptLooks(page), 1, 'the look is kept too');
  } finally {
    await browser.close();
  }
});

test('without IndexedDB the game plays, never says saved, and says once, in the game\'s words and language, ' +
     'that photos are not kept while offering each one', async () => {
  const browser = await h.launch();
  try {
    const page = await h.openPage(browser);
    await page.evaluateOnNewDocument(() => Object.defineProperty(window, 'indexedDB', {get: () => undefined}));
    await page.goto(server.url, {waitUntil: 'load'});
    await h.waitForScene(page, 'HomeScene');
    await h.toDressScene(page);
    await h.intoTheShareScene(page);
    assert.equal(await h.takeThePhoto(page), h.kFailed);
    assert.ok(await shown(page, 'photo-offer'), 'the photo is offered for download');
    assert.ok(await shown(page, 'photo-note'));
    assert.equal(await words(page, 'photo-note'),
                 'This browser cannot keep the photos. Save each one you want with the button below.');
    // With its word the offer is taller, and still off the game once the page's font is in.
    await page.evaluate(() => document.fonts.ready);
    await h.frames(page, 10);
    const [offer, game] = [await h.box(page, '#photo-offer'), await h.box(page, '#game')];
    assert.ok(!h.overlap(offer, game), JSON.stringify({offer, game}));
    await intoShareSceneAgain(page);
    assert.equal(await h.takeThePhoto(page), h.kFailed);
    assert.ok(await shown(page, 'photo-offer'));
    assert.ok(!(await shown(page, 'photo-note')), 'said once');

    // The page's words follow the game's language.
    await page.goto(`${server.url}?lang=fr`, {waitUntil: 'load'});
    await h.waitForScene(page, 'HomeScene');
    assert.equal(await words(page, 'photo-download'), 'Enregistrer la photo');
    assert.equal(await words(page, 'photo-share'), 'Partager');
    assert.equal(await page.evaluate(() => document.documentElement.lang), 'fr');
    assert.deepEqual(await album(page), []);
    await h.toDressScene(page);
    await h.intoTheShareScene(page);
    assert.equal(await h.takeThePhoto(page), 'alert: La photo n\'a pas pu être enregistrée. Vérifiez l\'espace ' +
                 'de stockage de l\'appareil et réessayez.');
    assert.equal(await words(page, 'photo-note'), 'Ce navigateur ne peut pas garder les photos. Enregistrez ' +
                 'chacune avec le bouton ci-dessous.');
    // A language the game has no words in: English, and the page says so.
    await page.goto(`${server.url}?lang=pt`, {waitUntil: 'load'});
    await h.waitForScene(page, 'HomeScene');
    assert.equal(await words(page, 'photo-download'), 'Save the photo');
    assert.equal(await page.evaluate(() => document.documentElement.lang), 'en');
  } finally {
    await browser.close();
  }
});
