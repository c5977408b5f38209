// The page offline: the service worker (sw.js) keeps what plays the show, and whatever else the
// page uses as it is used. It is registered only once the show is on screen, so that a first
// visit loads nothing more before it plays; the home screen's icon is named only then too. An
// installed page asks it to keep everything, so that all of it works offline.
import { handOver } from './early.js';

let registered = false;
let iconNamed = false;

// The icon a phone's home screen takes (Firefox takes it for its own): named in the page before
// the show, it was a download that the first retrace waited behind.
function nameTouchIcon() {
  if (iconNamed) return;
  iconNamed = true;
  const link = document.createElement('link');
  link.rel = 'apple-touch-icon';
  link.href = 'icon-192.png';
  document.head.append(link);
}

const installedApp = () => ['fullscreen', 'standalone', 'minimal-ui']
  .some((mode) => window.matchMedia(`(display-mode: ${mode})`).matches);

async function keepEverything() {
  const registration = await navigator.serviceWorker.ready;
  registration.active?.postMessage('installed');
}

// What the page fetched as it opened, for the worker to keep rather than download again (the
// worker's kHanded, which it deletes once installed); only before a worker controls the page,
// whose answers those were then.
const kHanded = 'handed';

export function keepOffline() {
  nameTouchIcon();
  if (registered) return;
  registered = true;
  const offline = 'serviceWorker' in navigator && window.isSecureContext;
  // Without it the page still plays; it only needs the network next time.
  handOver(offline && !navigator.serviceWorker.controller && kHanded).catch(() => {})
    .then(() => offline && navigator.serviceWorker.register('sw.js')).catch(() => {});
  if (!offline) return;
  window.addEventListener('appinstalled', () => keepEverything().catch(() => {}));
  if (installedApp()) keepEverything().catch(() => {});
}
