// Fetches the game's files in the groups the manifest gives, in its order, into the virtual file system
// under /assets/ (files that arrive before the program has made it wait for it). Every address is relative to the page, so the folder can be served from any path.

/** @import {Manifest} from './manifest.js' */

export class MirthvaleLoader {
  /** @param {Manifest} manifest */
  constructor(manifest) {
    this.manifest = manifest;
    /** @type {Set<string>} */
    this.loaded = new Set();
    /** @type {Map<string, Array<() => void>>} */
    this.waiting = new Map();
    /** @type {Map<string, number>} bytes of each group in so far */
    this.bytesIn = new Map();
    /** @type {string[]} the groups not yet in, in the order their files are fetched */
    this.queue = [];
    /** @type {Map<string, string[]>} group -> its files not yet asked for */
    this.todo = new Map();
    /** @type {Map<string, number>} group -> its files not yet in */
    this.left = new Map();
    /** @type {Map<string, string>} path -> group */
    this.groupOf = new Map();
    for (const [group, files] of Object.entries(manifest.groups)) {
      for (const [path] of files) this.groupOf.set(path, group);
    }
  }

  /** @returns {Promise<Manifest>} */
  static async fetchManifest() {
    const response = await fetch('manifest.json', {cache: 'no-cache'});
    if (!response.ok) throw new Error(`manifest.json: ${response.status}`);
    return response.json();
  }

  /**
   * The groups this page loads, in order: the language's own groups only for that language.
   * @param {string} language
   */
  groupsFor(language) {
    return this.manifest.order.filter((group) => {
      const languages = this.manifest.languages[group];
      return !languages || languages.includes(language);
    });
  }

  /** @param {string[]} groups */
  bytesOf(groups) {
    let bytes = 0;
    for (const group of groups) {
      for (const [, size] of this.manifest.groups[group]) bytes += size;
    }
    return bytes;
  }

  /** @param {string} group */
  bytesInOf(group) {
    return this.bytesIn.get(group) || 0;
  }

  /** @param {string} group */
  isLoaded(group) {
    return this.loaded.has(group);
  }

  /**
   * Resolves once the group is in the file system (at once for a group that is not in the manifest).
   * @param {string} group
   * @returns {Promise<void>}
   */
  whenLoaded(group) {
    if (this.loaded.has(group) || !this.manifest.groups[group]) return Promise.resolve();
    return new Promise((resolve) => {
      if (!this.waiting.has(group)) this.waiting.set(group, []);
      this.waiting.get(group)?.push(resolve);
    });
  }

  /**
   * Loads the groups six files at a time, each file taken from the first group of the queue that has any
   * left: in the groups' order unless prefer() moves some ahead, so a preferred group waits only for the
   * files already on their way, never for the rest of a big group.
   * @param {Promise<typeof FS>} FS
   * @param {string[]} groups
   */
  async load(FS, groups) {
    this.queue = groups.filter((group) => !this.loaded.has(group));
    for (const group of this.queue) {
      if (this.todo.has(group)) continue;
      this.todo.set(group, this.manifest.groups[group].map(([path]) => path));
      this.left.set(group, this.manifest.groups[group].length);
      if (!this.manifest.groups[group].length) this.markLoaded(group);
    }
    const worker = async () => {
      for (let next = this.nextFile(); next; next = this.nextFile()) {
        await this.loadFile(FS, next.path);
        const left = (this.left.get(next.group) || 0) - 1;
        this.left.set(next.group, left);
        if (left === 0) this.markLoaded(next.group);
      }
    };
    await Promise.all(Array.from({length: 6}, worker));
  }

  nextFile() {
    for (const group of this.queue) {
      const path = this.todo.get(group)?.shift();
      if (path !== undefined) return {group, path};
    }
    return null;
  }

  /** @param {string} group */
  markLoaded(group) {
    this.loaded.add(group);
    this.queue = this.queue.filter((g) => g !== group);
    for (const resolve of this.waiting.get(group) || []) resolve();
    this.waiting.delete(group);
  }

  /**
   * Moves the groups not yet in to the front of the queue, in the order given.
   * @param {string[]} groups
   */
  prefer(groups) {
    const first = groups.filter((group) => this.queue.includes(group));
    this.queue = [...first, ...this.queue.filter((group) => !first.includes(group))];
  }

  /**
   * @param {Promise<typeof FS>} fileSystem
   * @param {string} path
   */
  async loadFile(fileSystem, path) {
    const url = 'assets/' + path.split('/').map(encodeURIComponent).join('/');
    let lastError;
    for (let attempt = 0; attempt < 3; ++attempt) {
      try {
        const response = await fetch(url);
        if (!response.ok) throw new Error(`${url}: ${response.status}`);
        const bytes = new Uint8Array(await response.arrayBuffer());
        const FS = await fileSystem;
        const target = '/assets/' + path;
        FS.mkdirTree(target.slice(0, target.lastIndexOf('/')));
        FS.writeFile(target, bytes);
        const group = this.groupOf.get(path) || '';
        this.bytesIn.set(group, this.bytesInOf(group) + bytes.length);
        return;
      } catch (error) {
        lastError = error;
      }
    }
    console.error(`loader: ${path} could not be fetched: ${lastError}`);
  }
}
