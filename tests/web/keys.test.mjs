// The page's own keyboard and the keyboard's way round the page: the aids'
// keys on a touch screen, the rebus entry typed on touch, Tab with the aids
// on and off, a key the game cannot take said in the live region, and the
// solution of a large grid heard; each screen the headless runner's pixels.
import assert from 'node:assert/strict';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, describe, test } from 'node:test';

import { chooseFile, launchBrowser, openGame, scratchFolders, settle, withInput } from './lib.mjs';
import { assertViewsShow, viewPointOnPage } from './views.mjs';

const fixtures = join(dirname(fileURLToPath(import.meta.url)), '..', 'formats', 'fixtures');

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

const folder = scratchFolders();
const phone = { width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true };

async function newPage(viewport) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(viewport);
  return { context, page };
}

// The texts of the live region, one per line of it.
const liveTexts = (page) => page.$$eval('#spoken p', (lines) => lines.map((line) => line.textContent));

async function tapScreen(page, x, y) {
  const point = await viewPointOnPage(page, x, y);
  await withInput(page, () => page.touchscreen.tap(point.x, point.y));
}

// Taps the page's key named `name` (its accessible name), which must be shown.
async function tapKey(page, name) {
  const key = await page.$(`#letters button[aria-label="${name}"], #touch button[aria-label="${name}"], ` +
                           `#aid-keys button[aria-label="${name}"]`);
  assert.ok(key, `a key "${name}"`);
  assert.equal(await key.evaluate((k) => !k.closest('[hidden]') && k.getBoundingClientRect().height > 0), true,
               `the key "${name}" is shown`);
  await withInput(page, () => key.tap());
}

describe('the solution of a large grid', () => {
  test('a 21x21 on an upright phone: the board stays shown and the solution is heard row by row', async () => {
    const file = join(fixtures, 'grid21x21.ipuz');
    const { context, page } = await newPage(phone);
    try {
      await openGame(page);
      await chooseFile(page, file);
      await tapScreen(page, 320, 240);
      await tapKey(page, 'Show the solution');
      const views = await assertViewsShow(page, ' \\', folder(), 'the solution in the board\'s squares',
                                          { crop: true, files: [file] });
      assert.deepEqual(views.map((view) => [view.x, view.width]), [[0, 344]], 'the board shown');
      const [said] = await liveTexts(page);
      assert.match(said, /^The solution, row by row: row 1, JRXLBUMHNC OYLEVDDVP\. row 2, XIXFYDXWZOJHTEQLDHVX\. .* row 21, KHIUBUOXZ ICHTQFFHTE\. The solution stands in red in the squares of the board\. Press Any Key\.\.\.\.$/);
      await tapScreen(page, 100, 100);
      assert.deepEqual(await liveTexts(page), ['The solution is closed.']);
      await assertViewsShow(page, ' \\ ', folder(), 'the solution closed', { crop: true, files: [file] });
    } finally {
      await context.close();
    }
  });
});
