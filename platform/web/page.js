// Starts the game in the page: files, storage, canvas, input, sound and the page's lifecycle. With
// ?script=URL[&seed=N][&lang=xx] it plays that script on the virtual clock instead and publishes the shots.
// window.mirthvale is the page's face to tests and to the parent's buttons.
import {MirthvaleAudio} from './audio.js';
import {BackGuard} from './back.js';
import {MirthvaleLoader} from './loader.js';
import createMirthvale from './mirthvale.js';
import {Progress} from './progress.js';
import {MirthvaleStorage} from './storage.js';

/** @import {MirthvaleModule} from './mirthvale.js' */

/**
 * @typedef {object} PageFace
 * @property {Promise<number>} done the exit status once the game or the script has ended
 * @property {Record<string, string>} shots a script's shots as data: URLs, by name
 * @property {string} scene the running scene's name
 * @property {number | null} firstFrameMs
 * @property {boolean} inputHeld touches wait for files
 * @property {string[]} log the program's error lines
 * @property {number} [bytesBeforeTitle] bytes transferred when the title took touches
 * @property {number} [scriptSeconds]
 * @property {typeof FS} [fs]
 * @property {MirthvaleStorage} [storage]
 * @property {MirthvaleAudio} [audio]
 * @property {() => string[]} [album]
 * @property {() => Promise<void>} [settled]
 * @property {string} [version]
 * @property {Promise<string | null>} [offline]
 */

/**
 * The element of that id; the page holds every one it asks for.
 * @template {HTMLElement} T
 * @param {string} id
 * @param {new () => T} type
 * @returns {T}
 */
function element(id, type) {
  const found = document.getElementById(id);
  if (!(found instanceof type)) throw new Error(`the page has no ${type.name} #${id}`);
  return found;
}

const params = new URLSearchParams(location.search);
const started = performance.now();
const progress = new Progress(element('progress', HTMLElement), element('progress-fill', HTMLElement));
const canvas = element('game', HTMLCanvasElement);
const offer = element('photo-offer', HTMLElement);
/** @type {(status: number) => void} */
let resolveDone = () => {};
/** @type {PageFace} */
const api = {
  done: new Promise((resolve) => (resolveDone = resolve)),
  shots: {},
  scene: '',
  firstFrameMs: null,
  inputHeld: true,
  log: [],
};
window.mirthvale = api;

function language() {
  const asked = params.get('lang') || (navigator.language || 'en');
  const code = asked.slice(0, 2).toLowerCase();
  return /^[a-z]{2}$/.test(code) ? code : 'en';
}

// Bytes over the network so far: the page and everything it fetched, headers included.
function transferred() {
  const entries = [...performance.getEntriesByType('navigation'), ...performance.getEntriesByType('resource')];
  return entries.reduce((sum, entry) => sum + (/** @type {PerformanceResourceTiming} */ (entry).transferSize || 0), 0);
}

/** @param {string} message */
function fail(message) {
  console.error(`page: ${message}`);
  element('failure', HTMLElement).hidden = false;
  progress.stop();
  resolveDone(2);
}

async function boot() {
  const manifest = await MirthvaleLoader.fetchManifest();
  const lang = language();
  const scripted = params.has('script');
  const loader = new MirthvaleLoader(manifest);
  progress.loader = loader;
  const groups = loader.groupsFor(lang);
  // A scripted run needs every file from the first frame, as the desktop has them.
  const needed = scripted ? groups : groups.filter((g) => manifest.boot.includes(g));
  // The bar runs on to the first scene taking touches, so it does not start again when the game starts.
  const first = manifest.scenes[manifest.first].needs.filter((g) => groups.includes(g));
  progress.awaitGroups(scripted ? needed : [...needed, ...first]);
  // The program and the first files download side by side; the files wait for the program's file system.
  const made = fetchProgram(manifest).then((wasmBinary) => createMirthvale({
    wasmBinary,
    locateFile: (name) => name,
    print: (text) => console.log(text),
    printErr: (text) => {
      api.log.push(text);
      console.log(text);
    },
  }));
  const fileSystem = made.then((module) => {
    module.FS.mkdirTree('/assets');
    return module.FS;
  });
  await loader.load(fileSystem, needed);
  const module = await made;
  const FS = module.FS;
  api.fs = FS;
  if (scripted) return playScript(module, lang);

  /** @type {Game | null} */
  let game = null;
  const storage = new MirthvaleStorage(FS, () => game && game.yieldToOtherTab());
  await storage.open();
  storage.persist();
  api.storage = storage;
  api.album = () => storage.album();
  api.settled = () => storage.settled();
  const audio = new MirthvaleAudio(FS, loader);
  api.audio = audio;
  const playing = new Game(module, loader, audio, storage, groups);
  game = playing;
  module.page = playing;
  playing.start(lang);
  // The rest arrives in the background in the manifest's order; the scenes wait for what they need.
  const loaded = loader.load(fileSystem, groups).then(() => playing.updateHold());
  api.version = manifest.version;
  api.offline = keepOffline(groups, loaded);
}

