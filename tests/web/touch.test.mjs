// The page on touch screens: every button of the touch row does what its key
// does in the headless runner; the answers of the questions come as buttons
// while asked; taps go on where any key does; a word composed on an
// on-screen keyboard is typed letter by letter; on a phone the play screen is
// shown in parts large enough to tap, each part the headless runner's pixels.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { launchBrowser, openGame, scratchFolders, settle } from './lib.mjs';
import { assertViewsShow, viewPointOnPage } from './views.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

const folder = scratchFolders();

async function touchPage(viewport) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ hasTouch: true, isMobile: true, ...viewport });
  return { context, page };
}

async function tapButton(page, name) {
  const button = await page.$(`#touch button[aria-label="${name}"]`);
  assert.ok(button, `a button "${name}"`);
  assert.equal(await button.evaluate((b) => !b.hidden && b.getBoundingClientRect().height > 0), true,
               `the button "${name}" is shown`);
  await button.tap();
  await settle(page);
}

// The names of the touch row's buttons that are shown.
const shownButtons = (page) =>
  page.$$eval('#touch button', (buttons) => buttons.filter((b) => !b.hidden).map((b) => b.getAttribute('aria-label')));

async function tapScreen(page, x, y) {
  const point = await viewPointOnPage(page, x, y);
  await page.touchscreen.tap(point.x, point.y);
  await settle(page);
}

// The spoken sentences that came after the first `from`.
// The texts said since the count `from` of them (the page keeps the last hundred).
const spokenSince = (page, from) =>
  page.evaluate((start) => {
    const count = (window.kwirl.saidCount || 0) - start;
    return count > 0 ? window.kwirl.said.slice(-count) : [];
  }, from);
const spokenCount = (page) => page.evaluate(() => window.kwirl.saidCount || 0);

const answers = ['Yes, save', 'No, do not save', 'Continue the saved game', 'Renew: a new game'];

describe('the touch row', () => {
  test('every button does what its key does in the headless runner; the answers show while asked', async () => {
    const { context, page } = await touchPage({ width: 900, height: 800 });
    const where = folder();
    try {
      await openGame(page);
      let script = '';
      const step = async (name, keys) => {
        await tapButton(page, name);
        script += keys;
        await assertViewsShow(page, script, where, `${script} (the button "${name}")`);
      };
      await step('Empty the square', ' ');
      for (const [name, keys] of [['Right', '{Right}'], ['Down', '{Down}'], ['Left', '{Left}'], ['Up', '{Up}'],
        ['Next clue', '+'], ['Next clue', '+'], ['Previous clue', '-'], ['Across or Down', '['],
        ['Next clue', '+'], ['Previous clue', '-'], ['Show the solution', '\\'], ['Right', '{Right}']])
        await step(name, keys);
      assert.deepEqual((await shownButtons(page)).filter((name) => answers.includes(name)), []);
      await page.keyboard.press('KeyQ');
      await settle(page);
      script += 'q';
      await step('Empty the square', ' ');
      // A letter to save, so that the next start asks whether to continue.
      await page.keyboard.press('KeyW');
      await settle(page);
      script += 'w';
      await step('Quit', '{Esc}');
      assert.deepEqual((await shownButtons(page)).filter((name) => answers.includes(name)),
                       ['Yes, save', 'No, do not save']);
      await step('Yes, save', 'y');
      // A tap on the exit screen starts the game again; on the title it goes on.
      await tapScreen(page, 320, 200);
      await assertViewsShow(page, '', folder(), 'a tap on the exit screen');
      await tapScreen(page, 320, 200);
      await assertViewsShow(page, ' ', where, 'a tap on the title, then the continue-or-renew question');
      assert.deepEqual((await shownButtons(page)).filter((name) => answers.includes(name)),
                       ['Continue the saved game', 'Renew: a new game']);
      await tapButton(page, 'Continue the saved game');
      await assertViewsShow(page, ' c', where, 'continued with the button C');
      assert.deepEqual((await shownButtons(page)).filter((name) => answers.includes(name)), []);
      await tapButton(page, 'Quit');
      await tapButton(page, 'No, do not save');
      await assertViewsShow(page, ' c{Esc}n', where, 'quit with the button N');
      await tapScreen(page, 320, 200);
      await tapScreen(page, 320, 200);
      await tapButton(page, 'Renew: a new game');
      await assertViewsShow(page, ' r', where, 'renewed with the button R');
    } finally {
      await context.close();
    }
  });

  test('a tap in the solution view closes it, as any key does', async () => {
    const { context, page } = await touchPage({ width: 900, height: 800 });
    try {
      await openGame(page);
      await tapButton(page, 'Empty the square');
      await tapButton(page, 'Show the solution');
      await tapScreen(page, 100, 100);
      await assertViewsShow(page, ' \\ ', folder(), 'a tap in the solution view');
    } finally {
      await context.close();
    }
  });
});

// The centre of the square in row r, column c of the board, in screen pixels.
const squareCentre = (row, column) => ({ x: 11 + 24 * (column - 1) + 12, y: Math.round(72 + (row - 0.5) * 275 / 13) });

