// The web page in headless Chromium: what the canvas shows is, pixel for
// pixel, what the headless runner shows for the same keys; progress survives
// a reload; the page copes without storage, in a second tab, without its
// WebAssembly, served over HTTP and on a touch screen. Run by tests/web/run.sh.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { after, before, describe, test } from 'node:test';

import {
  canvasColours, headlessColours, launchBrowser, messageInTheMiddle, noticeText, openGame, pageOfItsOwn, pagePath, pageUrl, scratchFolders,
  screenDifference, screenPointOnPage, settleFit, typeScript, waitForTitle, withInput,
} from './lib.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

const folder = scratchFolders();

// A page of its own, with storage of its own (a fresh browser context).
const freshPage = (viewport = { width: 1400, height: 1000 }) => pageOfItsOwn(browser, viewport);

async function assertScreenIs(page, script, where, label = script) {
  const difference = screenDifference(await canvasColours(page), headlessColours(script, where));
  assert.equal(difference, null, `after ${JSON.stringify(label)}: ${difference}`);
}

describe('the canvas shows what the headless runner shows', () => {
  // The headless runner's language: " " leaves the title; letters, named keys.
  const scripts = [
    ['the title screen', ''],
    ['letters across and down', ' c{Right}a{Right}t{Down}{Down}Ox{Left}{Up}{Up} '],
    ['the clue keys', ' +++-]++[-]-'],
    ['the solution view while open', ' cat{Down}\\'],
    ['the solution view closed by a key, opened with /', ' w\\x{Right}/'],
    ['the save question', ' ab{Esc}'],
    ['the exit screen', ' ab{Esc}qn'],
  ];
  for (const [name, script] of scripts) {
    test(name, async () => {
      const { context, page } = await freshPage();
      try {
        await openGame(page);
        await typeScript(page, script);
        await assertScreenIs(page, script, folder());
      } finally {
        await context.close();
      }
    });
  }

  // A key puts only the rows it drew: after every single key the canvas
  // shows what the headless runner shows for the keys so far.
  const keyByKey = [
    ['letters and moves', ' c{Right}a{Right}t{Down}{Down}ox{Left}{Up}'],
    ['clue keys and the solution view', ' +++-]+[-\\x/a'],
    ['the save question and back', ' ab{Esc}{Esc}{Right}'],
  ];
  for (const [name, script] of keyByKey) {
    test(`after every key: ${name}`, async () => {
      const { context, page } = await freshPage({ width: 1500, height: 1100 });
      try {
        await openGame(page);
        const keys = script.match(/\{[^}]*\}|./gs);
        let typed = '';
        for (const key of keys) {
          await typeScript(page, key);
          typed += key;
          await assertScreenIs(page, typed, folder());
        }
      } finally {
        await context.close();
      }
    });
  }

  test('the picture fills the window: whole factor in the backing store, the fraction on the page', async () => {
    const { context, page } = await freshPage({ width: 1400, height: 1000 });
    try {
      await openGame(page);
      await settleFit(page);
      const fit = () => page.evaluate(() => {
        const canvas = document.getElementById('screen');
        const box = canvas.getBoundingClientRect();
        return [canvas.width, canvas.height, Math.round(box.left), Math.round(box.top), Math.round(box.width),
          Math.round(box.height)];
      });
      // The stage is the window less the 28-pixel row of the crossword button.
      // 1400x972: factor 2 (1280x960), then the height decides: 1296x972, centred.
      assert.deepEqual(await fit(), [1280, 960, 52, 0, 1296, 972]);
      // The new size reaches the game through the page's resize observer: wait for it.
      const placedAt = (width) => page.waitForFunction(
        (w) => Math.round(document.getElementById('screen').getBoundingClientRect().width) === w,
        { timeout: 5000, polling: 10 }, width);
      await page.setViewport({ width: 700, height: 1000 });
      await placedAt(700);
      await settleFit(page);
      assert.deepEqual(await fit(), [640, 480, 0, 223, 700, 525]);
      await assertScreenIs(page, '', folder());
      // The text screen is 640x400, square pixels.
      await page.setViewport({ width: 1300, height: 900 });
      await settleFit(page);
      await typeScript(page, ' {Esc}n');
      await placedAt(1300);
      await settleFit(page);
      // The line under the exit screen (a key plays again) takes its height from the stage.
      const stageHeight = await page.evaluate(() => document.getElementById('stage').clientHeight);
      assert.ok(stageHeight < 900 && stageHeight > 813, `the stage is ${stageHeight} high`);
      const [backWidth, backHeight, left, top, width, height] = await fit();
      assert.deepEqual([backWidth, backHeight, left, width, height], [1280, 800, 0, 1300, 813]);
      assert.ok(Math.abs(top - (stageHeight - 813) / 2) <= 1, `the exit screen stands ${top} from the top`);
      await assertScreenIs(page, ' {Esc}n', folder());
    } finally {
      await context.close();
    }
  });

  test('keys without Ctrl, Alt or Meta are the game\'s; the others, F5, F11 and F12 stay the browser\'s', async () => {
    const { context, page } = await freshPage();
    try {
      await openGame(page);
      const cases = [
        [{ key: 'ArrowDown', code: 'ArrowDown' }, true],
        [{ key: ' ', code: 'Space' }, true],
        [{ key: '/', code: 'Slash' }, true],
        [{ key: 'Backspace', code: 'Backspace' }, true],
        [{ key: 'Tab', code: 'Tab' }, false],  // Tab goes between the game and the page's controls
        [{ key: 'a', code: 'KeyA', shiftKey: true }, true],
        [{ key: 'r', code: 'KeyR', ctrlKey: true }, false],
        [{ key: 'ArrowLeft', code: 'ArrowLeft', altKey: true }, false],
        [{ key: 'c', code: 'KeyC', metaKey: true }, false],
        // A character typed with AltGr (Ctrl+Alt on Windows) is the game's.
        [{ key: '\\', code: 'Minus', ctrlKey: true, altKey: true, modifierAltGraph: true }, true],
        [{ key: 'F5', code: 'F5' }, false],
        [{ key: 'F11', code: 'F11' }, false],
        [{ key: 'F12', code: 'F12' }, false],
        [{ key: 'Unidentified', code: '' }, false],
      ];
      for (const [init, taken] of cases) {
        const prevented = await page.evaluate((eventInit) => {
          const event = new KeyboardEvent('keydown', { ...eventInit, cancelable: true, bubbles: true });
          window.dispatchEvent(event);
          return event.defaultPrevented;
        }, init);
        assert.equal(prevented, taken, JSON.stringify(init));
      }
    } finally {
      await context.close();
    }
  });
});