/**
 * The program's bytes, read as they arrive so that the bar counts them.
 * @param {import('./manifest.js').Manifest} manifest
 * @returns {Promise<ArrayBuffer>}
 */
async function fetchProgram(manifest) {
  const [name, size] = manifest.program.find(([file]) => file.endsWith('.wasm')) || ['mirthvale.wasm', 0];
  progress.awaitProgram(size);
  const response = await fetch(name);
  if (!response.ok || !response.body) throw new Error(`${name}: ${response.status}`);
  const program = new Uint8Array(size);
  const reader = response.body.getReader();
  let length = 0;
  for (let part = await reader.read(); !part.done; part = await reader.read()) {
    if (length + part.value.length > program.length) throw new Error(`${name} is larger than the manifest says`);
    program.set(part.value, length);
    length += part.value.length;
    progress.programBytes(part.value.length);
  }
  if (length !== size) throw new Error(`${name}: ${length} of ${size} bytes`);
  return program.buffer;
}

// Registers the worker that keeps this build for offline play; it stores the files on their way to the
// page, and once the page has them all it is asked for what it still lacks of the groups of this page's
// language. Resolves with the build's version once they are all stored, null where the browser keeps
// nothing (no service workers, or a page not served from a secure origin).
/**
 * @param {string[]} groups
 * @param {Promise<void>} loaded
 * @returns {Promise<string | null>}
 */
function keepOffline(groups, loaded) {
  if (!('serviceWorker' in navigator)) return Promise.resolve(null);
  return new Promise((resolve) => {
    navigator.serviceWorker.addEventListener('message', (event) => {
      if (!event.data || !event.data.offline) return;
      console.log(`page: build ${event.data.offline} plays offline`);
      resolve(event.data.offline);
    });
    navigator.serviceWorker.register('sw.js').then(async (registration) => {
      registration.addEventListener('updatefound', () => {
        const next = registration.installing;
        next?.addEventListener('statechange', () => {
          if (next.state === 'installed' && navigator.serviceWorker.controller) {
            console.log('page: a new build is stored and starts next time');
          }
        });
      });
      registration.update().catch(() => {});
      const ready = await navigator.serviceWorker.ready;
      await loaded;
      ready.active?.postMessage({fill: groups});
    }).catch((error) => {
      console.log(`page: the game cannot be kept for offline play: ${error.message}`);
      resolve(null);
    });
  });
}

/**
 * @param {MirthvaleModule} module
 * @param {string} lang
 */
async function playScript(module, lang) {
  const FS = module.FS;
  const response = await fetch(params.get('script') || '');
  if (!response.ok) return fail(`cannot fetch the script: ${response.status}`);
  FS.writeFile('/script.play', new Uint8Array(await response.arrayBuffer()));
  FS.mkdirTree('/shots');
  FS.mkdirTree('/data/photos');
  // As on the desktop, scripted play opens no pages and offers no photos; it has no sound device either.
  module.page = {
    openUrl: (/** @type {string} */ address) => console.log(`page: scripted play leaves ${address} closed`),
    photoSaved: () => {},
  };
  const seed = params.has('seed') ? Number(params.get('seed')) : -1;
  const begun = performance.now();
  const status = module.ccall('mv_play_script', 'number', ['string', 'number', 'string', 'string'],
                              ['/script.play', seed, '/shots', lang]);
  api.scriptSeconds = (performance.now() - begun) / 1000;
  collectShots(FS, '/shots', '');
  resolveDone(status);
}

/**
 * @param {typeof FS} FS
 * @param {string} folder
 * @param {string} prefix
 */
function collectShots(FS, folder, prefix) {
  for (const name of FS.readdir(folder)) {
    if (name === '.' || name === '..') continue;
    const path = `${folder}/${name}`;
    if (FS.isDir(FS.stat(path).mode)) {
      collectShots(FS, path, `${prefix}${name}/`);
    } else if (name.endsWith('.png')) {
      let binary = '';
      const bytes = FS.readFile(path);
      for (let i = 0; i < bytes.length; i += 0x8000) {
        binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
      }
      api.shots[prefix + name] = 'data:image/png;base64,' + btoa(binary);
    }
  }
}

