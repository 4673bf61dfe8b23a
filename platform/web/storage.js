// The game's writable folder (/data: settings, the installed database, the kept looks, the album) kept in the
// browser's IndexedDB, one record per file keyed by its path, in the form earlier builds stored (database
// "/data", store "FILE_DATA", {timestamp, mode, contents}), so what they kept loads as it is. The game tells
// the page of each complete write and removal (WebFileKeeper through library.js); each becomes a transaction
// of its own that touches only that file, and a write counts as kept once the browser has it on disk.
//
// One tab keeps the files at a time: a tab that starts takes the storage over (an owner record that every
// write checks inside its own transaction) and tells the others, which stop and offer to play there again
// by reloading, which reads everything afresh. Two tabs writing side by side could only be merged file by
// file, and the kept looks are one database file: the copy of the tab that wrote last would undo the other
// tab's looks.

const kDatabase = '/data';
const kDatabaseVersion = 21;
const kStore = 'FILE_DATA';
// Not a path, so no file can take it.
const kOwnerKey = '#owner';
const kChannel = 'mirthvale-storage';
// A write the browser has neither kept nor refused by then counts as refused: on a disk full to the last
// byte this chromium's IndexedDB stops answering, and the game must still tell the child the photo's fate.
const kWriteBoundMs = 15000;

/**
 * @template T
 * @param {IDBRequest<T>} request
 * @returns {Promise<T>}
 */