describe('progress kept in the browser', () => {
  test('a save survives the exit screen, a new game and a reload; "C" restores the letters and the cursor cell', async () => {
    const where = folder();
    const save = ' ab{Down}{Down}c{Esc}y';
    const { context, page } = await freshPage();
    try {
      await openGame(page);
      await typeScript(page, save);
      await assertScreenIs(page, save, where);
      // A key after the exit screen starts the program again, from the title.
      await typeScript(page, 'x');
      await assertScreenIs(page, '', folder(), 'the title again');
      await typeScript(page, ' ');
      await assertScreenIs(page, ' ', where, 'the continue-or-renew question');
      // Closing the tab now and opening the page again: the save is there.
      await page.reload({ waitUntil: 'load' });
      await waitForTitle(page);
      await typeScript(page, ' ');
      await assertScreenIs(page, ' ', where, 'the question after a reload');
      await typeScript(page, 'c');
      await assertScreenIs(page, ' c', where, 'continued after a reload');
      await typeScript(page, '{Right}z');
      await assertScreenIs(page, ' c{Right}z', where, 'playing on from the saved cell');
      assert.equal(await noticeText(page), '');
    } finally {
      await context.close();
    }
  });

  test('the temporary file of a save that a closed tab cut short is cleared at the next visit', async () => {
    // The page's IndexedDB as the game's folder stores it: one record per file, by path.
    const storedFiles = (page, stale) => page.evaluate((staleName) => new Promise((resolve, reject) => {
      const open = indexedDB.open('/kwirl');
      open.onerror = () => reject(open.error);
      open.onsuccess = () => {
        const files = open.result.transaction(['FILE_DATA'], 'readwrite').objectStore('FILE_DATA');
        const finish = () => {
          const keys = files.getAllKeys();
          keys.onsuccess = () => resolve(keys.result.sort());
        };
        if (!staleName) return finish();
        // A copy of the saved file under the name a save gives its new content until the rename.
        const saved = files.get('/kwirl/kwirl6.sav');
        saved.onsuccess = () => { files.put(saved.result, staleName).onsuccess = finish; };
        return undefined;
      };
    }), stale);
    const { context, page } = await freshPage();
    try {
      await openGame(page);
      await typeScript(page, ' ab{Esc}y');
      const stale = '/kwirl/.kwirl6.sav.Xy12Z9';
      assert.deepEqual(await storedFiles(page, stale), [stale, '/kwirl/kwirl6.sav', '/kwirl/kwirl6.sav.lock']);
      await page.reload({ waitUntil: 'load' });
      await waitForTitle(page);
      await typeScript(page, ' c{Esc}n');
      assert.deepEqual(await storedFiles(page, null), ['/kwirl/kwirl6.sav', '/kwirl/kwirl6.sav.lock']);
      assert.equal(await noticeText(page), 'Press a key to play again.');
    } finally {
      await context.close();
    }
  });

  test('without IndexedDB the page says progress will not be kept, and the game plays', async () => {
    const { context, page } = await freshPage();
    try {
      await page.evaluateOnNewDocument(() => {
        IDBFactory.prototype.open = function open() { throw new DOMException('refused by the test', 'SecurityError'); };
      });
      await openGame(page);
      const notice = await noticeText(page);
      assert.match(notice, /^Progress will not be kept/);
      const where = folder();
      const script = ' k{Right}w{Esc}y';
      await typeScript(page, script);
      await assertScreenIs(page, script, where);
      // The save works for as long as the tab is open.
      assert.equal(await noticeText(page), `${notice} Press a key to play again.`);
      await typeScript(page, 'x ');
      await assertScreenIs(page, ' ', where, 'the question in the same tab');
    } finally {
      await context.close();
    }
  });
  test('a browser that refuses to store the save: the page says so, and the game goes on', async () => {
    const { context, page } = await freshPage();
    try {
      // Loading works; every write to IndexedDB fails, as when its quota is used up.
      await page.evaluateOnNewDocument(() => {
        const transaction = IDBDatabase.prototype.transaction;
        IDBDatabase.prototype.transaction = function refusingWrites(names, mode, ...rest) {
          if (mode === 'readwrite') throw new DOMException('refused by the test', 'QuotaExceededError');
          return transaction.call(this, names, mode, ...rest);
        };
      });
      await openGame(page);
      // The page stores the folder as it loaded it at once, and finds out.
      assert.match(await noticeText(page), /^Progress will not be kept: the browser's storage for this page is full\.$/);
      const where = folder();
      const script = ' p{Down}q{Esc}y';
      await typeScript(page, script);
      await assertScreenIs(page, script, where);
      assert.match(await noticeText(page), /^Progress will not be kept/);
      await typeScript(page, 'x ');
      await assertScreenIs(page, ' ', where, 'the question in the same tab');
    } finally {
      await context.close();
    }
  });
});

describe('one game per browser', () => {
  test('a second tab says the game is open in another tab, and plays once that tab is closed', async () => {
    const { context, page } = await freshPage();
    try {
      await openGame(page);
      const second = await context.newPage();
      await second.setViewport({ width: 1400, height: 1000 });
      await second.goto(pageUrl, { waitUntil: 'load' });
      await second.waitForFunction(() => window.kwirl.state === 'blocked', { timeout: 10000 });
      assert.equal(await noticeText(second), 'The game is open in another tab.');
      assert.deepEqual(await messageInTheMiddle(second), { shown: true, centred: true, large: true });
      // The title stands behind the message; a key waits there, and the game does not start.
      await second.waitForFunction(() => window.kwirl.frames > 0, { timeout: 10000 });
      await assertScreenIs(second, '', folder(), 'the title behind the message');
      await second.keyboard.press('Space');
      await second.waitForFunction(() => window.kwirl.inputs > 0, { timeout: 10000 });
      await new Promise((resolve) => setTimeout(resolve, 300));
      assert.equal(await second.evaluate(() => window.kwirl.state), 'blocked');
      await assertScreenIs(second, '', folder(), 'the title after a key, the other tab open');
      await page.close();
      await waitForTitle(second);
      assert.equal(await noticeText(second), '');
      await assertScreenIs(second, ' ', folder(), 'the key pressed while the other tab was open');
    } finally {
      await context.close();
    }
  });
});

describe('one file', () => {
  test('served by a static server on this machine, the page plays and asks for nothing but itself', async () => {
    const page = readFileSync(pagePath);
    const server = createServer((request, response) => {
      if (request.url !== '/kwirl.html') {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, { 'Content-Type': 'text/html' }).end(page);
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    const url = `http://127.0.0.1:${server.address().port}/kwirl.html`;
    const { context, page: tab } = await freshPage();
    try {
      const requested = [];
      tab.on('request', (request) => requested.push(request.url()));
      await openGame(tab, { url });
      await typeScript(tab, ' q');
      await assertScreenIs(tab, ' q', folder());
      assert.deepEqual(requested, [url]);
    } finally {
      await context.close();
      await new Promise((resolve) => server.close(resolve));
    }
  });
});

describe('a page that cannot load', () => {
  test('says so on the page, and the test notices', async () => {
    const { context, page } = await freshPage();
    try {
      await page.evaluateOnNewDocument(() => {
        WebAssembly.instantiate = () => Promise.reject(new Error('WebAssembly refused by the test'));
        WebAssembly.instantiateStreaming = WebAssembly.instantiate;
      });
      await assert.rejects(openGame(page), /the page failed: The game could not be loaded: .*refused by the test/);
      assert.deepEqual(await messageInTheMiddle(page), { shown: true, centred: true, large: true });
    } finally {
      await context.close();
    }
  });
});

describe('touch screens', () => {
  test('the touch row gives the keys, a tap moves the cursor and brings up the letters\' keyboard', async () => {
    const { context, page } = await freshPage({ width: 900, height: 800, hasTouch: true, isMobile: true });
    try {
      await openGame(page);
      assert.equal(await page.evaluate(() => matchMedia('(pointer: coarse)').matches), true);
      assert.equal(await page.evaluate(() => document.getElementById('touch').hidden), false);
      const tapButton = async (label) => {
        const button = await page.$(`#touch button[aria-label="${label}"], #touch button[data-key="${label}"]`);
        assert.ok(button, `a ${label} button`);
        await withInput(page, () => button.tap());
      };
      for (const label of [' ', 'Right', 'Right', 'Down', 'Down', 'Left']) await tapButton(label);
      const where = folder();
      await assertScreenIs(page, ' {Right}{Right}{Down}{Down}{Left}', where);
      // A tap on a white square of the fifth row.
      const point = await screenPointOnPage(page, 40, 170);
      await withInput(page, () => page.touchscreen.tap(point.x, point.y));
      assert.equal(await page.evaluate(() => document.activeElement.id), 'typing');
      await withInput(page, () => page.keyboard.sendCharacter('q'));
      for (const label of ['+', '[', 'Up']) await tapButton(label);
      await assertScreenIs(page, ' {Right}{Right}{Down}{Down}{Left}{click:40,170}q+[{Up}', where);
    } finally {
      await context.close();
    }
  });
});
