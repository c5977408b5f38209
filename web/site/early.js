// The start-up files that index.html's first script began to fetch as the page opened, beside
// the page's module rather than after it (a preload would do, but WebKit never hands a preload's
// answer to fetch(), and downloads the file again). Each answer is taken once; a file asked for
// again, or one the first script did not fetch, is fetched anew. A copy of each answer taken is
// kept until handOver() puts it where the service worker looks as it installs.
const taken = [];

// A fetch that failed as the page opened gives its error (which has no clone()), so it fails.
export function fetchEarly(name) {
  const answer = korvelinEarly.get(name);
  korvelinEarly.delete(name);
  return answer ? answer.then((response) => {
    taken.push([name, response.clone()]);
    return response;
  }) : fetch(name);
}

// Puts the copies into the cache named (or drops them, when that is false) under their
// addresses, once; the worker takes only a copy of its own build's file.
export async function handOver(cacheName) {
  const cache = cacheName && (await caches.open(cacheName));
  for (const [name, response] of taken.splice(0)) {
    if (cache) await cache.put(name, response);
  }
}