// The window in device pixels.
function windowSize() {
  const ratio = window.devicePixelRatio || 1;
  return [Math.round(window.innerWidth * ratio), Math.round(window.innerHeight * ratio)];
}

/**
 * Where a surface fits into an output, centred and keeping its shape, as the game's letterbox puts it.
 * @param {{width: number, height: number}} surface
 * @param {number} width
 * @param {number} height
 */
function fitted(surface, width, height) {
  const scale = Math.min(width / surface.width, height / surface.height);
  const [w, h] = [surface.width * scale, surface.height * scale];
  return {x: (width - w) / 2, y: (height - h) / 2, width: w, height: h};
}

// Room left around the parent's offer, in CSS pixels.
const kOfferMargin = 12;

/**
 * Places the offer outside the game on a page of width x height CSS pixels: in the letterbox's side band as
 * a column, or in its top band as a row, or else at the top of the page. Returns the CSS pixels the game
 * must leave free at the top for it (0 when it sits in the letterbox).
 * @param {{width: number, height: number}} surface
 * @param {number} width
 * @param {number} height
 */
function placeOffer(surface, width, height) {
  const game = fitted(surface, width, height);
  offer.classList.add('column');
  let size = offer.getBoundingClientRect();
  if (game.x >= size.width + 2 * kOfferMargin) {
    moveOffer(game.x + game.width + (game.x - size.width) / 2, game.y + kOfferMargin);
    return 0;
  }
  offer.classList.remove('column');
  size = offer.getBoundingClientRect();
  const needed = size.height + 2 * kOfferMargin;
  if (game.y >= needed) {
    moveOffer((width - size.width) / 2, (game.y - size.height) / 2);
    return 0;
  }
  moveOffer((width - size.width) / 2, kOfferMargin);
  return needed;
}

/**
 * @param {number} left
 * @param {number} top
 */
function moveOffer(left, top) {
  Object.assign(offer.style, {left: `${left}px`, top: `${top}px`});
}

class Game {
  /**
   * @param {MirthvaleModule} module
   * @param {MirthvaleLoader} loader
   * @param {MirthvaleAudio} audio
   * @param {MirthvaleStorage} storage
   * @param {string[]} groups
   */
  constructor(module, loader, audio, storage, groups) {
    this.module = module;
    this.groups = groups;
    this.loader = loader;
    this.audio = audio;
    this.storage = storage;
    const context = canvas.getContext('2d');
    if (!context) throw new Error('the browser draws no 2D canvas');
    this.context = context;
    /** @type {ImageData | null} */
    this.image = null;
    this.area = '';
    /** @type {Set<number>} */
    this.pointers = new Set();
    /** @type {number | null} */
    this.lastTime = null;
    this.running = true;
    // Where the browser keeps nothing, the first photo offered says so.
    this.saidNoStorage = false;
    // The game's surface in device pixels: portrait always, as the game is laid out.
    const [width, height] = windowSize();
    this.surface = {width: Math.min(width, height), height: Math.max(width, height)};
    // The part of the window the game is fitted into (device pixels): all of it, less the parent's panel
    // where the letterbox has no room for it.
    this.box = {x: 0, y: 0, width, height};
    /** @type {BackGuard | null} */
    this.back = null;
    this.sceneId = '';
    this.model = 0;
    // mv_pointer's codes.
    this.codes = loader.manifest.pointer;
  }

  /** @param {string} lang */
  start(lang) {
    this.module.ccall('mv_start', null, ['number', 'number', 'string'],
                      [this.surface.width, this.surface.height, lang]);
    // The page's words are in the game's language (which also picks the right CJK glyphs).
    document.documentElement.lang = this.module.ccall('mv_language', 'string', [], []);
    element('photo-download', HTMLAnchorElement).textContent = this.text('page_save_photo');
    element('photo-share', HTMLButtonElement).textContent = this.text('page_share');
    if (this.storage.taken) this.yieldToOtherTab();
    this.listen();
    this.back = new BackGuard(() => this.module._mv_back());
    this.layout();
    requestAnimationFrame((t) => this.frame(t));
  }

  /**
   * The game's words for the page's own messages, in the game's language.
   * @param {string} key
   * @returns {string}
   */
  text(key) {
    return this.module.ccall('mv_text', 'string', ['string'], [key]);
  }

