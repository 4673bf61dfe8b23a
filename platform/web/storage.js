// The game's writable folder (/data: settings, the installed database, the photo album) kept in the
// browser's IndexedDB. Every file the game closes after writing, renames or removes there is written back
// soon after; writes during a sync are carried by the next one.
'use strict';

class MirthvaleStorage {
  constructor(FS) {
    this.FS = FS;
    this.folder = '/data';
    this.syncing = null;
    this.dirty = false;
  }

  // Mounts the folder and reads what the browser kept.
  async open() {
    const FS = this.FS;
    FS.mkdirTree(this.folder);
    FS.mount(FS.filesystems.IDBFS, {}, this.folder);
    await this.sync(true);
    // The album's parent folder, as the desktop makes the pictures folder.
    FS.mkdirTree(this.folder + '/photos');
    this.watch();
  }

  sync(populate) {
    return new Promise((resolve) => {
      this.FS.syncfs(populate, (error) => {
        if (error) console.error(`storage: cannot ${populate ? 'read' : 'keep'} the saved files: ${error}`);
        resolve(!error);
      });
    });
  }

  inFolder(path) {
    return typeof path === 'string' && path.startsWith(this.folder + '/');
  }

  watch() {
    const FS = this.FS;
    const close = FS.close;
    FS.close = (stream) => {
      const wrote = (stream.flags & 3) !== 0; // O_WRONLY or O_RDWR
      const result = close.call(FS, stream);
      if (wrote && this.inFolder(stream.path)) this.changed();
      return result;
    };
    for (const name of ['rename', 'unlink', 'rmdir']) {
      const original = FS[name];
      FS[name] = (...args) => {
        const result = original.apply(FS, args);
        if (args.some((a) => this.inFolder(a))) this.changed();
        return result;
      };
    }
  }

  changed() {
    this.dirty = true;
    if (!this.syncing) this.syncing = Promise.resolve().then(() => this.flush());
  }

  async flush() {
    while (this.dirty) {
      this.dirty = false;
      await this.sync(false);
    }
    this.syncing = null;
  }

  // Resolves once everything written so far is in the browser's storage.
  settled() {
    return this.syncing ? this.syncing.then(() => this.settled()) : Promise.resolve();
  }

  // The photos in the album, oldest first by name.
  album() {
    const folder = this.folder + '/photos/Mirthvale';
    try {
      return this.FS.readdir(folder).filter((n) => n.endsWith('.jpg')).sort().map((n) => `${folder}/${n}`);
    } catch (error) {
      return [];
    }
  }
}
