// Starts the game in the page: files, storage, canvas, input, sound and the page's lifecycle. With
// ?script=URL[&seed=N][&lang=xx] it plays that script on the virtual clock instead and publishes the shots.
// window.mirthvale is the page's face to tests and to the parent's buttons.
'use strict';

(function () {
  const params = new URLSearchParams(location.search);
  const started = performance.now();
  const bar = document.getElementById('progress');
  const fill = document.getElementById('progress-fill');
  const canvas = document.getElementById('game');
  const offer = document.getElementById('photo-offer');
  let resolveDone;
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

  // null hides the bar.
  function showProgress(fraction) {
    bar.hidden = fraction === null;
    if (fraction !== null) fill.style.width = `${Math.round(Math.min(1, fraction) * 100)}%`;
  }

  // Bytes over the network so far: the page and everything it fetched, headers included.
  function transferred() {
    const entries = [...performance.getEntriesByType('navigation'), ...performance.getEntriesByType('resource')];
    return entries.reduce((sum, entry) => sum + (entry.transferSize || 0), 0);
  }

  function fail(message) {
    console.error(`page: ${message}`);
    document.getElementById('failure').hidden = false;
    showProgress(null);
    resolveDone(2);
  }

  async function boot() {
    const manifest = await MirthvaleLoader.fetchManifest();
    const lang = language();
    const scripted = params.has('script');
    let booting = true;
    const loader = new MirthvaleLoader(manifest, (bytes) => {
      if (booting) showProgress(bytes / total);
    });
    const groups = loader.groupsFor(lang);
    // A scripted run needs every file from the first frame, as the desktop has them.
    const needed = scripted ? groups : groups.filter((g) => manifest.scenes[''].includes(g));
    const total = loader.bytesOf(needed);
    showProgress(0);
    const module = await createMirthvale({
      locateFile: (name) => name,
      print: (text) => console.log(text),
      printErr: (text) => {
        api.log.push(text);
        console.log(text);
      },
    });
    const FS = module.FS;
    api.fs = FS;
    FS.mkdirTree('/assets');
    await loader.load(FS, needed);
    booting = false;
    if (scripted) return playScript(module, lang);

    let game = null;
    const storage = new MirthvaleStorage(FS, () => game && game.yieldToOtherTab());
    await storage.open();
    storage.persist();
    api.storage = storage;
    api.album = () => storage.album();
    api.settled = () => storage.settled();
    const audio = new MirthvaleAudio(FS, loader);
    api.audio = audio;
    game = new Game(module, loader, audio, storage, groups);
    module.page = game;
    game.start(lang);
    // The rest arrives in the background in the manifest's order; the scenes wait for what they need.
    const loaded = loader.load(FS, groups).then(() => game.updateHold());
    api.version = manifest.version;
    api.offline = keepOffline(groups, loaded);
  }

  // Registers the worker that keeps this build for offline play; it stores the files on their way to the
  // page, and once the page has them all it is asked for what it still lacks of the groups of this page's
  // language. Resolves with the build's version once they are all stored, null where the browser keeps
  // nothing (no service workers, or a page not served from a secure origin).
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
          next.addEventListener('statechange', () => {
            if (next.state === 'installed' && navigator.serviceWorker.controller) {
              console.log('page: a new build is stored and starts next time');
            }
          });
        });
        registration.update().catch(() => {});
        const ready = await navigator.serviceWorker.ready;
        await loaded;
        ready.active.postMessage({fill: groups});
      }).catch((error) => {
        console.log(`page: the game cannot be kept for offline play: ${error.message}`);
        resolve(null);
      });
    });
  }

  async function playScript(module, lang) {
    const FS = module.FS;
    const response = await fetch(params.get('script'));
    if (!response.ok) return fail(`cannot fetch the script: ${response.status}`);
    FS.writeFile('/script.play', new Uint8Array(await response.arrayBuffer()));
    FS.mkdirTree('/shots');
    FS.mkdirTree('/data/photos');
    // As on the desktop, scripted play opens no pages and offers no photos; it has no sound device either.
    module.page = {
      openUrl: (address) => console.log(`page: scripted play leaves ${address} closed`),
      photoSaved: () => {},
    };
    const seed = params.has('seed') ? Number(params.get('seed')) : -1;
    showProgress(null);
    const begun = performance.now();
    const status = module.ccall('mv_play_script', 'number', ['string', 'number', 'string', 'string'],
                                ['/script.play', seed, '/shots', lang]);
    api.scriptSeconds = (performance.now() - begun) / 1000;
    collectShots(FS, '/shots', '');
    resolveDone(status);
  }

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
          binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
        }
        api.shots[prefix + name] = 'data:image/png;base64,' + btoa(binary);
      }
    }
  }

  class Game {
    constructor(module, loader, audio, storage, groups) {
      this.module = module;
      this.groups = groups;
      this.loader = loader;
      this.audio = audio;
      this.storage = storage;
      this.context = canvas.getContext('2d');
      this.image = null;
      this.area = '';
      this.pointers = new Set();
      this.lastTime = null;
      this.running = true;
    }

    start(lang) {
      const [width, height] = this.outputSize();
      this.module.ccall('mv_start', null, ['number', 'number', 'string'], [width, height, lang]);
      document.getElementById('photo-download').textContent = this.text('page_save_photo');
      document.getElementById('photo-share').textContent = this.text('page_share');
      if (this.storage.taken) this.yieldToOtherTab();
      this.listen();
      // The browser's Back goes to this entry first; the game consumes it and it is put back.
      history.pushState({mirthvale: true}, '');
      requestAnimationFrame((t) => this.frame(t));
    }

    outputSize() {
      const ratio = window.devicePixelRatio || 1;
      return [Math.round(window.innerWidth * ratio), Math.round(window.innerHeight * ratio)];
    }

    // The game's words for the page's own messages, in the game's language.
    text(key) {
      return this.module.ccall('mv_text', 'string', ['string'], [key]);
    }

    // Another tab keeps the files now: this one stops and offers to play here again, afresh.
    yieldToOtherTab() {
      this.running = false;
      this.audio.setHidden(true);
      offer.hidden = true;
      const notice = document.getElementById('elsewhere');
      notice.textContent = this.text('page_other_tab');
      notice.hidden = false;
      notice.onclick = () => location.reload();
    }

    frame(time) {
      if (!this.running) return;
      // A stall (a hidden tab, a debugger) advances the game by at most a quarter second.
      const dt = this.lastTime === null ? 1 / 60 : Math.min(0.25, Math.max(0, (time - this.lastTime) / 1000));
      this.lastTime = time;
      if (!document.hidden && !this.module._mv_frame(dt)) {
        this.running = false;
        console.log('page: the game has ended');
        resolveDone(0);
        return;
      }
      requestAnimationFrame((t) => this.frame(t));
    }

    present(pixels, width, height, damage, area) {
      let [dx, dy, dw, dh] = damage;
      if (canvas.width !== width || canvas.height !== height || !this.image) {
        canvas.width = width;
        canvas.height = height;
        this.image = this.context.createImageData(width, height);
        [dx, dy, dw, dh] = [0, 0, width, height];
      }
      // Only the rows and columns the frame changed are copied and drawn.
      if (dw > 0 && dh > 0) {
        const stride = width * 4;
        for (let row = dy; row < dy + dh; ++row) {
          const start = row * stride + dx * 4;
          this.image.data.set(pixels.subarray(start, start + dw * 4), start);
        }
        this.context.putImageData(this.image, 0, 0, dx, dy, dw, dh);
      }
      this.place(area);
      if (api.firstFrameMs === null) {
        api.firstFrameMs = performance.now() - started;
        console.log(`page: first frame ${Math.round(api.firstFrameMs)} ms after the page started`);
      }
    }

    // The canvas keeps the frame's own size and is placed where the letterbox puts it.
    place(area) {
      const ratio = window.devicePixelRatio || 1;
      const [left, top, width, height] = area.map((v) => `${v / ratio}px`);
      const key = [left, top, width, height].join(' ');
      if (key === this.area) return;
      this.area = key;
      Object.assign(canvas.style, {left, top, width, height});
    }

    sceneChanged(name) {
      api.scene = name;
      this.updateHold();
    }

    // Touches wait while a file the running scene leads to is still downloading.
    updateHold() {
      const needs = (this.loader.manifest.scenes[api.scene] || []).filter((g) => this.groups.includes(g));
      const missing = needs.filter((g) => !this.loader.isLoaded(g));
      const held = missing.length > 0;
      if (held && !api.inputHeld) this.module._mv_pointer(3, 0, 0, 0);
      if (held) this.pointers.clear();
      api.inputHeld = held;
      if (!held) {
        showProgress(null);
        if (api.scene === 'HomeScene' && api.bytesBeforeTitle === undefined) api.bytesBeforeTitle = transferred();
        return;
      }
      const bytes = this.loader.bytesOf(missing);
      const before = this.loader.bytesDone;
      const step = () => {
        if (!api.inputHeld) return;
        showProgress(Math.max(0, 1 - (bytes - (this.loader.bytesDone - before)) / bytes));
        requestAnimationFrame(step);
      };
      step();
      Promise.all(missing.map((g) => this.loader.whenLoaded(g))).then(() => this.updateHold());
    }

    toOutput(event) {
      const ratio = window.devicePixelRatio || 1;
      return [event.clientX * ratio, event.clientY * ratio];
    }

    pointer(kind, event) {
      if (event.target.closest && event.target.closest('#photo-offer')) return;
      if (event.pointerType === 'mouse' && event.button !== 0 && kind !== 1) return;
      if (kind === 0) {
        this.audio.unlock();
        if (api.inputHeld) return;
        this.pointers.add(event.pointerId);
      } else if (!this.pointers.has(event.pointerId)) {
        return;
      }
      if (kind >= 2) this.pointers.delete(event.pointerId);
      const [x, y] = this.toOutput(event);
      this.module._mv_pointer(kind, event.pointerId, x, y);
      event.preventDefault();
    }

    listen() {
      const options = {passive: false};
      window.addEventListener('pointerdown', (e) => this.pointer(0, e), options);
      window.addEventListener('pointermove', (e) => this.pointer(1, e), options);
      window.addEventListener('pointerup', (e) => this.pointer(2, e), options);
      window.addEventListener('pointercancel', (e) => this.pointer(3, e), options);
      for (const name of ['touchstart', 'touchmove', 'gesturestart', 'contextmenu', 'selectstart', 'dblclick']) {
        window.addEventListener(name, (e) => {
          if (e.target === canvas || e.target === document.body) e.preventDefault();
        }, options);
      }
      window.addEventListener('keydown', (e) => {
        this.audio.unlock();
        if ((e.key === 'Escape' || e.key === 'Backspace') && !e.repeat) {
          e.preventDefault();
          this.module._mv_back();
        }
      });
      window.addEventListener('popstate', () => {
        history.pushState({mirthvale: true}, '');
        this.module._mv_back();
      });
      window.addEventListener('resize', () => {
        const [width, height] = this.outputSize();
        this.module._mv_resize(width, height);
      });
      document.addEventListener('visibilitychange', () => {
        if (!this.running) return;
        this.audio.setHidden(document.hidden);
        if (document.hidden) this.pointers.clear();
        this.lastTime = null;
        this.module._mv_visible(document.hidden ? 0 : 1);
      });
    }

    openUrl(address) {
      const opened = window.open(address, '_blank', 'noopener');
      if (!opened) console.log(`page: the browser did not open ${address}`);
    }

    // The album lives in the browser; the parent gets the file as a download or through the share sheet (also
    // a photo the browser could not keep, with a word, once, where it keeps nothing at all).
    photoSaved(path) {
      const FS = this.module.FS;
      let bytes;
      try {
        bytes = FS.readFile(path);
      } catch (error) {
        return;
      }
      const note = document.getElementById('photo-note');
      note.hidden = this.storage.available || this.saidNoStorage;
      if (!note.hidden) note.textContent = this.text('page_no_storage');
      this.saidNoStorage = !this.storage.available;
      const name = path.slice(path.lastIndexOf('/') + 1);
      const file = new File([bytes], name, {type: 'image/jpeg'});
      const download = document.getElementById('photo-download');
      const share = document.getElementById('photo-share');
      if (download.href) URL.revokeObjectURL(download.href);
      download.href = URL.createObjectURL(file);
      download.download = name;
      share.hidden = !(navigator.canShare && navigator.canShare({files: [file]}));
      share.onclick = () => navigator.share({files: [file]}).catch(() => {});
      offer.hidden = false;
      clearTimeout(this.offerTimer);
      this.offerTimer = setTimeout(() => (offer.hidden = true), 15000);
    }
  }

  boot().catch((error) => fail(error && error.stack ? error.stack : String(error)));
})();
