// The page offline: the service worker (sw.js) keeps every file of the site. It is registered
// only once the show is on screen, so that a first visit loads nothing more before it plays.
let registered = false;

export function keepOffline() {
  if (registered || !('serviceWorker' in navigator) || !window.isSecureContext) return;
  registered = true;
  // Without it the page still plays; it only needs the network next time.
  navigator.serviceWorker.register('sw.js').catch(() => {});
}
