// The page's service worker. The build puts before this the build's name (kBuild), the files of
// the site kept in a cache of that name when the worker installs (kFiles), and those kept there
// only once the page has used them (kOnUse: the photo converter, which most visits never load);
// caches of earlier builds are dropped when it takes over. The page's address answers with
// index.html whatever its query; KORVELIN.PAL and KORVELIN.BIN come from the network first, so
// that replacing them on the host publishes another picture, and from the cache offline.
const kCache = `korvelin-${kBuild}`;
const kNetworkFirst = new Set(['KORVELIN.PAL', 'KORVELIN.BIN']);

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(kCache).then((cache) =>
    cache.addAll(kFiles.map((name) => new Request(name, { cache: 'reload' })))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith('korvelin-') && name !== kCache) await caches.delete(name);
    }
    await self.clients.claim();
  })());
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
  return kFiles.includes(name) || kOnUse.includes(name) ? name : null;
}

async function fromCache(name) {
  return (await caches.open(kCache)).match(name);
}

async function networkFirst(request, name) {
  try {
    const response = await fetch(request);
    if (response.ok) (await caches.open(kCache)).put(name, response.clone());
    return response;
  } catch (error) {
    const kept = await fromCache(name);
    if (kept) return kept;
    throw error;
  }
}

// A file of kOnUse, kept once fetched; any other file was kept at install.
async function fetchAndKeep(request, name) {
  const response = await fetch(request);
  if (response.ok && kOnUse.includes(name)) {
    (await caches.open(kCache)).put(name, response.clone());
  }
  return response;
}

self.addEventListener('fetch', (event) => {
  const name = siteFile(event.request);
  if (name === null) return;
  if (kNetworkFirst.has(name)) {
    event.respondWith(networkFirst(event.request, name));
    return;
  }
  event.respondWith(fromCache(name).then((kept) => kept ?? fetchAndKeep(event.request, name)));
});
