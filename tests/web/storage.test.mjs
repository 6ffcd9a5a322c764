// What the page keeps in the browser, and what it does when the browser
// refuses, fails, does not answer or holds records the page did not write:
// the game always plays, the page says what happened, and a reload, a closed
// tab or a lost browser gives back the letters and the cursor cell as they
// stood after the last key. Run by tests/web/run.sh.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { dirname, join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import {
  canvasColours, headlessColours, kwirlBinary, launchBrowser, messageInTheMiddle, noticeText, openGame, pagePath,
  pageUrl, scratchFolders, screenDifference, settle, typeScript, waitForTitle,
} from './lib.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

const folder = scratchFolders();

// A page of its own, with storage of its own; page errors are collected.
async function freshPage(on = browser) {
  const context = await on.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 1024, height: 800 });
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  return { context, page, errors };
}

async function assertScreenIs(page, script, where, label = script) {
  const difference = screenDifference(await canvasColours(page), headlessColours(script, where));
  assert.equal(difference, null, `after ${JSON.stringify(label)}: ${difference}`);
}

// The headless runner's screen of the continue-or-renew question after a
// game saved with `saved` (keys from the title to the save question's "Y").
function questionAfter(saved) {
  const where = folder();
  headlessColours(saved, where);
  return where;
}

// Waits until the page has stored its folder at least `count` times in all.
async function storesDone(page, count = 1) {
  await page.waitForFunction((n) => (window.kwirl.stores || 0) >= n, { timeout: 10000, polling: 5 }, count);
}

// The page's IndexedDB as the records the tests read and write: put these
// records (an array of [key, value], values made in the page by `make`),
// then give back every key and the progress file's bytes.
function storedRecords(page, make = null) {
  return page.evaluate((maker) => new Promise((resolve, reject) => {
    const open = indexedDB.open('/kwirl');
    open.onupgradeneeded = () => open.result.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const db = open.result;
      const files = db.transaction(['FILE_DATA'], 'readwrite').objectStore('FILE_DATA');
      // eslint-disable-next-line no-new-func
      const records = maker ? new Function(`return (${maker})();`)() : [];
      for (const [key, value] of records) files.put(value, key);
      const keys = files.getAllKeys();
      keys.onsuccess = () => {
        const saved = files.get('/kwirl/kwirl6.sav');
        saved.onsuccess = () => {
          const contents = saved.result && saved.result.contents;
          db.close();
          resolve({
            keys: keys.result.map((key) => (typeof key === 'string' ? key : JSON.stringify(key))).sort(),
            saved: contents instanceof Uint8Array ? Array.from(contents) : null,
          });
        };
      };
    };
  }), make === null ? null : make.toString());
}

// The progress file's bytes as the headless runner writes them.
function progressBytes(where) { return Array.from(readFileSync(join(where, 'kwirl6.sav'))); }

describe('site data blocked by the browser\'s own setting', () => {
  test('the game plays, the page says in the middle that progress will not be kept, and no page error', async () => {
    const blocking = await launchBrowser({ preferences: { profile: { default_content_setting_values: { cookies: 2 } } } });
    try {
      const { page, errors } = await freshPage(blocking);
      await openGame(page);
      assert.equal(await noticeText(page), 'Progress will not be kept: this browser does not let the page store it.');
      assert.deepEqual(await messageInTheMiddle(page), { shown: true, centred: true, large: true });
      const where = folder();
      const script = ' ab{Down}c{Esc}y';
      await typeScript(page, script);
      await assertScreenIs(page, script, where);
      // The first key moved the message to the line under the picture.
      assert.equal(await page.evaluate(() => document.getElementById('message').hidden), true);
      assert.equal(await noticeText(page),
                   'Progress will not be kept: this browser does not let the page store it. Press a key to play again.');
      // The save lasts as long as the tab.
      await typeScript(page, 'x ');
      await assertScreenIs(page, ' ', where, 'the question in the same tab');
      assert.deepEqual(errors, []);
    } finally {
      await blocking.close();
    }
  });
});

