// The page offline: the service worker (sw.js) keeps what plays the show, and whatever else the
// page uses as it is used. It is registered only once the show is on screen, so that a first
// visit loads nothing more before it plays. An installed page asks it to keep everything, so
// that all of it works offline.
let registered = false;

const installedApp = () => ['fullscreen', 'standalone', 'minimal-ui']
  .some((mode) => window.matchMedia(`(display-mode: ${mode})`).matches);

async function keepEverything() {
  const registration = await navigator.serviceWorker.ready;
  registration.active?.postMessage('installed');
}

export function keepOffline() {
  if (registered || !('serviceWorker' in navigator) || !window.isSecureContext) return;
  registered = true;
  // Without it the page still plays; it only needs the network next time.
  navigator.serviceWorker.register('sw.js').catch(() => {});
  window.addEventListener('appinstalled', () => keepEverything().catch(() => {}));
  if (installedApp()) keepEverything().catch(() => {});
}
