// Opening crossword files on the web page, in headless Chromium: a file
// given through the file input plays, survives a reload with its progress,
// and a second one keeps its own; a dropped file plays; kwirl.html#puzzle=NAME
// opens NAME from the page's own site and nowhere else; a file the game
// cannot play is refused in the notice line. Run by tests/web/run.sh.
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, describe, test } from 'node:test';

import {
  canvasColours, chooseFile, headlessColours, launchBrowser, noticeText, openGame, pageOfItsOwn, pagePath, pageUrl, scratchFolders,
  screenDifference, settle, typeScript, waitForTitle, withGamePage,
} from './lib.mjs';

const fixtures = join(dirname(fileURLToPath(import.meta.url)), '..', 'formats', 'fixtures');

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

const viewport = { width: 1400, height: 1000 };
const freshPage = () => pageOfItsOwn(browser, viewport);

// The test puzzles' grids ('#' black); the board puts them in its middle.
const grids = {
  mini5: ['#GLOP', 'SLIME', 'COVET', 'OVENS', 'WEDS#'],
  quick13: [
    'DAMAGE#GROPES', 'A#I#U#S#A#R#A', 'INSTANTANEOUS', 'S#C#R#I#G#V#H', '#MAIDENS#VISA', 'A#L#I#T#T#S#Y',
    'DACHAS#ARRIVE', 'V#U#N#T#A#O#D', 'OILS#DOWSING#', 'C#A#C#O#H#A#P', 'AUTHENTICALLY', 'C#E#D#H#A#L#R',
    'YESSED#ENZYME'],
  // The built-in issue's block pattern.
  issue6: [
    '##....#....##', '#.....#.....#', '......#......', '...#.....#...', '...###.###...', '....#...#....',
    '###.......###', '....#...#....', '...###.###...', '...#.....#...', '......#......', '#.....#.....#',
    '##....#....##'],
};

// The play window's unit rows on the screen: y = 59 + 420 * units / 479.
const pixelRow = (units) => 59 + Math.round((420 * units) / 479);
// The pixels inside board square (row, column), 1-based, off its grid lines.
function squarePixels(row, column) {
  const pixels = [];
  for (let y = pixelRow(15 + 24 * (row - 1)) + 2; y <= pixelRow(15 + 24 * row) - 2; ++y)
    for (let x = 11 + 24 * (column - 1) + 2; x <= 11 + 24 * column - 2; ++x) pixels.push([x, y]);
  return pixels;
}

// Which board squares the canvas shows black, row by row ('#' black, '.' not).
async function boardPattern(page) {
  const screen = await canvasColours(page);
  const rows = [];
  for (let r = 1; r <= 13; ++r) {
    let row = '';
    for (let c = 1; c <= 13; ++c) {
      const black = squarePixels(r, c).every(([x, y]) => screen.colours[y * screen.width + x] === 0);
      row += black ? '#' : '.';
    }
    rows.push(row);
  }
  return rows;
}

function expectedPattern(grid) {
  const top = Math.floor((13 - grid.length) / 2);
  const left = Math.floor((13 - grid[0].length) / 2);
  const rows = [];
  for (let r = 0; r < 13; ++r) {
    let row = '';
    for (let c = 0; c < 13; ++c) {
      const square = grid[r - top]?.[c - left];
      row += square === undefined || square === '#' ? '#' : '.';
    }
    rows.push(row);
  }
  return rows;
}

// The blue (letter) pixels of the board.
async function letterPixels(page) {
  const screen = await canvasColours(page);
  let count = 0;
  const where = new Set();
  for (let r = 1; r <= 13; ++r)
    for (let c = 1; c <= 13; ++c)
      for (const [x, y] of squarePixels(r, c))
        if (screen.colours[y * screen.width + x] === 1) {
          ++count;
          where.add(`${r},${c}`);
        }
  return { count, squares: [...where].sort() };
}

const folder = scratchFolders();

// The shelf's rows as shown: each crossword's stored name ('' issue 6), its button's text, whether it plays.
const listedOnShelf = (page) => page.$$eval('#shelf li', (rows) => rows.map((row) => {
  const choose = row.querySelector('.shelf-choose');
  return { name: row.dataset.name, text: choose.textContent, current: choose.getAttribute('aria-current') === 'true' };
}));

