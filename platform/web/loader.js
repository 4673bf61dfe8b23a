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
   * Loads the groups one after the other; files of one group in parallel.
   * @param {Promise<typeof FS>} FS
   * @param {string[]} groups
   */
  async load(FS, groups) {
    for (const group of groups) {
      if (this.loaded.has(group)) continue;
      await this.loadGroup(FS, group);
      this.loaded.add(group);
      for (const resolve of this.waiting.get(group) || []) resolve();
      this.waiting.delete(group);
    }
  }

  /**
   * @param {Promise<typeof FS>} FS
   * @param {string} group
   */
  async loadGroup(FS, group) {
    const files = this.manifest.groups[group].slice();
    const worker = async () => {
      for (let file = files.shift(); file; file = files.shift()) await this.loadFile(FS, file[0]);
    };
    await Promise.all(Array.from({length: 6}, worker));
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
