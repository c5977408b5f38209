// A link that carries the picture: the page's address with the palette and the indices in its
// fragment, which browsers never send to a server. The fragment is a version tag, then the
// 768 + 64000 bytes deflated (raw deflate) and written in base64url.
import { kPairNames, kPaletteBytes, kPictureBytes } from './facts.js';

const kTag = 'v1.';
const kTagPattern = /^v(\d+)\./;
export { kPaletteBytes, kPictureBytes };
export const kPairBytes = kPaletteBytes + kPictureBytes;
// Past this many characters chat programs, QR codes and link shorteners may cut a link.
export const kLongLink = 2000;
// Stored blocks hold any 64,768 bytes with 5 bytes a block: their base64url, with room for
// many blocks, is the most a picture's fragment can need (noise makes about 86,400 characters).
// A longer one is refused before anything is decoded.
const kLongestFragment = kTag.length + Math.ceil(((kPairBytes + 1024) * 4) / 3);
// The compressed text is fed to the inflater in pieces this small, so that a piece inflates to
// at most about 264 KB and a fragment that inflates too far is stopped soon after the limit.
const kPieceBytes = 256;

// A fragment that is not a picture; message says why in plain words.
export class LinkError extends Error {}

function toBase64Url(bytes) {
  let text = '';
  for (let at = 0; at < bytes.length; at += 0x8000) {
    text += String.fromCharCode(...bytes.subarray(at, at + 0x8000));
  }
  return btoa(text).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

function fromBase64Url(text) {
  if (!/^[A-Za-z0-9_-]*$/.test(text) || text.length % 4 === 1) return null;
  const binary = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

async function deflated(bytes) {
  const stream = new Blob([bytes]).stream().pipeThrough(new CompressionStream('deflate-raw'));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

// The inflated bytes, or null when they would be more than `limit`: reading stops there and the
// rest is never inflated. Throws when the stream is not raw deflate or ends early.
async function inflateAtMost(compressed, limit) {
  const inflater = new DecompressionStream('deflate-raw');
  const writer = inflater.writable.getWriter();
  const reader = inflater.readable.getReader();
  const feeding = (async () => {
    for (let at = 0; at < compressed.length; at += kPieceBytes) {
      await writer.write(compressed.subarray(at, at + kPieceBytes));
    }
    await writer.close();
  })();
  feeding.catch(() => {});  // its failure shows in the reader too
  const out = new Uint8Array(limit);
  let length = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    if (length + value.length > limit) {
      reader.cancel().catch(() => {});
      writer.abort().catch(() => {});
      return null;
    }
    out.set(value, length);
    length += value.length;
  }
  await feeding;
  return out.subarray(0, length);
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

// The fragment (without '#') for a pair of 64,768 bytes.
export async function encodePicture(pair) {
  return kTag + toBase64Url(await deflated(pair));
}

// { pal, bin } from a fragment (without '#'); throws a LinkError that says what is wrong.
export async function decodePicture(fragment) {
  const version = kTagPattern.exec(fragment);
  if (version === null) {
    throw new LinkError('This link\'s address ends in something that is not a picture.');
  }
  if (version[0] !== kTag) {
    throw new LinkError(`This link was made by another version of the page (picture format ` +
      `${version[1]}), which this page cannot read.`);
  }
  if (fragment.length > kLongestFragment) {
    throw new LinkError('This link is too long to hold a picture.');
  }
  const compressed = fromBase64Url(fragment.slice(kTag.length));
  if (compressed === null) throw new LinkError('This link\'s picture is damaged.');
  let pair;
  try {
    pair = await inflateAtMost(compressed, kPairBytes);
  } catch {
    throw new LinkError('This link\'s picture is damaged or cut short: was the whole link copied?');
  }
  if (pair === null) throw new LinkError('This link holds more than a picture.');
  if (pair.length < kPairBytes) {
    throw new LinkError('This link\'s picture is cut short: was the whole link copied?');
  }
  return { pal: pair.slice(0, kPaletteBytes), bin: pair.slice(kPaletteBytes) };
}

// The page's own address, without any fragment, with the pair in a new one.
export async function shareLink(location, pair) {
  const base = location.href.replace(/#.*$/, '');
  return `${base}#${await encodePicture(pair)}`;
}

// The picture the address's fragment (location.hash) carries, as the drive's files; null when
// there is none, or when it is not a picture, which say(text) then tells in plain words.
export async function linkedPicture(hash, say) {
  const fragment = hash.slice(1);
  if (!fragment) return null;
  try {
    const { pal, bin } = await decodePicture(fragment);
    return new Map([[kPairNames[0], pal], [kPairNames[1], bin]]);
  } catch (error) {
    say(`${error.message} The page's own picture plays instead.`);
    return null;
  }
}

// "Copy link", and korvelin.shareLink() that makes the link; drive() is the present files.
// Where the browser does not let the page copy, the address bar takes the link. For a link that
// may be cut (or none can be made), advise(text) says what to do instead, and
// offerFiles(text, { pal, bin }) offers the picture's two files to send.
export function attachCopyLink(button,
  { korvelin, drive, message, advise = message, offerFiles = () => {} }) {
  korvelin.shareLink = async () => {
    const pair = pairOf(drive());
    if (pair === null) {
      throw new Error('There is no picture to share: a file of the pair is missing.');
    }
    return shareLink(location, pair);
  };
  button.addEventListener('click', async () => {
    try {
      const link = await korvelin.shareLink();
      let copied = true;
      try {
        await navigator.clipboard.writeText(link);
      } catch {
        copied = false;
        history.replaceState(null, '', link);
      }
      (link.length > kLongLink ? advise : message)(linkMessage(link.length, copied));
      if (link.length > kLongLink) {
        const pair = pairOf(drive());
        offerFiles('Its two files, to send instead of a long link:',
          { pal: pair.subarray(0, kPaletteBytes), bin: pair.subarray(kPaletteBytes) });
      }
    } catch (error) {
      advise(error.message);
    }
  });
}

// What the page says when a link has been made, and copied or not.
export function linkMessage(length, copied) {
  const size = `${length.toLocaleString('en')} characters`;
  const said = copied ? `Link copied (${size}).`
    : `The link (${size}) is in the address bar: this browser did not let the page copy it.`;
  if (length <= kLongLink) return said;
  return `${said} Chat programs, QR codes and link shorteners may cut a link this long ` +
    '(browsers take it whole): send the picture\'s two files instead, or share a picture ' +
    'with larger plain areas, which makes a shorter link.';
}