// Opens the shelf from the keyboard (Tab to its button, Enter) and waits for its listing.
async function openShelf(page) {
  const lists = await page.evaluate(() => window.kwirlShelfStatus.lists);
  await page.focus('#screen');
  for (let i = 0; i < 5 && await page.evaluate(() => document.activeElement.id) !== 'shelf-button'; ++i)
    await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'shelf-button', 'Tab reaches the shelf');
  await page.keyboard.press('Enter');
  await page.waitForFunction((n) => window.kwirlShelfStatus.lists > n, { timeout: 10000, polling: 10 }, lists);
  return listedOnShelf(page);
}

async function clickRow(page, name, which) {
  const row = await page.$(`#shelf li[data-name="${name}"] ${which}`);
  await row.click();
}

// Chooses a crossword on the shelf and waits for its title screen.
async function chooseOnShelf(page, name) {
  await openShelf(page);
  const frames = await page.evaluate(() => window.kwirl.frames);
  await clickRow(page, name, '.shelf-choose');
  await page.waitForFunction((was) => window.kwirl.frames > was, { timeout: 10000, polling: 10 }, frames);
  await settle(page);
}

// The headless runner's screen of the continue-or-renew question of `file`
// after a game saved with `saved` (keys from the title to the save question's "Y").
function questionOf(file, saved) {
  const where = folder();
  headlessColours(saved, where, [file]);
  return headlessColours(' ', where, [file]);
}

async function assertScreenIs(page, expected, label) {
  const difference = screenDifference(await canvasColours(page), expected);
  assert.equal(difference, null, `${label}: ${difference}`);
}

describe('an opened crossword loses nothing either', () => {
  // Each size among the fixtures, in each format, with letters typed and not saved.
  const cases = [
    ['mini5.puz', ' ab{Right}c{Down}'],
    ['grid7x5.ipuz', ' k{Down}{Right}m'],
    ['mid11.xd', ' q{Down}{Down}r{Right}'],
    ['grid12x12.puz', ' e{Right}{Down}f{Down}{Down}'],
    ['grid13x7.xd', ' {Down}{Down}g{Right}{Right}h{Left}'],
    ['quick13.ipuz', ' z{Right}{Right}y{Down}{Down}{Down}'],
    ['grid15x15.ipuz', ' p{Down}o{Right}'],
    ['grid15x16.xd', ' {Right}n{Down}{Down}m'],
    ['grid21x21.puz', ' l{Down}{Down}{Down}k{Left}'],
    ['grid21x25.ipuz', ' {Down}j{Right}{Right}i'],
    ['grid23x23.xd', ' h{Right}g{Down}'],
    ['grid25x25.puz', ' f{Down}{Right}{Right}e{Down}'],
  ];
  for (const [name, typed] of cases) {
    test(`${name}: letters and cursor cell after a reload, a closed tab and a new tab, and after a save; no damage told`,
         async () => {
      const file = join(fixtures, name);
      const expected = questionOf(file, `${typed}{Esc}y`);
      const { context, page } = await freshPage();
      try {
        await openGame(page);
        await chooseFile(page, file);
        await typeScript(page, typed);
        await page.reload({ waitUntil: 'load' });
        await waitForTitle(page);
        assert.equal(await noticeText(page), '', 'after a reload');
        await typeScript(page, ' ');
        await assertScreenIs(page, expected, 'the question after a reload');
        // Closing the tab and opening the page in a new one.
        await page.close();
        const again = await context.newPage();
        await again.setViewport({ width: 1400, height: 1000 });
        await again.goto(pageUrl, { waitUntil: 'load' });
        await waitForTitle(again);
        assert.equal(await noticeText(again), '', 'in a new tab');
        await typeScript(again, ' ');
        await assertScreenIs(again, expected, 'the question in a new tab');
        // Saved with Esc-Y, then played again and reloaded: still no damage.
        await typeScript(again, 'c{Esc}yx');
        await again.reload({ waitUntil: 'load' });
        await waitForTitle(again);
        assert.equal(await noticeText(again), '', 'after a save and a reload');
        await typeScript(again, ' ');
        await assertScreenIs(again, expected, 'the question after a save and a reload');
      } finally {
        await context.close();
      }
    });
  }
});

