// Converts a photo off the page's main thread, so that the show plays on meanwhile. The page
// sends { file }; the worker decodes it and answers { width, height }; the page answers with
// { place, screen } (where the photo goes on the screen); the worker answers { pal, bin }.
// Any failure is answered as { error }.
import { quantisedPicture } from './quantise.js';

let bitmap = null;

self.onmessage = async ({ data }) => {
  try {
    if (data.file !== undefined) {
      bitmap = await createImageBitmap(data.file);
      self.postMessage({ width: bitmap.width, height: bitmap.height });
      return;
    }
    const { pal, bin } = await quantisedPicture(bitmap, data.place, data.screen);
    bitmap.close();
    bitmap = null;
    self.postMessage({ pal, bin }, [pal.buffer, bin.buffer]);
  } catch (error) {
    self.postMessage({ error: String(error?.message ?? error) });
  }
};