function answer(request) {
  return new Promise((resolve, reject) => {
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}

/**
 * A kept file as earlier builds stored it.
 * @typedef {{timestamp: Date, mode: number, contents: Uint8Array}} FileRecord
 */

/** @returns {Promise<IDBDatabase>} */
async function openDatabase() {
  if (!self.indexedDB) throw new Error('this browser has no IndexedDB');
  const request = indexedDB.open(kDatabase, kDatabaseVersion);
  request.onupgradeneeded = () => {
    if (!request.result.objectStoreNames.contains(kStore)) request.result.createObjectStore(kStore);
  };
  return answer(request);
}

/**
 * @param {unknown} error
 * @returns {string}
 */
function describe(error) {
  return error instanceof Error ? `${error.name}: ${error.message}` : String(error);
}

export class MirthvaleStorage {
  /**
   * @param {typeof FS} FS
   * @param {() => void} onTaken runs once when another tab has taken the storage over
   */
  constructor(FS, onTaken) {
    this.FS = FS;
    this.folder = '/data';
    this.onTaken = onTaken;
    this.id = `${Date.now()}-${Math.random().toString(36).slice(2)}`;
    /** @type {IDBDatabase | null} */
    this.db = null;
    /** @type {BroadcastChannel | null} */
    this.channel = null;
    this.taken = false;
    this.claimed = false;
    // No storage at all (no IndexedDB, site data blocked): said once, and nothing is kept.
    this.blocked = false;
    // The latest write or removal of each path, and every one not finished yet: promises of true when kept.
    /** @type {Map<string, Promise<boolean>>} */
    this.latest = new Map();
    /** @type {Set<Promise<boolean>>} */
    this.pending = new Set();
    // Files whose latest write the browser refused: written again after the next write it keeps, so that one
    // the game does not write again (the shelf after its last look) is kept once there is room.
    /** @type {Set<string>} */
    this.refused = new Set();
  }

  // Takes the storage over and reads what the browser kept into the folder.
  async open() {
    this.FS.mkdirTree(this.folder);
    try {
      this.db = await this.connect();
      await this.claim();
      await this.load(this.db);
      this.listen();
    } catch (error) {
      this.db = null;
      this.blocked = true;
      console.error(`storage: the browser keeps no files for this page (${describe(error)}); ` +
                    'photos, looks and settings last until the page closes');
    }
    // The album's parent folder, as the desktop makes the pictures folder.
    this.FS.mkdirTree(this.folder + '/photos');
  }

  get available() {
    return !this.blocked;
  }

  async connect() {
    const db = await openDatabase();
    // The browser closes the connection on its own on a storage failure; the next write opens a new one.
    db.onclose = () => {
      if (this.db === db) this.db = null;
    };
    return db;
  }

  // Makes this tab the owner and tells the other tabs. A claim the browser refuses (no room even for that)
  // is made again before the next write.
  /** @returns {Promise<boolean>} */
  async claim() {
    const error = await this.transaction((store) => store.put(this.id, kOwnerKey));
    this.claimed = !error;
    if (error) {
      console.error(`storage: this tab cannot take the saved files over yet: ${describe(error)}`);
      return false;
    }
    if (this.channel) this.channel.postMessage({owner: this.id});
    return true;
  }

  listen() {
    if (!self.BroadcastChannel) return;
    this.channel = new BroadcastChannel(kChannel);
    this.channel.onmessage = (event) => {
      if (event.data && event.data.owner !== this.id) this.lose();
    };
    this.channel.postMessage({owner: this.id});
  }

  lose() {
    if (this.taken) return;
    this.taken = true;
    console.log('storage: the game plays in another tab now; this one keeps nothing more');
    if (this.channel) this.channel.close();
    this.onTaken();
  }

  /** @param {IDBDatabase} db */
  async load(db) {
    const store = db.transaction(kStore, 'readonly').objectStore(kStore);
    const [paths, records] = await Promise.all([answer(store.getAllKeys()), answer(store.getAll())]);
    let files = 0;
    paths.forEach((path, i) => (files += this.place(path, records[i]) ? 1 : 0));
    console.log(`storage: ${files} saved files read`);
  }

  /**
   * Puts one kept record into the folder; true for a file.
   * @param {IDBValidKey} path
   * @param {FileRecord | undefined} record
   */
  place(path, record) {
    if (!this.inFolder(path) || !record) return false;
    const FS = this.FS;
    try {
      if (FS.isDir(record.mode)) {
        FS.mkdirTree(path);
        return false;
      }
      if (!ArrayBuffer.isView(record.contents)) return false;
      FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
      FS.writeFile(path, record.contents);
      const time = record.timestamp instanceof Date ? record.timestamp.getTime() : Date.now();
      FS.utime(path, time, time);
      return true;
    } catch (error) {
      console.error(`storage: the saved ${path} cannot be put back: ${error}`);
      return false;
    }
  }

  /**
   * The game completed `path` (written whole, or a database committed): its bytes as they are now.
   * @param {string} path
   */
  written(path) {
    if (!this.inFolder(path)) return;
    /** @type {FileRecord | null} */
    let record = null;
    try {
      const stat = this.FS.stat(path);
      record = {timestamp: new Date(stat.mtime), mode: stat.mode, contents: this.FS.readFile(path)};
    } catch (error) {
      console.error(`storage: ${path} cannot be read to be kept: ${error}`);
    }
    const kept = record;
    this.track(path, kept ? this.change(path, (store) => store.put(kept, path)) : Promise.resolve(false));
  }

  /** @param {string} path */
  removed(path) {
    if (this.inFolder(path)) this.track(path, this.change(path, (store) => store.delete(path)));
  }

  // The browser kept a change: the files whose changes it refused before are kept again, as they are now.
  retryRefused() {
    for (const path of [...this.refused]) {
      if (this.FS.analyzePath(path).exists) this.written(path);
      else this.removed(path);
    }
  }

  /**
   * Resolves true once the latest write of `path` is in the browser's storage, false when it was refused.
   * @param {string} path
   * @returns {Promise<boolean>}
   */
  whenKept(path) {
    return this.latest.get(path) || Promise.resolve(false);
  }

  /**
   * Resolves once every write and removal so far is kept or refused.
   * @returns {Promise<void>}
   */
  settled() {
    // A kept photo makes the game write its recipe: that is waited for too.
    return this.pending.size ? Promise.all([...this.pending]).then(() => this.settled()) : Promise.resolve();
  }

  /**
   * The latest change of `path`; once it is kept, the refused ones are tried again.
   * @param {string} path
   * @param {Promise<boolean>} kept
   */
  track(path, kept) {
    this.latest.set(path, kept);
    this.refused.delete(path);
    this.pending.add(kept);
    kept.then((ok) => {
      this.pending.delete(kept);
      if (ok) this.retryRefused();
      else if (this.latest.get(path) === kept) this.refused.add(path);
    });
  }

  /**
   * One change in a transaction of its own, made only while this tab owns the storage. True once the browser
   * has it on disk; false, with one line, when it refused it (no room, storage gone) or another tab has taken
   * over.
   * @param {string} path
   * @param {(store: IDBObjectStore) => void} body
   * @returns {Promise<boolean>}
   */
  async change(path, body) {
    if (this.taken || this.blocked || (!this.claimed && !(await this.claim()))) return false;
    let foreign = false;
    const error = await this.transaction((store, transaction) => {
      const owner = store.get(kOwnerKey);
      owner.onsuccess = () => {
        if (owner.result === this.id) {
          body(store);
        } else {
          foreign = true;
          transaction.abort();
        }
      };
    });
    if (foreign) {
      this.lose();
      return false;
    }
    if (error) console.error(`storage: ${path} is not kept: ${describe(error)}`);
    return !error;
  }

  /**
   * Runs `body(store, transaction)` in one read-write transaction; resolves with null once it is on disk, or
   * with the error that stopped it (at the latest after kWriteBoundMs).
   * @param {(store: IDBObjectStore, transaction: IDBTransaction) => void} body
   * @returns {Promise<unknown>}
   */
  async transaction(body) {
    try {
      if (!this.db) this.db = await this.connect();
      const transaction = this.db.transaction(kStore, 'readwrite', {durability: 'strict'});
      /** @type {Promise<unknown>} */
      const done = new Promise((resolve) => {
        /** @param {unknown} error */
        const finish = (error) => {
          clearTimeout(bound);
          resolve(error);
        };
        const bound = setTimeout(() => {
          finish(new DOMException(`the browser did not answer within ${kWriteBoundMs / 1000} s`, 'TimeoutError'));
          try {
            transaction.abort();
          } catch (error) {
            // Already committing: its outcome comes too late to count.
          }
        }, kWriteBoundMs);
        transaction.oncomplete = () => finish(null);
        transaction.onabort = () => finish(transaction.error || new DOMException('the write was cut off', 'AbortError'));
      });
      body(transaction.objectStore(kStore), transaction);
      return await done;
    } catch (error) {
      return error;
    }
  }

  // Asks the browser to keep the album and the settings even when it runs short of space.
  async persist() {
    if (!this.available || !navigator.storage || !navigator.storage.persist) return false;
    const kept = await navigator.storage.persist().catch(() => false);
    console.log(`storage: the browser ${kept ? 'keeps' : 'may clear'} the saved files when it runs short of space`);
    return kept;
  }

  /**
   * @param {unknown} path
   * @returns {path is string}
   */
  inFolder(path) {
    return typeof path === 'string' && path.startsWith(this.folder + '/');
  }

  /**
   * The photos in the album, oldest first by name.
   * @returns {string[]}
   */
  album() {
    const folder = this.folder + '/photos/Mirthvale';
    try {
      return this.FS.readdir(folder).filter((n) => n.endsWith('.jpg')).sort().map((n) => `${folder}/${n}`);
    } catch (error) {
      return [];
    }
  }
}