  // Another tab keeps the files now: this one stops and offers to play here again, afresh.
  yieldToOtherTab() {
    this.running = false;
    this.audio.setHidden(true);
    offer.hidden = true;
    const notice = element('elsewhere', HTMLElement);
    notice.textContent = this.text('page_other_tab');
    notice.hidden = false;
    notice.onclick = () => location.reload();
  }

  /** @param {number} time */
  frame(time) {
    if (!this.running) return;
    // A stall (a hidden tab, a debugger) advances the game by at most a quarter second.
    const dt = this.lastTime === null ? 1 / 60 : Math.min(0.25, Math.max(0, (time - this.lastTime) / 1000));
    this.lastTime = time;
    if (!document.hidden) this.module._mv_frame(dt);
    requestAnimationFrame((t) => this.frame(t));
  }

  // Fits the game into the window; the parent's offer, when shown, goes into the letterbox beside or above
  // the game if it fits there, or else into a band at the top that the game leaves free.
  layout() {
    const ratio = window.devicePixelRatio || 1;
    const [width, height] = windowSize();
    const band = offer.hidden ? 0 : Math.round(placeOffer(this.surface, width / ratio, height / ratio) * ratio);
    this.box = {x: 0, y: band, width, height: height - band};
    this.module._mv_resize(this.box.width, this.box.height);
  }

  // The game asked to quit: it starts over on the title, and the page goes back to where it came from.
  leave() {
    console.log('page: leaving by the history');
    this.hideOffer();
    this.back?.leave();
  }

  /**
   * @param {Uint8Array} pixels
   * @param {number} width
   * @param {number} height
   * @param {number[]} damage x, y, width, height in frame pixels
   * @param {number[]} area x, y, width, height in output pixels
   */
  present(pixels, width, height, damage, area) {
    let [dx, dy, dw, dh] = damage;
    let image = this.image;
    if (canvas.width !== width || canvas.height !== height || !image) {
      canvas.width = width;
      canvas.height = height;
      image = this.image = this.context.createImageData(width, height);
      [dx, dy, dw, dh] = [0, 0, width, height];
    }
    // Only the rows and columns the frame changed are copied and drawn.
    if (dw > 0 && dh > 0) {
      const stride = width * 4;
      for (let row = dy; row < dy + dh; ++row) {
        const start = row * stride + dx * 4;
        image.data.set(pixels.subarray(start, start + dw * 4), start);
      }
      this.context.putImageData(image, 0, 0, dx, dy, dw, dh);
    }
    this.place(area);
    if (api.firstFrameMs === null) {
      api.firstFrameMs = performance.now() - started;
      console.log(`page: first frame ${Math.round(api.firstFrameMs)} ms after the page started`);
    }
  }

  /**
   * The canvas keeps the frame's own size and is placed where the letterbox puts it.
   * @param {number[]} area
   */
  place(area) {
    const ratio = window.devicePixelRatio || 1;
    const [x, y, w, h] = area;
    const [left, top, width, height] = [x + this.box.x, y + this.box.y, w, h].map((v) => `${v / ratio}px`);
    const key = [left, top, width, height].join(' ');
    if (key === this.area) return;
    this.area = key;
    Object.assign(canvas.style, {left, top, width, height});
  }

  /**
   * @param {string} id protocol.json's id of the scene, '' for a transition
   * @param {number} model the girl it dresses, 0 for none
   */
  sceneChanged(id, model) {
    this.sceneId = id;
    this.model = model;
    api.scene = this.loader.manifest.scenes[id]?.name ?? '';
    // The offer is of the photo just taken; no other scene's controls are ever under it.
    this.hideOffer();
    this.updateHold();
  }

  /**
   * The groups of this page's language not yet in, with the running scene's girl put in.
   * @param {string[]} groups
   */
  stillMissing(groups) {
    return groups.map((g) => g.replace('{model}', String(this.model)))
      .filter((g) => this.groups.includes(g) && !this.loader.isLoaded(g));
  }

  // Touches wait while a file the running scene leads to is still downloading; what it needs, then what it
  // fetches next, come before the rest.
  updateHold() {
    const scene = this.loader.manifest.scenes[this.sceneId];
    const missing = this.stillMissing(scene?.needs ?? []);
    this.loader.prefer([...missing, ...this.stillMissing(scene?.then ?? [])]);
    const held = missing.length > 0;
    if (held && !api.inputHeld) this.module._mv_pointer(this.codes.cancel, 0, 0, 0);
    if (held) this.pointers.clear();
    api.inputHeld = held;
    if (!held) {
      if (this.sceneId === this.loader.manifest.first && api.bytesBeforeTitle === undefined) {
        api.bytesBeforeTitle = transferred();
      }
      return;
    }
    progress.awaitGroups(missing);
    Promise.all(missing.map((g) => this.loader.whenLoaded(g))).then(() => this.updateHold());
  }

