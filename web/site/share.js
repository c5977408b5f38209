// Copy link and Share, with the two files of a picture as a link carries them; the link's own
// code is in bundles loaded when first needed: link.js, which reads a link's pictures, when the
// address has a fragment, and link_make.js (deflate, base64url) when a link is made.
import { kPairNames, kPaletteBytes, kPictureBytes } from './facts.js';
import { loadPiece } from './failures.js';

const kPairBytes = kPaletteBytes + kPictureBytes;
const linking = () => loadPiece(() => import('./link.js'));
const linkMaking = () => loadPiece(() => import('./link_make.js'));

// The pictures the address's fragment (location.hash) carries, each as the drive's files; null
// when there is none, or when it is not one (or its code did not load), which say(text) then
// tells in plain words.
export async function linkedPictures(hash, say) {
  if (hash.length < 2) return null;
  let link;
  try {
    link = await linking();
  } catch (error) {
    say(`${error.message} The page's own picture plays instead.`);
    return null;
  }
  return link.linkedPictures(hash, say);
}

// The two files as the show reads them: the first 768 and 64000 bytes, a short file padded
// with zeros as the show's empty buffers are. Null when a file is missing.
export function pairOf(files) {
  const find = (name) => [...files].find(([key]) => key.toUpperCase() === name)?.[1];
  const [pal, bin] = kPairNames.map(find);
  if (!pal || !bin) return null;
  const pair = new Uint8Array(kPairBytes);
  pair.set(pal.subarray(0, kPaletteBytes));
  pair.set(bin.subarray(0, kPictureBytes), kPaletteBytes);
  return pair;
}

// "Copy link", and korvelin.shareLink() that makes the link; pictures() is the drives of the
// pictures shown in turn, in order (those whose files are made), drive() the present one's, and
// own() whether the picture is the page's own, whose link is the page's plain address. Where the
// browser does not let the page copy, the address bar takes the link. For a link that may be cut
// (or none can be made), advise(text) says what to do instead, and offerFiles(text, { pal, bin })
// offers the picture's two files to send.
export function attachCopyLink(button, { korvelin, drive, pictures = () => [drive()], message,
  own = () => false, advise = message, offerFiles = () => {} }) {
  const made = async () => {
    if (own()) return { link: location.href.replace(/#.*$/, ''), carried: 1, of: 1, own: true };
    const pairs = pictures().map(pairOf);
    if (pairs.length === 0 || pairs.includes(null)) {
      throw new Error('There is no picture to share: a file of the pair is missing.');
    }
    return { ...(await (await linkMaking()).shareLinkOf(location, pairs)), of: pairs.length };
  };
  korvelin.shareLink = async () => (await made()).link;
  button.addEventListener('click', async () => {
    const making = made();
    const copying = copyLink(making);
    copying.catch(() => {});  // a link that could not be made is said below
    try {
      const { link, carried, of, own: plain } = await making;
      let copied = true;
      try {
        await copying;
      } catch {
        copied = false;
        history.replaceState(null, '', link);
      }
      if (plain) {
        message(copied ? 'Link copied: the page\'s own address, which plays its own picture.'
          : `The page's own address is in the address bar: this browser did not let the page ` +
            'copy it.');
        return;
      }
      const { kLongLink, linkMessage } = await linkMaking();
      const long = link.length > kLongLink || carried < of;
      (long ? advise : message)(linkMessage(link.length, copied, { carried, of }));
      if (link.length > kLongLink) {
        const pair = pairOf(drive());
        offerFiles('Its two files, to send instead of a long link:',
          { pal: pair.subarray(0, kPaletteBytes), bin: pair.subarray(kPaletteBytes) });
      }
    } catch (error) {
      advise(error.message);
    }
  });
  return made;
}

// "Share", where the browser has the Web Share API: the GIF made of the present picture, as a
// file, where the browser shares such files (gif() gives it, or null), else the same link as
// Copy link, to the device's own share sheet. A share the visitor cancels says nothing.
export function attachShare(button, { link, gif, message }) {
  if (typeof navigator.share !== 'function') return;
  button.hidden = false;
  button.addEventListener('click', async () => {
    try {
      const file = gif();
      if (file !== null && navigator.canShare?.({ files: [file] })) {
        await navigator.share({ files: [file], title: document.title });
      } else {
        await navigator.share({ title: document.title, url: await link() });
      }
      message('Shared.');
    } catch (error) {
      if (error.name !== 'AbortError') message(`It could not be shared: ${error.message}`);
    }
  });
}

// Copies the link that `making` resolves to. The copy is asked for within the click, since
// WebKit copies only then: a clipboard item whose text is still being made; writeText once it is
// made where the browser has no such item.
function copyLink(making) {
  if (typeof ClipboardItem === 'function' && navigator.clipboard?.write) {
    const text = making.then(({ link }) => new Blob([link], { type: 'text/plain' }));
    return navigator.clipboard.write([new ClipboardItem({ 'text/plain': text })]);
  }
  return making.then(({ link }) => navigator.clipboard.writeText(link));
}

