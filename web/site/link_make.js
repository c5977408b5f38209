// Making a link that carries the pictures (the format is link.js's): a bundle of its own, loaded
// only when a link is made (share.js loads it), with the words the page says of the link made.
import {
  kApart, kLongLink, kLongestLink, kMostLinkedPictures, kTag,
} from './link.js';

export { kLongLink };

function toBase64Url(bytes) {
  let text = '';
  for (let at = 0; at < bytes.length; at += 0x8000) {
    text += String.fromCharCode(...bytes.subarray(at, at + 0x8000));
  }
  return btoa(text).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

async function deflated(bytes) {
  const stream = new Blob([bytes]).stream().pipeThrough(new CompressionStream('deflate-raw'));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

// The page's own address, without any fragment, with the pair in a new one.
export async function shareLink(location, pair) {
  return (await shareLinkOf(location, [pair])).link;
}

// The page's address with as many of the pairs as keep it within kLongestLink and
// kMostLinkedPictures, in order:
// { link, carried }, carried how many it holds (at least the first, however long).
export async function shareLinkOf(location, pairs) {
  let link = `${location.href.replace(/#.*$/, '')}#${kTag}`;
  let carried = 0;
  for (const pair of pairs) {
    const piece = (carried > 0 ? kApart : '') + toBase64Url(await deflated(pair));
    if (carried === kMostLinkedPictures) break;
    if (carried > 0 && link.length + piece.length > kLongestLink) break;
    link += piece;
    ++carried;
  }
  return { link, carried };
}

// What the page says when a link has been made, and copied or not; it carries `carried` of the
// `of` pictures shown in turn.
export function linkMessage(length, copied, { carried = 1, of = 1 } = {}) {
  const size = `${length.toLocaleString('en')} characters`;
  const pictures = of === 1 ? '' : carried === of ? `, all ${of} pictures`
    : `; it carries ${carried} of the ${of} pictures, as a link holds at most ` +
      `${kMostLinkedPictures} and one longer than ${kLongestLink.toLocaleString('en')} ` +
      'characters would not open in every browser';
  const said = copied ? `Link copied (${size}${pictures}).`
    : `The link (${size}${pictures}) is in the address bar: this browser did not let the page ` +
      'copy it.';
  if (length <= kLongLink) return said;
  return `${said} Chat programs, QR codes and link shorteners may cut a link this long ` +
    '(browsers take it whole): send the picture\'s two files instead, or share a picture ' +
    'with larger plain areas, which makes a shorter link.';
}
