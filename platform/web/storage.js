// The game's writable folder (/data: settings, the installed database, the photo album) kept in the
// browser's IndexedDB. Every file the game closes after writing, renames or removes there is written back
// soon after; writes during a sync are carried by the next one.
// @ts-nocheck

// The file system's "no space left on device".
const kNoSpace = 51;
// What the browser's storage takes beyond the bytes of a file, as a share and as a floor.
const kOverhead = 1.1;
const kReserve = 65536;

// The most a photo takes.
const kProbeBytes = 1 << 20;

// True when the browser keeps `bytes` more for this site. They go into the cache storage, which shares the
// site's quota with the saved files and reports a full quota at once; the bytes are random, so no
// compression makes them smaller.
async function probe(bytes) {
  if (!window.caches) return true;
  const data = new Uint8Array(bytes);
  for (let i = 0; i < bytes; i += 65536) crypto.getRandomValues(data.subarray(i, i + 65536));
  const cache = await caches.open('room-probe');
  try {
    await cache.put('room', new Response(data));
    return true;
  } catch (error) {
    return false;
  } finally {
    await caches.delete('room-probe');
  }
}

export class MirthvaleStorage {
  constructor(FS) {
    this.FS = FS;
    this.folder = '/data';
    this.syncing = null;
    this.dirty = false;
    // Bytes the browser still lets this site keep (Infinity where it does not say), and bytes written since
    // that was measured.
    this.room = Infinity;
    this.written = 0;
    this.full = false;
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
    this.limitWrites();
    await this.measure();
  }

  // Asks the browser to keep the album and the settings even when it runs short of space.
  async persist() {
    if (!navigator.storage || !navigator.storage.persist) return false;
    const kept = await navigator.storage.persist().catch(() => false);
    console.log(`storage: the browser ${kept ? 'keeps' : 'may clear'} the saved files when it runs short of space`);
    return kept;
  }

  async measure() {
    if (!navigator.storage || !navigator.storage.estimate) return;
    const written = this.written;
    try {
      const {usage, quota} = await navigator.storage.estimate();
      this.room = quota - usage;
      this.written -= written;
    } catch (error) {
      console.error(`storage: cannot tell how much room is left: ${error}`);
    }
  }

  // The browser's estimate can be far off (it leaves out other limits on the site), so before a photo may
  // be taken a photo's worth of bytes is stored once and removed: when that fails, nothing more fits.
  async checkRoom() {
    const full = !(await probe(kProbeBytes).catch(() => true));
    if (full && !this.full) console.error("storage: the browser's storage is full");
    this.full = full;
    await this.measure();
  }

  fits(bytes) {
    return !this.full && (this.written + bytes) * kOverhead + kReserve <= this.room;
  }

  // A write the browser could not keep fails at once, as on a full disk: the game then says that the photo
  // was not saved, instead of saying it was and losing it when the storage refuses it later.
  limitWrites() {
    const FS = this.FS;
    const write = FS.write;
    FS.write = (stream, buffer, offset, length, position, canOwn) => {
      const ours = this.inFolder(stream.path);
      if (ours && !this.fits(length)) {
        console.error(`storage: the browser's storage is full; ${stream.path} is not written`);
        throw new FS.ErrnoError(kNoSpace);
      }
      const written = write.call(FS, stream, buffer, offset, length, position, canOwn);
      if (ours) this.written += written;
      return written;
    };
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
    await this.measure();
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