describe('phones', () => {
  // Upright on a phone: one part of the picture at a time, the page's own letter keys, Esc apart.
  test('a 390x844 phone upright: the board alone above the page\'s keys, 26-pixel squares, the questions readable', async () => {
    const viewport = { width: 390, height: 844, deviceScaleFactor: 3 };
    const { context, page } = await touchPage(viewport);
    const where = folder();
    try {
      await openGame(page);
      await tapScreen(page, 320, 240);
      let views = await assertViewsShow(page, ' ', where, 'a tap on the title', { crop: true });
      assert.deepEqual(views.map((view) => [view.x, view.y, view.width, view.height]), [[0, 0, 344, 480]],
                       'the board and the clue panels alone');
      const board = views[0];
      const square = 24 * board.box.width / board.width;
      assert.ok(square >= 26, `a square is ${square} CSS pixels wide`);
      // The keys: the letters in a phone's rows, each at least 32 CSS pixels wide, under the picture.
      const keys = await page.$$eval('#letters button, #touch button', (buttons) => buttons
        .filter((b) => !b.hidden && b.getBoundingClientRect().height > 0)
        .map((b) => ({ name: b.getAttribute('aria-label'), ...b.getBoundingClientRect().toJSON() })));
      const rows = ['QWERTYUIOP', 'ASDFGHJKL', 'ZXCVBNM'].map((row) => keys.filter((k) => row.includes(k.name) &&
        k.name.length === 1).map((k) => k.name).join(''));
      assert.deepEqual(rows, ['QWERTYUIOP', 'ASDFGHJKL', 'ZXCVBNM']);
      for (const key of keys) {
        assert.ok(key.width >= 32, `the key ${key.name} is ${key.width} CSS pixels wide`);
        assert.ok(key.y >= board.box.y + board.box.height - 0.5, `the key ${key.name} is under the picture`);
        assert.ok(key.x >= -0.5 && key.x + key.width <= viewport.width + 0.5, `the key ${key.name} is on the screen`);
      }
      // Esc stands apart: no other key within 20 CSS pixels of it.
      const esc = keys.find((k) => k.name === 'Quit');
      for (const key of keys.filter((k) => k !== esc)) {
        const gapX = Math.max(key.x - (esc.x + esc.width), esc.x - (key.x + key.width));
        const gapY = Math.max(key.y - (esc.y + esc.height), esc.y - (key.y + key.height));
        assert.ok(gapX >= 20 || gapY >= 20, `Esc is apart from ${key.name}`);
      }
      // A tap on a square of the fifth row, then a word typed on the page's keys: no system keyboard.
      const { x, y } = squareCentre(5, 2);
      await tapScreen(page, x, y);
      assert.notEqual(await page.evaluate(() => document.activeElement.id), 'typing');
      const before = await spokenCount(page);
      for (const letter of 'HAM') {
        await (await page.$(`#letters button[aria-label="${letter}"]`)).tap();
        await settle(page);
      }
      assert.deepEqual(await spokenSince(page, before), ['H typed.', 'A typed.', 'M typed.']);
      await assertViewsShow(page, ` {click:${x},${y}}ham`, where, 'a word on the page\'s keys', { crop: true });
      // The save question: the side panel alone, its text at least 12 CSS pixels high.
      await tapButton(page, 'Quit');
      views = await assertViewsShow(page, ` {click:${x},${y}}ham{Esc}`, where, 'the save question', { crop: true });
      assert.deepEqual(views.map((view) => [view.x, view.width]), [[320, 320]], 'the side panel alone');
      const textHeight = 16 * views[0].box.height / views[0].height;
      assert.ok(textHeight >= 12, `the question's text is ${textHeight} CSS pixels high`);
      await tapButton(page, 'Yes, save');
      await assertViewsShow(page, ` {click:${x},${y}}ham{Esc}y`, where, 'the exit screen');
      await tapScreen(page, 320, 200);
      await tapScreen(page, 320, 200);
      views = await assertViewsShow(page, ' ', where, 'the continue-or-renew question', { crop: true });
      assert.deepEqual(views.map((view) => [view.x, view.width]), [[320, 320]], 'the side panel alone');
      await tapButton(page, 'Continue the saved game');
      views = await assertViewsShow(page, ' c', where, 'continued', { crop: true });
      assert.deepEqual(views.map((view) => [view.x, view.width]), [[0, 344]], 'the board again');
    } finally {
      await context.close();
    }
  });

  const phones = [
    // [test, held, viewport, what the board's squares must be at least, in CSS pixels]
    ['a 844x390 phone sideways: squares large enough, every part shown, taps and a composed word', 'landscape',
      { width: 844, height: 390, deviceScaleFactor: 3 }, { height: 20 }],
  ];
  for (const [title, name, viewport, least] of phones) {
    test(title, async () => {
      const { context, page } = await touchPage(viewport);
      const where = folder();
      try {
        await openGame(page);
        await tapScreen(page, 320, 240);
        const views = await assertViewsShow(page, ' ', where, 'a tap on the title');
        assert.equal(views.length, 2, 'the play screen in two parts');
        // The board's part is the first; its squares are 24 screen pixels wide, 21 or 22 high.
        // Sharp at three device pixels per CSS pixel: each backing store is
        // stretched or shrunk by the browser by less than half a factor.
        for (const view of views) {
          const stretch = (view.box.width * viewport.deviceScaleFactor) / (view.width * view.scale);
          assert.ok(stretch > 0.66 && stretch < 1.5, `${view.id}'s backing store is stretched ${stretch.toFixed(2)} times`);
        }
        const board = views[0];
        const square = { width: 24 * board.box.width / board.width, height: 21 * board.box.height / board.height };
        if (least.width) assert.ok(square.width >= least.width, `a square is ${square.width} CSS pixels wide`);
        if (least.height) assert.ok(square.height >= least.height, `a square is ${square.height} CSS pixels high`);
        // Every canvas on the page, none over another or under the touch row; in
        // portrait the pictures take at least 60 % of the screen.
        const touchRow = await page.$eval('#touch', (row) => {
          const box = row.getBoundingClientRect();
          return { x: box.left, y: box.top, width: box.width, height: box.height };
        });
        const inside = (box) => box.x >= -0.5 && box.y >= -0.5 && box.x + box.width <= viewport.width + 0.5 &&
          box.y + box.height <= touchRow.y + 0.5;
        for (const view of views) assert.ok(inside(view.box), `${view.id} at ${JSON.stringify(view.box)} is on the page`);
        const [a, b] = views.map((view) => view.box);
        const apart = a.x + a.width <= b.x + 0.5 || b.x + b.width <= a.x + 0.5 || a.y + a.height <= b.y + 0.5 ||
          b.y + b.height <= a.y + 0.5;
        assert.ok(apart, 'the parts do not overlap');
        const share = views.reduce((sum, view) => sum + view.box.width * view.box.height, 0) /
          (viewport.width * viewport.height);
        if (name === 'portrait') assert.ok(share >= 0.6, `the pictures take ${(share * 100).toFixed(1)} % of the screen`);
        // A tap on a square of the fifth row moves the cursor there; the
        // letters' keyboard comes up, and a composed word types its letters once each.
        const { x, y } = squareCentre(5, 2);
        await tapScreen(page, x, y);
        assert.equal(await page.evaluate(() => document.activeElement.id), 'typing');
        const cdp = await page.createCDPSession();
        const before = await spokenCount(page);
        for (const text of ['h', 'ha', 'ham'])
          await cdp.send('Input.imeSetComposition', { text, selectionStart: text.length, selectionEnd: text.length });
        await cdp.send('Input.insertText', { text: 'ham' });
        await settle(page);
        assert.deepEqual(await spokenSince(page, before), ['H typed.', 'A typed.', 'M typed.']);
        await assertViewsShow(page, ` {click:${x},${y}}ham`, where, 'a tap on a square and a composed word');
        // The questions' answers as buttons, in parts too.
        await tapButton(page, 'Quit');
        await assertViewsShow(page, ` {click:${x},${y}}ham{Esc}`, where, 'the save question');
        await tapButton(page, 'Yes, save');
        await assertViewsShow(page, ` {click:${x},${y}}ham{Esc}y`, where, 'the exit screen');
        await tapScreen(page, 320, 200);
        await tapScreen(page, 320, 200);
        await assertViewsShow(page, ' ', where, 'the continue-or-renew question');
        await tapButton(page, 'Continue the saved game');
        await assertViewsShow(page, ' c', where, 'continued');
      } finally {
        await context.close();
      }
    });
  }

  test('the touch row stays above the on-screen keyboard', async () => {
    const { context, page } = await touchPage({ width: 390, height: 844, deviceScaleFactor: 3 });
    try {
      // The on-screen keyboard as the browser tells it: the visual viewport
      // shrinks to what the keyboard leaves, at scale 1.
      await page.evaluateOnNewDocument(() => {
        const viewport = new EventTarget();
        Object.assign(viewport, { height: window.innerHeight, width: window.innerWidth, scale: 1, offsetTop: 0 });
        Object.defineProperty(window, 'visualViewport', { value: viewport, configurable: true });
        window.showKeyboard = (height) => {
          viewport.height = window.innerHeight - height;
          viewport.dispatchEvent(new Event('resize'));
        };
      });
      await openGame(page);
      await tapScreen(page, 320, 240);
      await page.evaluate(() => window.showKeyboard(300));
      await page.waitForFunction(() => {
        const box = document.getElementById('touch').getBoundingClientRect();
        return box.bottom <= window.innerHeight - 300 + 0.5 && window.kwirl.settled();
      }, { timeout: 5000, polling: 5 });
      await assertViewsShow(page, ' ', folder(), 'the play screen above the keyboard');
      await page.evaluate(() => window.showKeyboard(0));
      await page.waitForFunction(() => document.getElementById('touch').getBoundingClientRect().bottom >
                                 window.innerHeight - 1, { timeout: 5000, polling: 5 });
    } finally {
      await context.close();
    }
  });
});
