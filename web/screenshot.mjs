// The README's screenshot of the page: node web/screenshot.mjs FILE.png (after scripts/web
// --build). The page stops at a retrace of the camera path, with its bar of controls showing.
import { launchBrowser, serveSite, waitForState } from './tests/support.mjs';

const [output] = process.argv.slice(2);
if (!output) {
  console.error('usage: node web/screenshot.mjs FILE.png');
  process.exit(2);
}
const server = await serveSite();
const browser = await launchBrowser();
try {
  const page = await browser.newPage({ viewport: { width: 1280, height: 720 } });
  await page.goto(`${server.url}?virtual&stop=700`);
  await waitForState(page, ['stopped']);
  await page.screenshot({ path: output });
} finally {
  await browser.close();
  server.close();
}
