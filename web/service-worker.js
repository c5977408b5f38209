// The page's service worker. The build puts before this the build's name (kBuild), every file of
// the site with a digest of its contents (kFiles), the files that play the show (kPlays, the
// show's two files among them, last), and those never kept (kNeverKept: the link preview).
//
// What plays is kept as the worker installs; everything else (the photo converter, the
// recorders and their libraries) the first time the page uses it, or all at once when the page
// runs as an installed app. A new build keeps what has not changed from the cache of the last
// and asks the server again only for what has, revalidating (If-None-Match) rather than
// downloading anew. The page's address answers with index.html whatever its query; the show's
// two files come from the network first, so that replacing them on the host publishes another
// picture, and from the cache offline or when the network is late (then refreshed behind it).
const kCache = `korvelin-${kBuild}`;
const kPicture = new Set(kPlays.slice(-2));
// A file is kept under its name and digest, so that a build finds in the last build's cache
// what has not changed.
const kept = (name) => `${name}?${kFiles[name]}`;
const keptName = (url) => new URL(url).pathname.split('/').pop();

// The last build's cache, where there is one.
async function earlierCache() {
  const names = (await caches.keys()).filter((name) => name.startsWith('korvelin-') &&
    name !== kCache);
  return names.length ? caches.open(names.at(-1)) : null;
}

// Keeps `names` in this build's cache: the last build's copy where the file has not changed,
// otherwise from the server, revalidated against the browser's own cache. A host may lack the
// show's two files (the page then says so and takes a visitor's own): they are kept when there.
async function keep(names) {
  const cache = await caches.open(kCache);
  const earlier = await earlierCache();
  await Promise.all(names.map(async (name) => {
    if (await cache.match(kept(name))) return;
    let response = earlier ? await earlier.match(kept(name)) : undefined;
    response ??= await handedCopy(name);
    if (!response) {
      // The page itself under the address it was opened at, whatever its query, as the browser
      // asked for it, so that its own copy is revalidated rather than downloaded again.
      const address = name === 'index.html' ? await pageAddress() : name;
      response = await fetch(new Request(address, { cache: 'no-cache' }));
      if (!response.ok && kPicture.has(name)) return;
      if (!response.ok) throw new Error(`${name}: ${response.status}`);
    }
    await cache.put(kept(name), response);
  }));
}

// The page hands over, in this cache, what it fetched as it opened (web/site/offline.js), so
// that a browser whose requests here find no cached copy to revalidate (WebKit's) does not
// download it again. A copy is taken only when it is this build's file.
const kHanded = 'handed';

async function handedCopy(name) {
  const handed = await (await caches.open(kHanded)).match(new URL(name, self.registration.scope));
  if (!handed?.ok) return null;
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256',
    await handed.clone().arrayBuffer()));
  const hex = [...digest].map((byte) => byte.toString(16).padStart(2, '0')).join('');
  return hex.slice(0, kFiles[name].length) === kFiles[name] ? handed : null;
}

async function pageAddress() {
  const scope = self.registration.scope;
  const pages = await self.clients.matchAll({ type: 'window', includeUncontrolled: true });
  return pages.map(({ url }) => url.split('#')[0]).find((url) => url.startsWith(scope)) ?? './';
}

// What the last build had kept beyond what plays: the page used it, so it is kept again.
async function usedBefore() {
  const earlier = await earlierCache();
  if (!earlier) return [];
  return (await earlier.keys()).map(({ url }) => keptName(url)).filter((name) => name in kFiles);
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    await keep([...new Set([...kPlays, ...(await usedBefore())])]);
    await caches.delete(kHanded);
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith('korvelin-') && name !== kCache) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

// The page runs as an installed app: everything it may use is kept, to work offline.
self.addEventListener('message', (event) => {
  if (event.data !== 'installed') return;
  const everything = Object.keys(kFiles).filter((name) => !kNeverKept.includes(name));
  event.waitUntil(keep(everything).then(() => event.source?.postMessage('kept')));
});

// The file of the site a request names, or null for anything else.
function siteFile(request) {
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (request.method !== 'GET' || url.origin !== scope.origin ||
      !url.pathname.startsWith(scope.pathname)) {
    return null;
  }
  const name = url.pathname.slice(scope.pathname.length);
  if (name === '' && request.mode === 'navigate') return 'index.html';
  return name in kFiles && !kNeverKept.includes(name) ? name : null;
}

async function put(name, response) {
  await (await caches.open(kCache)).put(kept(name), response);
}

// How long the show's two files may take from the network before the kept copy answers: a
// network that stalls must not keep a returning visitor before a black screen.
const kNetworkWaitMs = 800;

// The network's answer, kept; or, when it is late or fails, the kept copy, while the network's
// answer still refreshes the cache.
function networkFirst(event, name) {
  const fetched = fetch(event.request).then(async (response) => {
    if (response.ok) await put(name, response.clone());
    return response;
  });
  event.waitUntil(fetched.catch(() => {}));
  return firstAnswer(fetched, name);
}

async function firstAnswer(fetched, name) {
  const cached = caches.open(kCache).then((cache) => cache.match(kept(name)));
  const late = new Promise((resolve) => setTimeout(resolve, kNetworkWaitMs, null));
  try {
    const first = await Promise.race([fetched, late]);
    if (first !== null) return first;
  } catch (error) {
    const response = await cached;
    if (response) return response;
    throw error;
  }
  return (await cached) ?? fetched;
}

// From the cache; the first time, from the network, and kept.
async function cacheFirst(request, name) {
  const response = await (await caches.open(kCache)).match(kept(name));
  if (response) return response;
  const fetched = await fetch(request);
  if (fetched.ok && fetched.type === 'basic') await put(name, fetched.clone());
  return fetched;
}

self.addEventListener('fetch', (event) => {
  const name = siteFile(event.request);
  if (name === null) return;
  event.respondWith(kPicture.has(name) ? networkFirst(event, name)
    : cacheFirst(event.request, name));
});
