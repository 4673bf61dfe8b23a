// Keeps one whole build of the game for offline play. Each build gets a cache of its own, named after the
// version stamp that make-manifest writes below, so a new build is stored beside the old one in the
// background and takes over only when no page of the old one is open: never in the middle of a game. An
// update that cannot store every file is dropped, and the old build stays whole.

/** @import {Manifest} from './manifest.js' */

const worker = /** @type {ServiceWorkerGlobalScope} */ (/** @type {unknown} */ (self));
const VERSION = '@VERSION@';
const CACHE = `mirthvale-${VERSION}`;
const PREFIX = 'mirthvale-';

/** @param {string} path */
function urlOf(path) {
  return new URL(path.split('/').map(encodeURIComponent).join('/'), worker.registration.scope).href;
}

/** @param {Manifest} manifest */
function programFiles(manifest) {
  return ['./', 'manifest.json', ...manifest.program.map(([name]) => name)];
}

/**
 * @param {Manifest} manifest
 * @param {string[]} groups
 */
function groupFiles(manifest, groups) {
  return groups.flatMap((group) => (manifest.groups[group] || []).map(([path]) => `assets/${path}`));
}

// The manifest this worker was made with, straight from the server (a manifest of another build means the
// server is half-way through an upload: this worker must not install).
/** @returns {Promise<{manifest: Manifest, response: Response}>} */
async function fetchManifest() {
  const response = await fetch(urlOf('manifest.json'), {cache: 'no-cache'});
  if (!response.ok) throw new Error(`manifest.json: ${response.status}`);
  const manifest = await response.clone().json();
  if (manifest.version !== VERSION) throw new Error(`manifest.json is of build ${manifest.version}`);
  return {manifest, response};
}

/**
 * @param {Cache} cache
 * @param {string[]} paths
 */
async function store(cache, paths) {
  const missing = [];
  for (const path of paths) {
    if (!(await cache.match(urlOf(path)))) missing.push(path);
  }
  // Six at a time, as the page's loader fetches.
  const queue = missing.slice();
  const fetcher = async () => {
    for (let path = queue.shift(); path !== undefined; path = queue.shift()) {
      const response = await fetch(urlOf(path), {cache: 'no-cache'});
      if (!response.ok) throw new Error(`${path}: ${response.status}`);
      await cache.put(urlOf(path), response);
    }
  };
  await Promise.all(Array.from({length: 6}, fetcher));
}

// A first visit stores the page, the program and the first frame's files; the page asks for the rest once it
// runs. An update stores everything before it may take over.
async function install() {
  const {manifest, response} = await fetchManifest();
  const cache = await caches.open(CACHE);
  try {
    const first = !worker.registration.active;
    const groups = first ? manifest.boot : manifest.order;
    await store(cache, [...programFiles(manifest).filter((p) => p !== 'manifest.json'),
                        ...groupFiles(manifest, groups)]);
    await cache.put(urlOf('manifest.json'), response);
    console.log(`offline: build ${VERSION} stored (${first ? 'the first frame' : 'every file'})`);
  } catch (error) {
    await caches.delete(CACHE);
    console.log(`offline: build ${VERSION} not stored: ${error instanceof Error ? error.message : error}`);
    throw error;
  }
}

async function activate() {
  for (const name of await caches.keys()) {
    if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
  }
  await worker.clients.claim();
}

/**
 * @param {Cache} cache
 * @returns {Promise<Manifest | null>}
 */
async function cachedManifest(cache) {
  const response = await cache.match(urlOf('manifest.json'));
  return response ? response.json() : null;
}

/**
 * Stores what the page's groups still lack and tells the page that it can play offline.
 * @param {string[]} groups
 * @param {Client | ServiceWorker | MessagePort | null} client
 */
async function fill(groups, client) {
  const cache = await caches.open(CACHE);
  const manifest = await cachedManifest(cache);
  if (!manifest) return;
  const wanted = groups.filter((g) => manifest.groups[g]);
  try {
    await store(cache, [...programFiles(manifest), ...groupFiles(manifest, wanted)]);
    if (client) client.postMessage({offline: VERSION});
  } catch (error) {
    console.log(`offline: not every file is stored yet: ${error instanceof Error ? error.message : error}`);
  }
}

// The addresses of this build's files, from the stored manifest.
/** @type {Set<string> | null} */
let known = null;
/** @param {Cache} cache */
async function knownFiles(cache) {
  if (!known) {
    const manifest = await cachedManifest(cache);
    if (!manifest) return new Set();
    known = new Set([...programFiles(manifest), ...groupFiles(manifest, manifest.order)].map(urlOf));
  }
  return known;
}

// This build's files come from its cache; one that is not there yet is stored on its way to the page, so a
// first visit downloads each file once.
/** @param {FetchEvent} event */
async function respond(event) {
  const request = event.request;
  const cache = await caches.open(CACHE);
  // Navigations (with or without a query) are the page itself.
  const key = request.mode === 'navigate' ? urlOf('./') : request.url;
  const hit = await cache.match(key);
  if (hit) return hit;
  const response = await fetch(request);
  if (response.ok && request.mode !== 'navigate' && (await knownFiles(cache)).has(key)) {
    // Stored while the page already reads it.
    event.waitUntil(cache.put(key, response.clone()).catch(() => {}));
  }
  return response;
}

worker.addEventListener('install', (event) => event.waitUntil(install()));
worker.addEventListener('activate', (event) => event.waitUntil(activate()));
worker.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET' || !event.request.url.startsWith(worker.registration.scope)) return;
  event.respondWith(respond(event));
});
worker.addEventListener('message', (event) => {
  const groups = event.data && event.data.fill;
  if (Array.isArray(groups)) event.waitUntil(fill(groups, event.source));
});
