// A 21x21 crossword on an upright phone: squares chosen by taps on the
// board at the corners and in the middle, letters typed on the page's keys,
// then the page reloaded: the letters and the cursor cell come back, with no
// notice of damage, each screen the headless runner's pixels.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, describe, test } from 'node:test';

import {
  chooseFile, headlessColours, kwirlBinary, launchBrowser, noticeText, openGame, scratchFolders, settle, waitForTitle, withInput,
} from './lib.mjs';
import { assertViewsShow, viewPointOnPage } from './views.mjs';

const fixtures = join(dirname(fileURLToPath(import.meta.url)), '..', 'formats', 'fixtures');

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

const folder = scratchFolders();

// The board of a grid of `size` squares each way: the 312 units of the old
// 13-square frame shared out whole, the grid in the frame's middle.
function boardOf(size) {
  const pitch = Math.floor(312 / size);
  const margin = Math.floor((312 - pitch * size) / 2);
  return { pitch, x0: 11 + margin, y0: 15 + margin };
}
// The play window's unit rows on the screen: y = 59 + 420 * units / 479.
const pixelRow = (units) => 59 + Math.round((420 * units) / 479);
// The middle of square (row, column), 1-based, in screen pixels.
function squareCentre({ pitch, x0, y0 }, row, column) {
  const half = Math.floor(pitch / 2);
  return { x: x0 + pitch * (column - 1) + half, y: pixelRow(y0 + pitch * (row - 1) + half) };
}

// The fixture's grid ('#' black); its cells are its white squares, numbered
// from 1 row by row.
const grid = [
  'JRXLBUMHNC##OYLEVDDVP', 'XIXFYDXWZOJHTEQLDHVX#', 'QOWIZMS#KA##M#CAQBBLU', '#QLVV##SAY#E#PPNJJ#XL',
  'FKHBJYWGLJJN#ASJUJRSL', 'G#M#ZH#EZKTQNYC#RYKHA', 'VXVF#FUZSKKQNIGY#LIGM', 'J##R#NURGAB#BX#N#R##Q',
  'C##SKTRIH#KEB#JT#NLUR', 'WMAGBF##LANSG#FPUQ#UU', 'WUH#DMQZTHJFAYOWM#YEL', 'WL#HCIZ#OFRXM##XTZYLY',
  'EUAY#FS#WAM#BBUIAL##N', 'D##I#R#IM#OXGSLL#O##T', 'TLOS#QYKPDTGFIYD#RBRB', 'HKLLC#AQBZOBZP#SC#K#A',
  'ZUMQEQSW#VHRNWCVDKSER', 'ZW#XEVPO#N#EXT##UORE#', 'YVPDBTO#B##HO#JPWLIUW', '#LZBSIXITGOKJBWDYEKSB',
  'KHIUBUOXZ##ICHTQFFHTE'];
const cellOf = (row, column) =>
  grid.slice(0, row - 1).join('').replaceAll('#', '').length + grid[row - 1].slice(0, column).replaceAll('#', '').length;

// The cell the headless runner's cursor is on after a key script.
function headlessCell(script, folder, file) {
  const report = join(folder, 'report.json');
  const run = spawnSync(kwirlBinary(), ['--headless', '--keys', script, '--report', report, file], { cwd: folder });
  assert.equal(run.status, 0, `kwirl --headless --keys ${JSON.stringify(script)}`);
  return JSON.parse(readFileSync(report, 'utf8')).currentCell;
}

async function tapButton(page, selector) {
  const button = await page.$(selector);
  assert.ok(button, `a button ${selector}`);
  await button.tap();
  await settle(page);
}

describe('a 21x21 crossword on a phone', () => {
  for (const name of ['grid21x21.puz', 'grid21x21.ipuz']) {
    test(`${name}: taps at the corners and the middle, letters, a reload: letters and cursor cell back, no damage told`,
         async () => {
      const file = join(fixtures, name);
      const board = boardOf(21);
      assert.deepEqual(board, { pitch: 14, x0: 20, y0: 24 });
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
      try {
        await openGame(page);
        await chooseFile(page, file);
        let script = '';
        const tapScreen = async (x, y) => {
          const point = await viewPointOnPage(page, x, y);
          await withInput(page, () => page.touchscreen.tap(point.x, point.y));
        };
        await tapScreen(320, 240);
        script += ' ';
        // White squares of the fixture: the four corners, the middle, and one
        // by the bottom right corner last, where the cursor is left.
        for (const [row, column, letter] of [[1, 1, 'Q'], [21, 21, 'W'], [21, 1, 'E'], [1, 21, 'R'], [11, 11, 'T'],
          [20, 20, '']]) {
          const { x, y } = squareCentre(board, row, column);
          await tapScreen(x, y);
          script += `{click:${x},${y}}`;
          assert.equal(headlessCell(script, folder(), file), cellOf(row, column), `the tap on square ${row}, ${column}`);
          if (letter) {
            await tapButton(page, `#letters button[aria-label="${letter}"]`);
            script += letter.toLowerCase();
          }
          await assertViewsShow(page, script, folder(), `${script} (square ${row}, ${column})`,
                                { crop: true, files: [file] });
        }
        // The same game saved in the headless runner, then its continue-or-renew question.
        const where = folder();
        headlessColours(`${script}{Esc}y`, where, [file]);
        await page.reload({ waitUntil: 'load' });
        await waitForTitle(page);
        assert.equal(await noticeText(page), '', 'after a reload');
        await tapScreen(320, 240);
        await assertViewsShow(page, ' ', where, 'the question after a reload', { crop: true, files: [file] });
        await tapButton(page, '#touch button[aria-label="Continue the saved game"]');
        await assertViewsShow(page, ' c', where, 'continued after a reload', { crop: true, files: [file] });
        assert.equal(await noticeText(page), '', 'after continuing');
      } finally {
        await context.close();
      }
    });
  }
});