  /** @param {PointerEvent} event */
  toOutput(event) {
    const ratio = window.devicePixelRatio || 1;
    return [event.clientX * ratio - this.box.x, event.clientY * ratio - this.box.y];
  }

  /**
   * @param {number} kind
   * @param {PointerEvent} event
   */
  pointer(kind, event) {
    if (event.target instanceof Element && event.target.closest('#photo-offer')) return;
    const codes = this.codes;
    if (event.pointerType === 'mouse' && event.button !== 0 && kind !== codes.move) return;
    if (kind === codes.down) {
      this.audio.unlock();
      if (api.inputHeld) return;
      this.pointers.add(event.pointerId);
    } else if (!this.pointers.has(event.pointerId)) {
      return;
    }
    if (kind === codes.up || kind === codes.cancel) this.pointers.delete(event.pointerId);
    const [x, y] = this.toOutput(event);
    this.module._mv_pointer(kind, event.pointerId, x, y);
    event.preventDefault();
  }

  listen() {
    const options = {passive: false};
    const codes = this.codes;
    window.addEventListener('pointerdown', (e) => this.pointer(codes.down, e), options);
    window.addEventListener('pointermove', (e) => this.pointer(codes.move, e), options);
    window.addEventListener('pointerup', (e) => this.pointer(codes.up, e), options);
    window.addEventListener('pointercancel', (e) => this.pointer(codes.cancel, e), options);
    // Touches on the offer's buttons still make clicks; no long press opens a menu, not even on its link.
    for (const name of ['touchstart', 'touchmove']) {
      window.addEventListener(name, (e) => {
        if (e.target === canvas || e.target === document.body) e.preventDefault();
      }, options);
    }
    for (const name of ['gesturestart', 'contextmenu', 'selectstart', 'dblclick', 'dragstart']) {
      window.addEventListener(name, (e) => e.preventDefault(), options);
    }
    window.addEventListener('keydown', (e) => {
      this.audio.unlock();
      if ((e.key === 'Escape' || e.key === 'Backspace') && !e.repeat) {
        e.preventDefault();
        this.module._mv_back();
      }
    });
    window.addEventListener('resize', () => this.layout());
    // The offer is first measured in a fallback font; once the page's own font is in, it is measured again.
    document.fonts.addEventListener('loadingdone', () => this.layout());
    document.addEventListener('visibilitychange', () => {
      if (!this.running) return;
      this.audio.setHidden(document.hidden);
      if (document.hidden) this.pointers.clear();
      this.lastTime = null;
      this.module._mv_visible(document.hidden ? 0 : 1);
    });
  }

  /** @param {string} address */
  openUrl(address) {
    const opened = window.open(address, '_blank', 'noopener');
    if (!opened) console.log(`page: the browser did not open ${address}`);
  }

  // The album lives in the browser; the parent gets the file as a download or through the share sheet (also
  // a photo the browser could not keep, with a word, once, where it keeps nothing at all).
  /** @param {string} path */
  photoSaved(path) {
    const FS = this.module.FS;
    // A copy of the file in memory of its own, never shared.
    /** @type {Uint8Array<ArrayBuffer>} */
    let bytes;
    try {
      bytes = /** @type {Uint8Array<ArrayBuffer>} */ (FS.readFile(path));
    } catch {
      return;
    }
    const note = element('photo-note', HTMLElement);
    note.hidden = this.storage.available || this.saidNoStorage;
    if (!note.hidden) note.textContent = this.text('page_no_storage');
    this.saidNoStorage = !this.storage.available;
    const name = path.slice(path.lastIndexOf('/') + 1);
    const file = new File([bytes], name, {type: 'image/jpeg'});
    const download = element('photo-download', HTMLAnchorElement);
    const share = element('photo-share', HTMLButtonElement);
    if (download.href) URL.revokeObjectURL(download.href);
    download.href = URL.createObjectURL(file);
    download.download = name;
    share.hidden = !(navigator.canShare && navigator.canShare({files: [file]}));
    share.onclick = () => navigator.share({files: [file]}).catch(() => {});
    offer.hidden = false;
    this.layout();
  }

  hideOffer() {
    if (offer.hidden) return;
    offer.hidden = true;
    this.layout();
  }
}

boot().catch((error) => fail(error && error.stack ? error.stack : String(error)));
