// Web Audio for the game: one music track and effects by handle, decoded from the virtual file system.
// Browsers start sound only after a touch, so until then the music request is kept and effects are
// dropped; a file still downloading is waited for (music) or skipped (effects).
'use strict';

class MirthvaleAudio {
  constructor(FS, loader) {
    this.FS = FS;
    this.loader = loader;
    this.context = null;
    this.buffers = new Map(); // path -> Promise<AudioBuffer|null>
    this.music = null; // {path, loop, source, startedAt, offset, paused}
    this.effects = new Map(); // handle -> {source, path, loop}
    this.pausedLoops = [];
    this.hidden = false;
  }

  // Called from a touch or key handler: the first one creates the context, as browsers require.
  unlock() {
    if (this.context) {
      if (this.context.state === 'suspended' && !this.hidden) this.context.resume();
      return;
    }
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    this.context = new Context();
    if (this.music && !this.music.paused) this.startMusic();
  }

  setHidden(hidden) {
    this.hidden = hidden;
    if (!this.context) return;
    if (hidden) this.context.suspend();
    else this.context.resume();
  }

  // The file's group in the manifest ('/assets/Sounds/menu.mp3' -> group of 'Sounds/menu.mp3').
  assetPath(path) {
    return path.startsWith('/assets/') ? path.slice('/assets/'.length) : path;
  }

  // The engine hands over a path it could not find as the game named it: a file still downloading.
  fullPath(path) {
    return path.startsWith('/') ? path : '/assets/' + path;
  }

  decode(name) {
    const path = this.fullPath(name);
    if (!this.context) return Promise.resolve(null);
    if (!this.buffers.has(path)) {
      const group = this.loader.groupOf.get(this.assetPath(path));
      const promise = (group ? this.loader.whenLoaded(group) : Promise.resolve())
        .then(() => {
          const bytes = this.FS.readFile(path);
          return this.context.decodeAudioData(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.length));
        })
        .catch((error) => {
          console.error(`audio: cannot play ${path}: ${error}`);
          return null;
        });
      this.buffers.set(path, promise);
    }
    return this.buffers.get(path);
  }

  isReady(name) {
    const path = this.fullPath(name);
    const group = this.loader.groupOf.get(this.assetPath(path));
    return !group || this.loader.isLoaded(group);
  }

  preload(path) {
    this.decode(path);
  }

  playMusic(path, loop) {
    this.stopMusic();
    this.music = {path: this.fullPath(path), loop, source: null, startedAt: 0, offset: 0, paused: false};
    this.startMusic();
  }

  startMusic() {
    const music = this.music;
    if (!music || !this.context) return;
    this.decode(music.path).then((buffer) => {
      if (!buffer || this.music !== music || music.paused || music.source) return;
      const source = this.context.createBufferSource();
      source.buffer = buffer;
      source.loop = music.loop;
      source.connect(this.context.destination);
      source.start(0, music.offset % buffer.duration);
      music.startedAt = this.context.currentTime - music.offset;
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

  pauseMusic(paused) {
    const music = this.music;
    if (!music || music.paused === paused) return;
    music.paused = paused;
    if (paused && music.source) {
      music.offset = this.context.currentTime - music.startedAt;
      music.source.onended = null;
      music.source.stop();
      music.source = null;
    } else if (!paused) {
      this.startMusic();
    }
  }

  playEffect(path, loop, handle) {
    if (!this.context || !this.isReady(path)) return;
    this.decode(path).then((buffer) => {
      if (!buffer) return;
      const source = this.context.createBufferSource();
      source.buffer = buffer;
      source.loop = loop;
      source.connect(this.context.destination);
      source.onended = () => this.effects.delete(handle);
      source.start();
      this.effects.set(handle, {source, path, loop});
    });
  }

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

  // Effects are short: pausing stops them, and the looping ones start again on resume.
  pauseEffects(paused) {
    if (paused) {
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
