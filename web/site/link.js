// A link that carries the pictures: the page's address with each one's palette and indices in
// its fragment, which browsers never send to a server. The fragment is a version tag, then for
// each picture the 768 + 64000 bytes deflated (raw deflate) and written in base64url, the
// pictures apart by dots, which base64url never holds. Its reading, with the format's facts, is a
// bundle of its own, loaded only when the address has a fragment (share.js loads it); making a
// link is link_make.js's.
import { kPairNames, kPaletteBytes, kPictureBytes } from './facts.js';

export const kTag = 'v1.';
const kTagPattern = /^v(\d+)\./;
export { kPaletteBytes, kPictureBytes };
export const kPairBytes = kPaletteBytes + kPictureBytes;
// Past this many characters a chat program may not take a link whole: Discord's messages hold at
// most 2,000 characters (the least of the common chat programs: Telegram's hold 4,096, Slack cuts
// its at 40,000), and QR codes and link shorteners may cut such links too.
export const kLongLink = 2000;
// The longest link made, for several pictures: one that every browser takes whole (Firefox up to
// 1 MB, Chromium 2 MB). Pictures that would make it longer are left out of it.
export const kLongestLink = 1000000;
// And at most this many pictures, so that a link of plain pictures (under a hundred characters
// each) cannot hold more than the page keeps in memory at ease.
export const kMostLinkedPictures = 100;
export const kApart = '.';
// Stored blocks hold any 64,768 bytes with 5 bytes a block: their base64url, with room for
// many blocks, is the most a picture's fragment can need (noise makes about 86,400 characters).
// A longer one is refused before anything is decoded.
const kLongestFragment = kTag.length + Math.ceil(((kPairBytes + 1024) * 4) / 3);
// The compressed text is fed to the inflater in pieces this small, so that a piece inflates to
// at most about 264 KB and a fragment that inflates too far is stopped soon after the limit.
const kPieceBytes = 256;

// A fragment that is not a picture; message says why in plain words.
export class LinkError extends Error {}

function fromBase64Url(text) {
  if (!/^[A-Za-z0-9_-]*$/.test(text) || text.length % 4 === 1) return null;
  const binary = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
  return bytes;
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

// [{ pal, bin }, ...] from a fragment of one or more pictures; throws a LinkError that says
// what is wrong.
export async function decodePictures(fragment) {
  const version = kTagPattern.exec(fragment);
  if (version === null) {
    throw new LinkError('This link\'s address ends in something that is not a picture.');
  }
  if (version[0] !== kTag) {
    throw new LinkError(`This link was made by another version of the page (picture format ` +
      `${version[1]}), which this page cannot read.`);
  }
  if (fragment.length > kLongestLink) {
    throw new LinkError('This link is too long to hold its pictures.');
  }
  const pieces = fragment.slice(kTag.length).split(kApart);
  if (pieces.length > kMostLinkedPictures) {
    throw new LinkError(`This link holds more than ${kMostLinkedPictures} pictures.`);
  }
  const pictures = [];
  for (const piece of pieces) {
    pictures.push(await decodeOne(piece));
  }
  return pictures;
}

// One picture's base64url.
async function decodeOne(piece) {
  if (kTag.length + piece.length > kLongestFragment) {
    throw new LinkError('This link is too long to hold a picture.');
  }
  const compressed = fromBase64Url(piece);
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

// The pictures the address's fragment (location.hash) carries, each as the drive's files; null
// when there is none, or when it is not one, which say(text) then tells in plain words.
export async function linkedPictures(hash, say) {
  const fragment = hash.slice(1);
  if (!fragment) return null;
  try {
    return (await decodePictures(fragment)).map(({ pal, bin }) =>
      new Map([[kPairNames[0], pal], [kPairNames[1], bin]]));
  } catch (error) {
    say(`${error.message} The page's own picture plays instead.`);
    return null;
  }
}