describe('opening a crossword file on the page', () => {
  test('a file from the button plays, survives a reload with its progress, and a second keeps its own', async () => {
    await withGamePage(browser, async (page) => {
      assert.ok(await page.$('#open-crossword'), 'the page has a button to open a crossword');
      await chooseFile(page, join(fixtures, 'mini5.puz'));
      await typeScript(page, ' ');
      assert.deepEqual(await boardPattern(page), expectedPattern(grids.mini5));
      await typeScript(page, '{Right}x');
      const typed = await letterPixels(page);
      // Board row 5 is the grid's first; its second white square is column 7.
      assert.deepEqual(typed.squares, ['5,7']);
      await typeScript(page, '{Esc}y');

      // A reload plays the same crossword and offers its progress.
      await page.reload({ waitUntil: 'load' });
      await waitForTitle(page);
      await typeScript(page, ' c');
      assert.deepEqual(await boardPattern(page), expectedPattern(grids.mini5));
      assert.deepEqual(await letterPixels(page), typed);

      // A second crossword, opened at the exit screen, starts without progress of its own.
      await typeScript(page, '{Esc}n');
      await chooseFile(page, join(fixtures, 'quick13.ipuz'));
      await typeScript(page, ' ');
      assert.deepEqual(await boardPattern(page), expectedPattern(grids.quick13));
      assert.equal((await letterPixels(page)).count, 0);
      await typeScript(page, 'q{Esc}y');

      // The first one again: its own letter comes back.
      await chooseFile(page, join(fixtures, 'mini5.puz'));
      await typeScript(page, ' c');
      assert.deepEqual(await boardPattern(page), expectedPattern(grids.mini5));
      assert.deepEqual(await letterPixels(page), typed);
      // And the second keeps its Q, after a reload too.
      await typeScript(page, '{Esc}n');
      await chooseFile(page, join(fixtures, 'quick13.ipuz'));
      await page.reload({ waitUntil: 'load' });
      await waitForTitle(page);
      await typeScript(page, ' c');
      assert.deepEqual(await boardPattern(page), expectedPattern(grids.quick13));
      assert.deepEqual((await letterPixels(page)).squares, ['1,1']);
    }, viewport);
  });

  test('during a game, an opened file plays at once; the game left comes back when its crossword is chosen again', async () => {
    await withGamePage(browser, async (page) => {
      const typed = ' a{Right}b{Down}';
      await typeScript(page, typed);
      await chooseFile(page, join(fixtures, 'mini5.xd'));
      await typeScript(page, ' ');
      assert.deepEqual(await boardPattern(page), expectedPattern(grids.mini5));
      assert.equal((await letterPixels(page)).count, 0);
      await chooseOnShelf(page, '');
      await typeScript(page, ' ');
      // The game left is the unfinished session: offered as a save of the same letters and cursor is.
      const where = folder();
      headlessColours(`${typed}{Esc}y`, where);
      await assertScreenIs(page, headlessColours(' ', where), 'the question of the game left');
      await typeScript(page, 'c');
      assert.deepEqual(await boardPattern(page), expectedPattern(grids.issue6));
      assert.deepEqual((await letterPixels(page)).squares, ['1,3', '1,4']);
    }, viewport);
  });

  test('the shelf: two files opened, the built-in issue again, one removed after a question', async () => {
    await withGamePage(browser, async (page) => {
      await chooseFile(page, join(fixtures, 'mini5.xd'));
      await typeScript(page, ' ab{Esc}y');
      await chooseFile(page, join(fixtures, 'quick13.puz'));
      const listed = await openShelf(page);
      assert.deepEqual(listed, [
        { name: '', text: 'VELTROSIA Crossword, VOL I - 6 \u2014 0 of 125 squares filled', current: false },
        { name: 'mini5.xd', text: 'Mini \u2014 1 of 23 squares filled', current: false },
        { name: 'quick13.puz', text: 'Quick Crossword No. 13 \u2014 0 of 126 squares filled (playing)', current: true },
      ]);
      // Reached from the keyboard: Tab from the game to the shelf's button, Enter.
      await page.keyboard.press('Escape');
      assert.equal(await page.evaluate(() => document.getElementById('shelf').hidden), true, 'Esc closes the shelf');
      await chooseOnShelf(page, '');
      await typeScript(page, ' ');
      assert.deepEqual(await boardPattern(page), expectedPattern(grids.issue6));
      // Removing asks first; "Keep" keeps it.
      await openShelf(page);
      await clickRow(page, 'mini5.xd', '.shelf-remove');
      const question = await page.$eval('#shelf .remove-question', (group) => group.getAttribute('aria-label'));
      assert.equal(question, 'Remove \u201cMini\u201d and its letters? ');
      await page.click('#shelf .remove-question .remove-no');
      assert.equal((await listedOnShelf(page)).length, 3, '"Keep" keeps it');
      await clickRow(page, 'mini5.xd', '.shelf-remove');
      const lists = await page.evaluate(() => window.kwirlShelfStatus.lists);
      await page.click('#shelf .remove-question .remove-yes');
      await page.waitForFunction((n) => window.kwirlShelfStatus.lists > n, { timeout: 10000, polling: 10 }, lists);
      assert.deepEqual((await listedOnShelf(page)).map((entry) => entry.name), ['', 'quick13.puz']);
      // Gone after a reload too, and its progress with it: opened again, it starts empty.
      await page.reload({ waitUntil: 'load' });
      await waitForTitle(page);
      assert.deepEqual((await openShelf(page)).map((entry) => entry.name), ['', 'quick13.puz']);
      await page.keyboard.press('Escape');
      await chooseFile(page, join(fixtures, 'mini5.xd'));
      await typeScript(page, ' ');
      assert.deepEqual(await boardPattern(page), expectedPattern(grids.mini5));
      assert.equal((await letterPixels(page)).count, 0);
    }, viewport);
  });

  test('a file dropped on the page plays', async () => {
    await withGamePage(browser, async (page) => {
      const bytes = readFileSync(join(fixtures, 'quick13.puz')).toString('base64');
      const frames = await page.evaluate(() => window.kwirl.frames);
      await page.evaluate((data) => {
        const file = new File([Uint8Array.from(atob(data), (c) => c.charCodeAt(0))], 'quick13.puz');
        const transfer = new DataTransfer();
        transfer.items.add(file);
        document.getElementById('screen').dispatchEvent(
          new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
      }, bytes);
      await page.waitForFunction((before) => window.kwirl.frames > before, { timeout: 10000, polling: 10 }, frames);
      await settle(page);
      await typeScript(page, ' ');
      assert.deepEqual(await boardPattern(page), expectedPattern(grids.quick13));
    }, viewport);
  });

  test('a file the game cannot play is refused in one line, and the game goes on', async () => {
    await withGamePage(browser, async (page) => {
      await chooseFile(page, join(fixtures, 'refused', 'big26.puz'));
      assert.equal(await noticeText(page),
                   '"big26.puz": kwirl plays crosswords of up to 25\u00d725 squares; this one is 26\u00d726');
      // The page has no XML parser: a .jpz is refused in words.
      await chooseFile(page, join(fixtures, 'marks15.jpz'));
      assert.equal(await noticeText(page), '"marks15.jpz": it is a Crossword Compiler .jpz file, which the web page ' +
                   'does not read; kwirl on a computer plays it');
      await typeScript(page, ' ');
      assert.deepEqual(await boardPattern(page), expectedPattern(grids.issue6));
    }, viewport);
  });

  test('#puzzle=NAME opens NAME from the page\'s own site, and from nowhere else', async () => {
    const files = { '/kwirl.html': readFileSync(pagePath), '/puzzles/mini5.ipuz': readFileSync(join(fixtures, 'mini5.ipuz')) };
    const requested = [];
    const server = createServer((request, response) => {
      requested.push(request.url);
      const body = files[request.url];
      if (!body) {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, { 'Content-Type': request.url.endsWith('.html') ? 'text/html' : 'application/json' })
        .end(body);
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    const origin = `http://127.0.0.1:${server.address().port}`;
    const { context, page } = await freshPage();
    try {
      const outside = [];
      page.on('request', (request) => { if (!request.url().startsWith(origin)) outside.push(request.url()); });
      await page.goto(`${origin}/kwirl.html#puzzle=puzzles/mini5.ipuz`, { waitUntil: 'load' });
      await page.waitForFunction(() => window.kwirl && window.kwirl.state === 'playing', { timeout: 10000 });
      // The fetched file handed to the game, and the game on its title.
      await page.waitForFunction(() => window.kwirlOpening.delivered === 1, { timeout: 10000, polling: 10 });
      await settle(page);
      await typeScript(page, ' ');
      assert.deepEqual(await boardPattern(page), expectedPattern(grids.mini5));
      assert.ok(requested.includes('/puzzles/mini5.ipuz'), requested.join(' '));

      // Another site's file is not fetched.
      await page.evaluate(() => { location.hash = '#puzzle=http://example.invalid/other.puz'; });
      await page.waitForFunction(() => /own site only/.test(document.getElementById('notice').textContent),
                                 { timeout: 10000, polling: 10 });
      assert.deepEqual(outside, []);
    } finally {
      await context.close();
      server.close();
    }
  });

  describe('an .ipuz nested deeper than any crossword needs', () => {
    for (const levels of [50000, 100000]) {
      test(`an .ipuz nested ${levels} levels deep is refused in the notice line, chosen during a game or by #puzzle=, and the game goes on`,
           async () => {
        const deep = '{"version":"http://ipuz.org/v2","kind":["http://ipuz.org/crossword#1"],"puzzle":' +
          '['.repeat(levels) + ']'.repeat(levels) + '}';
        const file = join(folder(), 'deep.ipuz');
        writeFileSync(file, deep);
        const refusal = '"deep.ipuz": it is not an .ipuz file kwirl reads (its JSON is nested more than 64 levels deep)';
        const { context, page } = await freshPage();
        const errors = [];
        page.on('pageerror', (error) => errors.push(error.message));
        try {
          // Chosen during a game: refused, and the game plays on and saves.
          await openGame(page);
          await typeScript(page, ' ab');
          await chooseFile(page, file);
          assert.equal(await noticeText(page), refusal);
          await typeScript(page, 'c{Right}d');
          const where = folder();
          await assertScreenIs(page, headlessColours(' abc{Right}d', where), 'played on');
          await typeScript(page, '{Esc}y');
          await page.reload({ waitUntil: 'load' });
          await waitForTitle(page);
          await typeScript(page, ' ');
          headlessColours(' abc{Right}d{Esc}y', where);
          await assertScreenIs(page, headlessColours(' ', where), 'the save after a reload');
        } finally {
          await context.close();
        }
        // Given by #puzzle=: refused once the page plays, and the game plays.
        const site = createServer((request, response) => {
          const body = { '/kwirl.html': readFileSync(pagePath), '/deep.ipuz': deep }[request.url];
          if (body === undefined) response.writeHead(404).end();
          else response.writeHead(200).end(body);
        });
        await new Promise((resolve) => site.listen(0, '127.0.0.1', resolve));
        const served = await freshPage();
        served.page.on('pageerror', (error) => errors.push(error.message));
        try {
          await openGame(served.page, { url: `http://127.0.0.1:${site.address().port}/kwirl.html#puzzle=deep.ipuz` });
          await served.page.waitForFunction(() => window.kwirlOpening.delivered === 1, { timeout: 10000, polling: 10 });
          await settle(served.page);
          assert.equal(await noticeText(served.page), refusal);
          await typeScript(served.page, ' ');
          assert.deepEqual(await boardPattern(served.page), expectedPattern(grids.issue6));
          assert.deepEqual(errors, []);
        } finally {
          await served.context.close();
          site.close();
        }
      });
    }
  });

  test('#puzzle=: a redirect and a name that does not decode are told in the notice line, and the game goes on',
       async () => {
    // Another site that would give the file to any page, and the page's own
    // site, which sends one name on to it. (Chromium names the redirect's
    // target among the page's requests even when it is not fetched: the
    // other site counts what it is asked.)
    let askedElsewhere = 0;
    const other = createServer((request, response) => {
      askedElsewhere += 1;
      response.writeHead(200, { 'Content-Type': 'application/json', 'Access-Control-Allow-Origin': '*' })
        .end(readFileSync(join(fixtures, 'mini5.ipuz')));
    });
    await new Promise((resolve) => other.listen(0, '127.0.0.1', resolve));
    const otherOrigin = `http://127.0.0.1:${other.address().port}`;
    const site = createServer((request, response) => {
      if (request.url === '/kwirl.html') {
        response.writeHead(200, { 'Content-Type': 'text/html' }).end(readFileSync(pagePath));
      } else if (request.url === '/hop.ipuz') {
        response.writeHead(302, { Location: `${otherOrigin}/mini5.ipuz` }).end();
      } else {
        response.writeHead(404).end();
      }
    });
    await new Promise((resolve) => site.listen(0, '127.0.0.1', resolve));
    const origin = `http://127.0.0.1:${site.address().port}`;
    const cases = [
      ['hop.ipuz', '#puzzle=hop.ipuz: the site sends it on to another address, which the page does not follow ' +
        '(it opens crosswords from its own site only).'],
      ['%', '#puzzle=%: the name is not valid (a "%" must start the code of a character).'],
      ['%E0%A4%A', '#puzzle=%E0%A4%A: the name is not valid (a "%" must start the code of a character).'],
    ];
    try {
      for (const [name, says] of cases) {
        const { context, page } = await freshPage();
        try {
          const errors = [];
          page.on('pageerror', (error) => errors.push(error.message));
          await openGame(page, { url: `${origin}/kwirl.html#puzzle=${name}` });
          await page.waitForFunction(() => !document.getElementById('notice').hidden, { timeout: 10000, polling: 10 });
          assert.equal(await noticeText(page), says, name);
          assert.deepEqual(errors, [], name);
          assert.equal(askedElsewhere, 0, name);
          assert.equal(await page.evaluate(() => window.kwirlOpening.delivered), 0, name);
          await typeScript(page, ' ');
          assert.deepEqual(await boardPattern(page), expectedPattern(grids.issue6), name);
        } finally {
          await context.close();
        }
      }
    } finally {
      site.close();
      other.close();
    }
  });
});

describe('a game the earlier page kept under its former name', () => {
  // The 5x5 fixture's progress file as the earlier page named it (a 64-bit
  // key), and as it is named now; the kept game: Q in cell 1, the cursor on cell 2.
  const former = '/kwirl/kwirl-2972b174c8284ad6';
  const own = '/kwirl/kwirl-1e04a728eebcf496cc62947de095437c';
  const game = [0x51, ...new Array(22).fill(0xff), 0x0d, 0x0a, 0x20, 0x32, 0x20, 0x0d, 0x0a];

  // Puts records ([key, bytes]) into the page's IndexedDB as the page stores
  // files, then gives back every key there.
  function putRecords(page, records) {
    return page.evaluate((given) => new Promise((resolve, reject) => {
      const open = indexedDB.open('/kwirl');
      open.onerror = () => reject(open.error);
      open.onsuccess = () => {
        const db = open.result;
        const files = db.transaction(['FILE_DATA'], 'readwrite').objectStore('FILE_DATA');
        for (const [key, bytes] of given)
          files.put({ timestamp: new Date(), mode: 0o100644, contents: new Uint8Array(bytes) }, key);
        const keys = files.getAllKeys();
        keys.onsuccess = () => { db.close(); resolve(keys.result.sort()); };
      };
    }), records);
  }

  for (const kept of ['.sav', '.session']) {
    test(`its ${kept} file is taken over once: the game resumes, and only the new name is kept`, async () => {
      const file = join(fixtures, 'mini5.xd');
      const expected = questionOf(file, ' q{Right}{Esc}y');
      await withGamePage(browser, async (page) => {
        await page.waitForFunction(() => (window.kwirl.stores || 0) >= 1, { timeout: 10000, polling: 5 });
        await putRecords(page, [
          ['/kwirl/puzzle-mini5.xd', [...readFileSync(file)]],
          ['/kwirl/puzzle-current', [...Buffer.from('mini5.xd')]],
          [former + kept, game],
        ]);
        await page.reload({ waitUntil: 'load' });
        await waitForTitle(page);
        const stores = await page.evaluate(() => window.kwirl.stores || 0);
        await typeScript(page, ' ');
        await assertScreenIs(page, expected, 'the question of the game kept under the former name');
        assert.equal(await noticeText(page), '');
        // Once the game goes on, the browser keeps it under the new name only.
        await typeScript(page, 'c');
        await page.waitForFunction((n) => (window.kwirl.stores || 0) > n, { timeout: 10000, polling: 5 }, stores);
        const keys = await putRecords(page, []);
        assert.ok(keys.includes(own + kept), keys.join(' '));
        assert.ok(!keys.includes(former + kept), keys.join(' '));
      }, viewport);
    });
  }
});
