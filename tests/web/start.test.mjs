// The title the page paints before its program runs (shell.html, title.html):
// the headless runner's title, placed where the game then places it, for
// each way the page starts, and the keys pressed while it stands alone.
import assert from 'node:assert/strict';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, describe, test } from 'node:test';

import {
  canvasColours, chooseFile, headlessColours, launchBrowser, openGame, pageOfItsOwn, pageUrl, palette, scratchFolders,
  screenDifference, settle, waitForTitle,
} from './lib.mjs';

const fixtures = join(dirname(fileURLToPath(import.meta.url)), '..', 'formats', 'fixtures');
const folder = scratchFolders();
let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

// From the next load on, the page's program is held back until
// window.releaseProgram() is called: its script's text, which the page's
// shell unpacks before it runs it, is handed over only then.
async function holdProgram(page) {
  await page.evaluateOnNewDocument(() => {
    const text = Response.prototype.text;
    let release;
    const released = new Promise((resolve) => { release = resolve; });
    window.releaseProgram = release;
    Response.prototype.text = function held() {
      const unpacked = text.call(this);
      return released.then(() => unpacked);
    };
  });
}

// Loads the page with its program held back and waits until the title has
// been painted: the canvas as colour numbers (sampled in the middle of each
// screen pixel's block of the backing store), its backing store's size and
// its place on the page.
async function titleBeforeTheProgram(page, url = pageUrl) {
  await holdProgram(page);
  await page.bringToFront();
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction(() => window.kwirlTitle && window.kwirlTitle.drawn, { timeout: 10000, polling: 5 });
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  return page.evaluate((colours) => {
    const canvas = document.getElementById('screen');
    // The program's script defines createKwirl when it runs.
    const program = typeof createKwirl !== 'undefined';
    const k = canvas.width / 640;
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const lookup = new Map(colours.map(([r, g, b], i) => [(r << 16) | (g << 8) | b, i]));
    const numbers = [];
    const half = Math.floor(k / 2);
    for (let y = 0; y < 480; ++y) {
      for (let x = 0; x < 640; ++x) {
        const at = ((y * k + half) * canvas.width + x * k + half) * 4;
        const index = data[at + 3] === 255 ? lookup.get((data[at] << 16) | (data[at + 1] << 8) | data[at + 2]) : undefined;
        numbers.push(index === undefined ? -1 : index);
      }
    }
    return { program, picture: { width: 640, height: 480, colours: numbers }, place: placeOf(canvas) };
    function placeOf(view) {
      const { left, top, width, height } = view.style;
      return { backing: [view.width, view.height], left, top, width, height };
    }
  }, palette);
}

const placeNow = (page) => page.evaluate(() => {
  const view = document.getElementById('screen');
  const { left, top, width, height } = view.style;
  return { backing: [view.width, view.height], left, top, width, height };
});

describe('the title painted before the program runs', () => {
  const title = () => headlessColours('', folder());

  // Every start's first picture is the headless runner's title, where the game then puts its own.
  for (const viewport of [
    { width: 1280, height: 960 },
    { width: 1000, height: 700 },
    { width: 700, height: 1000 },
    { width: 1001, height: 667, deviceScaleFactor: 1.5 },
    { width: 500, height: 400 },
  ]) {
    test(`a fresh start at ${viewport.width}x${viewport.height}` +
         `${viewport.deviceScaleFactor ? ` (${viewport.deviceScaleFactor} device pixels a pixel)` : ''}: ` +
         'the headless title, where the game then draws its own', async () => {
      const { context, page } = await pageOfItsOwn(browser, viewport);
      try {
        const early = await titleBeforeTheProgram(page);
        assert.equal(early.program, false, 'no script of the program ran');
        assert.equal(screenDifference(early.picture, title()), null);
        await page.evaluate(() => window.releaseProgram());
        await waitForTitle(page);
        assert.deepEqual(await placeNow(page), early.place, 'the game draws its title where the first one stood');
      } finally {
        await context.close();
      }
    });
  }

  test('a start on a crossword of the shelf, and in a second tab: issue 6\'s title first, as the game draws first',
       async () => {
    const viewport = { width: 1000, height: 800 };
    const { context, page } = await pageOfItsOwn(browser, viewport);
    try {
      await openGame(page);
      await chooseFile(page, join(fixtures, 'mini5.puz'));
      await settle(page);
      // The crossword is kept as the one played: a reload starts on it.
      const early = await titleBeforeTheProgram(page);
      assert.equal(screenDifference(early.picture, title()), null, 'the first picture of a start on the crossword');
      await page.evaluate(() => window.releaseProgram());
      await waitForTitle(page);
      assert.deepEqual(await placeNow(page), early.place);
      // A second tab, while this one holds the game.
      const second = await context.newPage();
      await second.setViewport(viewport);
      const inSecond = await titleBeforeTheProgram(second);
      assert.equal(screenDifference(inSecond.picture, title()), null, 'the first picture of the second tab');
      await second.evaluate(() => window.releaseProgram());
      await second.waitForFunction(() => window.kwirl && window.kwirl.state === 'blocked' && window.kwirl.frames > 0,
                                   { timeout: 10000 });
      assert.deepEqual(await placeNow(second), inSecond.place);
    } finally {
      await context.close();
    }
  });

  test('keys pressed while the title stands before the program runs are kept for the game', async () => {
    const { context, page } = await pageOfItsOwn(browser, { width: 1000, height: 800 });
    try {
      await titleBeforeTheProgram(page);
      await page.keyboard.press('Space');
      await page.keyboard.press('KeyC');
      await page.evaluate(() => window.releaseProgram());
      await waitForTitle(page);
      // Space took the title, "C" went into the grid's first square.
      assert.equal(screenDifference(await canvasColours(page), headlessColours(' c', folder())), null);
    } finally {
      await context.close();
    }
  });

  test('a page loaded in a tab in the background starts its program all the same', async () => {
    const { context, page } = await pageOfItsOwn(browser, { width: 1000, height: 800 });
    try {
      const front = await context.newPage();
      await front.bringToFront();
      await page.goto(pageUrl, { waitUntil: 'load' });
      assert.equal(await page.evaluate(() => document.hidden), true, 'the page is in the background');
      await page.waitForFunction(() => window.kwirl && window.kwirl.frames > 0, { timeout: 10000, polling: 50 });
    } finally {
      await context.close();
    }
  });

  test('on a touch screen the page paints nothing before its program: page.js lays out its keys first', async () => {
    const { context, page } = await pageOfItsOwn(browser, { width: 390, height: 844, hasTouch: true, isMobile: true });
    try {
      await openGame(page);
      assert.equal(await page.evaluate(() => window.kwirlTitle), null);
    } finally {
      await context.close();
    }
  });
});
