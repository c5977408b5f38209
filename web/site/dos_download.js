// "Save for DOS": at its first click the button loads its offers (dos_offers.js, a bundle of its
// own with the ZIP and floppy writers), so that the page loads nothing of them before.

// page: { drive(), the present picture's files; message(text) in the bar's line; failure(text),
// why a package could not be made, or null when it could }.
export function attachDosDownload(button, page) {
  let offers = null;
  let busy = false;
  button.addEventListener('click', async () => {
    if (busy) return;
    busy = true;
    try {
      if (offers === null) page.message('Loading the DOS program…');
      offers ??= (await import('./dos_offers.js')).dosOffers(button, page);
      await offers.toggle();
    } catch {
      page.failure('The DOS package could not be loaded: reload the page to try again.');
    } finally {
      busy = false;
    }
  });
}
