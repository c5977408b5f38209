// Full screen where the browser has the Fullscreen API; where it has none (an iPhone's Safari),
// the page leaves it out instead of failing.
export function fullscreenAvailable(document) {
  return document.fullscreenEnabled === true &&
    typeof document.documentElement.requestFullscreen === 'function';
}

export function toggleFullscreen(document) {
  if (!fullscreenAvailable(document)) return;
  if (document.fullscreenElement) {
    document.exitFullscreen().catch(() => {});
  } else {
    document.documentElement.requestFullscreen().catch(() => {});
  }
}

export function leaveFullscreen(document) {
  if (document.fullscreenElement && typeof document.exitFullscreen === 'function') {
    document.exitFullscreen().catch(() => {});
  }
}
