// The README's picture of the page: headless Chromium, a window of
// 1280x960 (the screen at twice its size), some letters typed in.
//   tests/web/run.sh PAGE KWIRL tests/web/screenshot.mjs OUT.png
import { launchBrowser, openGame, typeScript } from './lib.mjs';

const out = process.argv[2];
if (!out) {
  console.error('usage: tests/web/run.sh PAGE KWIRL tests/web/screenshot.mjs OUT.png');
  process.exit(2);
}
const browser = await launchBrowser();
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 960 });
  await openGame(page);
  await typeScript(page, ' c{Right}r{Right}o{Right}p{Down}{Down}');
  await page.screenshot({ path: out });
} finally {
  await browser.close();
}