describe('Web Locks and IndexedDB missing, throwing or silent', () => {
  // Each stub is put in before the page's own script runs.
  const stubs = [
    ['the tab lock refused', () => {
      navigator.locks.request = () => Promise.reject(new DOMException('refused by the test', 'SecurityError'));
    }, /^Progress will not be kept: this browser does not let the page store it\.$/],
    ['the tab lock throwing', () => {
      navigator.locks.request = () => { throw new DOMException('refused by the test', 'SecurityError'); };
    }, /^Progress will not be kept: this browser does not let the page store it\.$/],
    ['the tab lock never answering', () => {
      navigator.locks.request = () => new Promise(() => {});
    }, /^Progress will not be kept: the browser's storage does not answer\.$/],
    ['no IndexedDB', () => {
      Object.defineProperty(window, 'indexedDB', { value: undefined });
    }, /^Progress will not be kept: this browser does not let the page store it\.$/],
    ['IndexedDB never answering', () => {
      IDBFactory.prototype.open = function open() { return {}; };
    }, /^Progress will not be kept: the browser's storage does not answer\.$/],
    ['IndexedDB failing to open', () => {
      IDBFactory.prototype.open = function open() {
        const request = {};
        setTimeout(() => {
          request.error = new DOMException('refused by the test', 'UnknownError');
          request.onerror({ preventDefault() {} });
        }, 0);
        return request;
      };
    }, /^Progress will not be kept: this browser does not let the page store it\.$/],
  ];
  for (const [name, stub, says] of stubs) {
    test(name, async () => {
      const { context, page, errors } = await freshPage();
      try {
        await page.evaluateOnNewDocument(stub);
        await openGame(page);
        assert.match(await noticeText(page), says);
        const where = folder();
        await typeScript(page, ' q{Right}{Esc}y');
        await assertScreenIs(page, ' q{Right}{Esc}y', where);
        await typeScript(page, 'x ');
        await assertScreenIs(page, ' ', where, 'the question in the same tab');
        assert.deepEqual(errors, []);
      } finally {
        await context.close();
      }
    });
  }

  test('without Web Locks the game plays and keeps its progress', async () => {
    const { context, page, errors } = await freshPage();
    try {
      await page.evaluateOnNewDocument(() => { Object.defineProperty(Navigator.prototype, 'locks', { value: undefined }); });
      await openGame(page);
      const saved = ' w{Esc}y';
      await typeScript(page, saved);
      await page.reload({ waitUntil: 'load' });
      await waitForTitle(page);
      await typeScript(page, ' ');
      await assertScreenIs(page, ' ', questionAfter(saved), 'the question after a reload');
      assert.equal(await noticeText(page), '');
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });
});

describe('a reload, a closed tab or a lost browser loses nothing', () => {
  test('letters typed and not saved are offered after a reload and in a new tab, the cursor cell too', async () => {
    const typed = ' cr{Right}o{Down}{Down}p{Left}';
    // The headless runner's question after a save of the same letters and cursor.
    const where = questionAfter(`${typed}{Esc}y`);
    const { context, page } = await freshPage();
    try {
      await openGame(page);
      await typeScript(page, typed);
      await page.reload({ waitUntil: 'load' });
      await waitForTitle(page);
      await typeScript(page, ' ');
      await assertScreenIs(page, ' ', where, 'the question after a reload');
      // Closing the tab and opening the page in a new one.
      await page.close();
      const again = await context.newPage();
      await again.setViewport({ width: 1024, height: 800 });
      await again.goto(pageUrl, { waitUntil: 'load' });
      await waitForTitle(again);
      await typeScript(again, ' ');
      await assertScreenIs(again, ' ', where, 'the question in a new tab');
      await typeScript(again, 'c{Right}s');
      await assertScreenIs(again, ' c{Right}s', where, 'played on after "C"');
      assert.equal(await noticeText(again), '');
    } finally {
      await context.close();
    }
  });

  test('keys pressed as soon as the title is shown, the storage answering late, land on the kept letters', async () => {
    const typed = ' cr{Right}o';
    const where = questionAfter(`${typed}{Esc}y`);
    const { context, page, errors } = await freshPage();
    try {
      await openGame(page);
      await typeScript(page, typed);
      // From the reload on, IndexedDB opens 1.5 s late (the page gives up after 3 s).
      await page.evaluateOnNewDocument(() => {
        const open = IDBFactory.prototype.open;
        IDBFactory.prototype.open = function late(...args) {
          const request = {};
          setTimeout(() => {
            const real = open.apply(this, args);
            const forward = (name) => (event) => {
              request.result = real.result;
              request.error = real.error;
              if (request[name]) request[name](event);
            };
            real.onupgradeneeded = forward('onupgradeneeded');
            real.onsuccess = forward('onsuccess');
            real.onerror = forward('onerror');
          }, 1500);
          return request;
        };
      });
      await page.reload({ waitUntil: 'load' });
      // The title is painted while the storage is still loading; Space and a letter are pressed at once.
      await page.waitForFunction(() => window.kwirl.frames > 0, { timeout: 10000, polling: 5 });
      assert.equal(await page.evaluate(() => window.kwirl.state), 'loading');
      await page.keyboard.press('Space');
      await page.keyboard.press('KeyC');
      assert.equal(await page.evaluate(() => window.kwirl.state), 'loading');
      await page.waitForFunction(() => window.kwirl.state === 'playing', { timeout: 10000, polling: 5 });
      await settle(page);
      // Space took the title, "C" the kept letters: both keys landed, on the progress of before the reload.
      await assertScreenIs(page, ' c', where, 'the kept letters continued');
      const stores = await page.evaluate(() => window.kwirl.stores || 0);
      await typeScript(page, 'x');
      await storesDone(page, stores + 1);
      await assertScreenIs(page, ' cx', where, 'a letter typed on');
      assert.equal(await noticeText(page), '');
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });

  test('a tab that is lost with its browser: the letters are stored once the key has been taken', async () => {
    // The record is what a crash leaves: the page never gets to run again.
    const { context, page } = await freshPage();
    try {
      await openGame(page);
      const typed = ' ki{Down}';
      await typeScript(page, typed);
      const expected = progressBytes(questionAfter(`${typed}{Esc}y`));
      await page.waitForFunction((want) => new Promise((resolve) => {
        const open = indexedDB.open('/kwirl');
        open.onsuccess = () => {
          const get = open.result.transaction(['FILE_DATA']).objectStore('FILE_DATA').get('/kwirl/kwirl6.session');
          get.onsuccess = () => {
            open.result.close();
            resolve(get.result && JSON.stringify(Array.from(get.result.contents)) === JSON.stringify(want));
          };
        };
      }), { timeout: 10000, polling: 20 }, expected);
    } finally {
      await context.close();
    }
  });

  test('Esc then N after a reload keeps the older save and nothing of the quit session', async () => {
    const saved = ' ab{Esc}y';
    const older = questionAfter(saved);
    const { context, page } = await freshPage();
    try {
      await openGame(page);
      await typeScript(page, saved);
      await typeScript(page, 'x c{Right}{Right}d');
      await page.reload({ waitUntil: 'load' });
      await waitForTitle(page);
      await typeScript(page, ' ');
      await assertScreenIs(page, ' ', questionAfter(' ab{Right}{Right}d{Esc}y'), 'the session after a reload');
      await typeScript(page, 'c{Down}e{Esc}n');
      assert.deepEqual((await storedRecords(page)).keys, ['/kwirl/kwirl6.sav', '/kwirl/kwirl6.sav.lock']);
      await page.reload({ waitUntil: 'load' });
      await waitForTitle(page);
      await typeScript(page, ' ');
      await assertScreenIs(page, ' ', older, 'the older save');
    } finally {
      await context.close();
    }
  });

  test('"R" after a reload: the grid stays empty at the next reload, and Esc then N offers the save again', async () => {
    const saved = ' m{Esc}y';
    const { context, page } = await freshPage();
    try {
      await openGame(page);
      await typeScript(page, saved);
      await typeScript(page, 'x r');
      await page.reload({ waitUntil: 'load' });
      await waitForTitle(page);
      await typeScript(page, ' ');
      await assertScreenIs(page, ' ', folder(), 'as without a progress file');
      await typeScript(page, '{Esc}n');
      await page.reload({ waitUntil: 'load' });
      await waitForTitle(page);
      await typeScript(page, ' ');
      await assertScreenIs(page, ' ', questionAfter(saved), 'the save again');
    } finally {
      await context.close();
    }
  });
});

// Put in before the page's own script: every record put or removed in the
// page's IndexedDB is noted in window.written, as [what, key, bytes].
function noteWrites() {
  window.written = [];
  for (const what of ['put', 'add', 'delete', 'clear']) {
    const original = IDBObjectStore.prototype[what];
    IDBObjectStore.prototype[what] = function noted(...args) {
      const putting = what === 'put' || what === 'add';
      const contents = putting && args[0] && args[0].contents;
      window.written.push([what, putting ? args[1] : args[0], contents ? contents.length : 0]);
      return original.apply(this, args);
    };
  }
}

// Waits until the page's IndexedDB holds `bytes` as the record of `key`.
async function recordHolds(page, key, bytes) {
  await page.waitForFunction((name, want) => new Promise((resolve) => {
    const open = indexedDB.open('/kwirl');
    open.onsuccess = () => {
      const get = open.result.transaction(['FILE_DATA']).objectStore('FILE_DATA').get(name);
      get.onsuccess = () => {
        open.result.close();
        resolve(Boolean(get.result) && JSON.stringify(Array.from(get.result.contents)) === JSON.stringify(want));
      };
    };
  }), { timeout: 10000, polling: 20 }, key, bytes);
}

// Six crossword files of 1 MiB kept in the page's storage, as if opened
// earlier; the page is reloaded with them and has stored once.
const bigCrosswords = [1, 2, 3, 4, 5, 6].map((n) => `/kwirl/puzzle-big${n}.ipuz`);
async function keepBigCrosswords(page) {
  await storedRecords(page, () => [1, 2, 3, 4, 5, 6].map((n) => [`/kwirl/puzzle-big${n}.ipuz`,
    { timestamp: new Date(), mode: 0o100644, contents: new Uint8Array(1 << 20).fill(32 + n) }]));
  await page.reload({ waitUntil: 'load' });
  await waitForTitle(page);
  await storesDone(page);
}

describe('what a store of the page writes', () => {
  test('with six crosswords of 1 MiB kept, a key stores its session alone, and what is kept stays', async () => {
    const { context, page } = await freshPage();
    try {
      await page.evaluateOnNewDocument(noteWrites);
      await openGame(page);
      await keepBigCrosswords(page);
      await typeScript(page, ' ');
      await page.evaluate(() => { window.written = []; });
      const typed = ' ab{Right}c{Down}';
      await typeScript(page, typed.slice(1));
      await recordHolds(page, '/kwirl/kwirl6.session', progressBytes(questionAfter(`${typed}{Esc}y`)));
      const written = await page.evaluate(() => window.written);
      assert.ok(written.length > 0);
      for (const [what, key, bytes] of written) {
        assert.equal(`${what} ${key}`, 'put /kwirl/kwirl6.session');
        assert.ok(bytes < 200, `${bytes} bytes`);
      }
      // The crosswords are still kept, and the session is offered after a reload.
      await page.reload({ waitUntil: 'load' });
      await waitForTitle(page);
      const keys = (await storedRecords(page)).keys;
      for (const key of bigCrosswords) assert.ok(keys.includes(key), `${key} in ${keys.join(' ')}`);
      await typeScript(page, ' ');
      await assertScreenIs(page, ' ', questionAfter(`${typed}{Esc}y`), 'the question after a reload');
    } finally {
      await context.close();
    }
  });

  test('the last keys before a reload or a closed tab are kept, 5 ms after the key, with a store under way', async () => {
    for (const ending of ['reload', 'close']) {
      const { context, page } = await freshPage();
      try {
        await openGame(page);
        // Large files kept make a store that writes them all take long.
        await keepBigCrosswords(page);
        await typeScript(page, ' ab');
        // Three keys at once: the first key's store is under way when the others come.
        for (const code of ['KeyC', 'ArrowRight', 'KeyD']) await page.keyboard.press(code);
        await new Promise((resolve) => { setTimeout(resolve, 5); });
        let again = page;
        if (ending === 'reload') {
          await page.reload({ waitUntil: 'load' });
        } else {
          await page.close();
          again = await context.newPage();
          await again.setViewport({ width: 1024, height: 800 });
          await again.goto(pageUrl, { waitUntil: 'load' });
        }
        await waitForTitle(again);
        await typeScript(again, ' ');
        await assertScreenIs(again, ' ', questionAfter(' abc{Right}d{Esc}y'), `the question after the ${ending}`);
      } finally {
        await context.close();
      }
    }
  });
});

describe('records in the page\'s storage that the page did not write', () => {
  // Each maker runs in the page and gives [key, value] records; a good save
  // (from `saved`) stands beside them.
  const hostile = [
    ['contents an array', () => [['/kwirl/notes', { timestamp: new Date(), mode: 0o100644, contents: [1, 2, 3] }]]],
    ['contents null', () => [['/kwirl/kwirl6.session', { timestamp: new Date(), mode: 0o100644, contents: null }]]],
    ['a record that is an array', () => [['/kwirl/notes', [1, 2, 3]]]],
    ['a record that is null', () => [['/kwirl/notes', null]]],
    ['a symbolic link', () => [['/kwirl/notes', { timestamp: new Date(), mode: 0o120777, contents: new Uint8Array(3) }]]],
    ['mode 0', () => [['/kwirl/notes', { timestamp: new Date(), mode: 0, contents: new Uint8Array(3) }]]],
    ['a directory', () => [['/kwirl/sub', { timestamp: new Date(), mode: 0o40755, contents: new Uint8Array(3) }]]],
    ['mode 0444 on the lock file', () => [['/kwirl/kwirl6.sav.lock', { timestamp: new Date(), mode: 0o100444, contents: new Uint8Array(0) }]]],
    ['a timestamp that is no date', () => [['/kwirl/notes', { timestamp: 'yesterday', mode: 0o100644, contents: new Uint8Array(3) }]]],
    ['a date that is no time', () => [['/kwirl/notes', { timestamp: new Date(NaN), mode: 0o100644, contents: new Uint8Array(3) }]]],
    ['a file in a folder', () => [['/kwirl/sub/x', { timestamp: new Date(), mode: 0o100644, contents: new Uint8Array(3) }]]],
    ['an empty key', () => [['', { timestamp: new Date(), mode: 0o100644, contents: new Uint8Array(3) }]]],
    ['a key out of the folder', () => [['/kwirl/../etc/y', { timestamp: new Date(), mode: 0o100644, contents: new Uint8Array(3) }]]],
    ['keys that are no text', () => [[7, { timestamp: new Date(), mode: 0o100644, contents: new Uint8Array(3) }],
                                     [['/kwirl', 'x'], { timestamp: new Date(), mode: 0o100644, contents: new Uint8Array(3) }]]],
    ['a session that is not a saved game', () => [['/kwirl/kwirl6.session',
      { timestamp: new Date(), mode: 0o100644, contents: new TextEncoder().encode('ZZZ\r\n 1 \r\n') }]]],
    ['random ones', () => {
      // A fixed sequence, so that a failure can be seen again.
      let seed = 20;
      const next = (n) => { seed = (seed * 1103515245 + 12345) % 2147483648; return seed % n; };
      const pick = (list) => list[next(list.length)];
      const keys = () => pick(['/kwirl/', '/kwirl/kwirl6.session', '/kwirl', '/kwirl//x', '/kwirl/.', '/kwirl/..',
        '/kwirl/a/b', 'kwirl6.sav', `/kwirl/${String.fromCharCode(0)}`, '/kwirl/r' + next(1000), next(99)]);
      const values = () => pick([
        undefined, 0, 'text', true, [], {},
        { mode: next(0o200000), contents: new Uint8Array(next(8)), timestamp: new Date() },
        { mode: 0o100644, contents: pick([new ArrayBuffer(4), 'abc', [65], new Uint16Array(2), {}]), timestamp: new Date() },
        { mode: 0o100644, contents: new Uint8Array(2), timestamp: pick([0, '2020', null, {}, new Date(NaN)]) },
        { mode: pick([-1, 1.5, '33188', 0o104644, 0o100000]), contents: new Uint8Array(2), timestamp: new Date() },
      ]);
      const records = [];
      for (let i = 0; i < 40; ++i) {
        const key = keys();
        const value = values();
        // A random record never holds a whole file of the game's own, which would be no damage.
        if (typeof key === 'string' && /^\/kwirl\/r\d+$/.test(key) && value && value.mode === 0o100644 &&
            value.contents instanceof Uint8Array && value.timestamp instanceof Date &&
            Number.isFinite(value.timestamp.getTime()))
          continue;
        records.push([key, value]);
      }
      return records;
    }],
  ];
  for (const [name, make] of hostile) {
    test(`${name}: skipped, the save beside it offered, the next save stored, the notice says so`, async () => {
      const saved = ' ab{Down}{Esc}y';
      const { context, page, errors } = await freshPage();
      try {
        await openGame(page);
        await typeScript(page, saved);
        await storedRecords(page, make);
        await page.reload({ waitUntil: 'load' });
        await waitForTitle(page);
        await typeScript(page, ' ');
        await assertScreenIs(page, ' ', questionAfter(saved), 'the good save offered');
        assert.equal(await noticeText(page), 'The stored progress was damaged: what was whole is kept, the rest is dropped.');
        await typeScript(page, 'c{Right}z{Esc}y');
        const stored = await storedRecords(page);
        assert.deepEqual(stored.keys, ['/kwirl/kwirl6.sav', '/kwirl/kwirl6.sav.lock']);
        const where = folder();
        headlessColours(saved, where);
        headlessColours(' c{Right}z{Esc}y', where);
        assert.deepEqual(stored.saved, progressBytes(where));
        // Recovered: the next visit finds nothing damaged.
        await page.reload({ waitUntil: 'load' });
        await waitForTitle(page);
        assert.equal(await noticeText(page), '');
        assert.deepEqual(errors, []);
      } finally {
        await context.close();
      }
    });
  }

  test('the half-written save of a closed tab is removed from the browser at the next start', async () => {
    const { context, page } = await freshPage();
    try {
      await openGame(page);
      await typeScript(page, ' ab{Esc}y');
      const stale = '/kwirl/.kwirl6.sav.Xy12Z9';
      await storedRecords(page, () => [['/kwirl/.kwirl6.sav.Xy12Z9',
        { timestamp: new Date(), mode: 0o100644, contents: new Uint8Array([65]) }]]);
      assert.ok((await storedRecords(page)).keys.includes(stale));
      await page.reload({ waitUntil: 'load' });
      await waitForTitle(page);
      await storesDone(page);
      assert.deepEqual((await storedRecords(page)).keys, ['/kwirl/kwirl6.sav', '/kwirl/kwirl6.sav.lock']);
      assert.equal(await noticeText(page), '');
    } finally {
      await context.close();
    }
  });
});

describe('what the page shows round the game', () => {
  test('the favicon is the game\'s own icon', async () => {
    const { context, page } = await freshPage();
    try {
      await openGame(page);
      const href = await page.evaluate(() => document.querySelector('link[rel="icon"]').href);
      assert.match(href, /^data:image\/png;base64,/);
      const icon = readFileSync(join(dirname(kwirlBinary()), 'icons', 'hicolor', '32x32', 'apps', 'kwirl.png'));
      assert.deepEqual(Buffer.from(href.slice(href.indexOf(',') + 1), 'base64'), icon);
    } finally {
      await context.close();
    }
  });

  test('after the exit screen the page says that a key plays again, and the key does', async () => {
    const { context, page } = await freshPage();
    try {
      await openGame(page);
      await typeScript(page, ' {Esc}n');
      assert.equal(await noticeText(page), 'Press a key to play again.');
      await typeScript(page, 'q');
      assert.equal(await noticeText(page), '');
      await assertScreenIs(page, '', folder(), 'the title again');
    } finally {
      await context.close();
    }
  });

  test('served over HTTP, the page keeps the session too', async () => {
    const html = readFileSync(pagePath);
    const server = createServer((request, response) => {
      response.writeHead(200, { 'Content-Type': 'text/html' }).end(html);
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    const { context, page } = await freshPage();
    try {
      await openGame(page, { url: `http://127.0.0.1:${server.address().port}/kwirl.html` });
      await typeScript(page, ' h{Left}');
      await page.reload({ waitUntil: 'load' });
      await waitForTitle(page);
      await typeScript(page, ' ');
      await assertScreenIs(page, ' ', questionAfter(' h{Left}{Esc}y'), 'the question after a reload');
      await settle(page);
    } finally {
      await context.close();
      await new Promise((resolve) => server.close(resolve));
    }
  });
});

describe('a private window', () => {
  test('where the storage lasts only as long as the window, the notice says so; elsewhere it says nothing', async () => {
    for (const [quota, persisted, expected] of [
      [100 * 1024 * 1024, false, 'This window keeps progress only until it is closed (a private window).'],
      [100 * 1024 * 1024, true, ''],
      [20 * 1024 * 1024 * 1024, false, ''],
    ]) {
      const { context, page } = await freshPage();
      try {
        await page.evaluateOnNewDocument((q, p) => {
          navigator.storage.estimate = async () => ({ quota: q, usage: 0 });
          navigator.storage.persisted = async () => p;
        }, quota, persisted);
        await openGame(page);
        await page.waitForFunction(() => window.kwirl.stores >= 1, { timeout: 10000, polling: 10 });
        assert.equal(await noticeText(page), expected, `quota ${quota}, persisted ${persisted}`);
      } finally {
        await context.close();
      }
    }
  });
});
