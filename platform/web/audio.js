// Web Audio for the game: one music track and effects by handle, decoded from the virtual file system.
// Browsers start sound only after a touch, so until then the music request is kept and effects are
// dropped; a file still downloading is waited for (music) or skipped (effects).

/** @import {MirthvaleLoader} from './loader.js' */

/**
 * @typedef {{path: string, loop: boolean, source: AudioBufferSourceNode | null, startedAt: number,
 *            offset: number, paused: boolean}} Music
 * @typedef {{source: AudioBufferSourceNode, path: string, loop: boolean}} Effect
 */

export class MirthvaleAudio {
  /**
   * @param {typeof FS} FS
   * @param {MirthvaleLoader} loader
   */
  constructor(FS, loader) {
    this.FS = FS;
    this.loader = loader;
    /** @type {AudioContext | null} */
    this.context = null;
    /** @type {Map<string, Promise<AudioBuffer | null>>} */
    this.buffers = new Map();
    /** @type {Music | null} */
    this.music = null;
    /** @type {Map<number, Effect>} by handle */
    this.effects = new Map();
    /** @type {Array<[number, string]>} handle and path */
    this.pausedLoops = [];
    this.hidden = false;
  }

  // Called from a touch or key handler: the first one creates the context, as browsers require.
  unlock() {
    if (this.context) {
      if (this.context.state === 'suspended' && !this.hidden) this.context.resume();
      return;
    }
    const Context = window.AudioContext ||
        /** @type {typeof AudioContext | undefined} */ (/** @type {any} */ (window).webkitAudioContext);
    if (!Context) return;
    this.context = new Context();
    if (this.music && !this.music.paused) this.startMusic();
  }

  /** @param {boolean} hidden */
  setHidden(hidden) {
    this.hidden = hidden;
    if (!this.context) return;
    if (hidden) this.context.suspend();
    else this.context.resume();
  }

  /**
   * The file's group in the manifest ('/assets/Sounds/menu.mp3' -> group of 'Sounds/menu.mp3').
   * @param {string} path
   */
  assetPath(path) {
    return path.startsWith('/assets/') ? path.slice('/assets/'.length) : path;
  }

  /**
   * The engine hands over a path it could not find as the game named it: a file still downloading.
   * @param {string} path
   */
  fullPath(path) {
    return path.startsWith('/') ? path : '/assets/' + path;
  }

  /**
   * @param {string} name
   * @returns {Promise<AudioBuffer | null>}
   */
  decode(name) {
    const path = this.fullPath(name);
    const context = this.context;
    if (!context) return Promise.resolve(null);
    let promise = this.buffers.get(path);
    if (!promise) {
      const group = this.loader.groupOf.get(this.assetPath(path));
      promise = (group ? this.loader.whenLoaded(group) : Promise.resolve())
        .then(() => {
          const bytes = this.FS.readFile(path);
          // A copy: decoding takes the buffer over, and the file's bytes stay in the file system.
          return context.decodeAudioData(bytes.slice().buffer);
        })
        .catch((error) => {
          console.error(`audio: cannot play ${path}: ${error}`);
          return null;
        });
      this.buffers.set(path, promise);
    }
    return promise;
  }

  /** @param {string} name */
  isReady(name) {
    const path = this.fullPath(name);
    const group = this.loader.groupOf.get(this.assetPath(path));
    return !group || this.loader.isLoaded(group);
  }

  /** @param {string} path */
  preload(path) {
    this.decode(path);
  }

  /**
   * @param {string} path
   * @param {boolean} loop
   */
  playMusic(path, loop) {
    this.stopMusic();
    this.music = {path: this.fullPath(path), loop, source: null, startedAt: 0, offset: 0, paused: false};
    this.startMusic();
  }

  startMusic() {
    const music = this.music;
    const context = this.context;
    if (!music || !context) return;
    this.decode(music.path).then((buffer) => {
      if (!buffer || this.music !== music || music.paused || music.source) return;
      const source = context.createBufferSource();
      source.buffer = buffer;
      source.loop = music.loop;
      source.connect(context.destination);
      source.start(0, music.offset % buffer.duration);
      music.startedAt = context.currentTime - music.offset;
      music.source = source;
      source.onended = () => {
        if (music.source === source && !music.loop) this.music = null;
      };
    });
  }

  stopMusic() {
    if (this.music && this.music.source) {
      this.music.source.onended = null;
      this.music.source.stop();
    }
    this.music = null;
  }

  /** @param {boolean} paused */
  pauseMusic(paused) {
    const music = this.music;
    if (!music || music.paused === paused) return;
    music.paused = paused;
    if (paused && music.source && this.context) {
      music.offset = this.context.currentTime - music.startedAt;
      music.source.onended = null;
      music.source.stop();
      music.source = null;
    } else if (!paused) {
      this.startMusic();
    }
  }

  /**
   * @param {string} path
   * @param {boolean} loop
   * @param {number} handle
   */
  playEffect(path, loop, handle) {
    const context = this.context;
    if (!context || !this.isReady(path)) return;
    this.decode(path).then((buffer) => {
      if (!buffer) return;
      const source = context.createBufferSource();
      source.buffer = buffer;
      source.loop = loop;
      source.connect(context.destination);
      source.onended = () => this.effects.delete(handle);
      source.start();
      this.effects.set(handle, {source, path, loop});
    });
  }

  /** @param {number} handle 0 stops every effect */
  stopEffect(handle) {
    const handles = handle === 0 ? [...this.effects.keys()] : [handle];
    for (const h of handles) {
      const effect = this.effects.get(h);
      if (!effect) continue;
      effect.source.onended = null;
      effect.source.stop();
      this.effects.delete(h);
    }
    if (handle === 0) this.pausedLoops = [];
  }

  /**
   * Effects are short: pausing stops them, and the looping ones start again on resume.
   * @param {boolean} paused
   */
  pauseEffects(paused) {
    if (paused) {
      /** @type {Array<[number, string]>} */
      const loops = [...this.effects.entries()].filter(([, e]) => e.loop).map(([h, e]) => [h, e.path]);
      this.stopEffect(0);
      this.pausedLoops = loops;
      return;
    }
    const loops = this.pausedLoops;
    this.pausedLoops = [];
    for (const [handle, path] of loops) this.playEffect(path, true, handle);
  }
}
