// The page on touch screens: every button of the touch row does what its key
// does in the headless runner; the answers of the questions come as buttons
// while asked; taps go on where any key does; a word composed on an
// on-screen keyboard is typed letter by letter; on a phone the play screen is
// shown in parts large enough to tap, each part the headless runner's pixels.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { chooseFile, launchBrowser, openGame, pageOfItsOwn, scratchFolders, settle, typeScript, withInput } from './lib.mjs';
import { assertViewsShow, viewPointOnPage } from './views.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

const folder = scratchFolders();
const fixtures = join(dirname(fileURLToPath(import.meta.url)), '..', 'formats', 'fixtures');

const touchPage = (viewport) => pageOfItsOwn(browser, { hasTouch: true, isMobile: true, ...viewport });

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

// A page of a screen with a mouse, of the viewport's size and density.
const mousePage = (viewport) => pageOfItsOwn(browser, viewport);

async function clickScreen(page, x, y) {
  const point = await viewPointOnPage(page, x, y);
  await withInput(page, () => page.mouse.click(point.x, point.y));
}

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

// The parts of the play screen shown apart (x, y, width, height in screen
// pixels): issue 6's board in its frame, the clue panels, the side panel's
// box and its text block's last line.
const boardPart = [8, 69, 318, 282];
const cluePanels = [8, 352, 320, 112];
const sideBox = [348, 68, 286, 284];
const noticeLine = [360, 302, 256, 20];
const wholeScreen = [0, 0, 640, 480];
const cropOf = (view) => [view.x, view.y, view.width, view.height];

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
      assert.deepEqual(views.map((view) => [view.x, view.y, view.width, view.height]), [boardPart, cluePanels],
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
      assert.deepEqual(views.map((view) => [view.x, view.y, view.width, view.height]), [sideBox], 'the side panel alone');
      const textHeight = 16 * views[0].box.height / views[0].height;
      assert.ok(textHeight >= 12, `the question's text is ${textHeight} CSS pixels high`);
      await tapButton(page, 'Yes, save');
      await assertViewsShow(page, ` {click:${x},${y}}ham{Esc}y`, where, 'the exit screen');
      await tapScreen(page, 320, 200);
      await tapScreen(page, 320, 200);
      views = await assertViewsShow(page, ' ', where, 'the continue-or-renew question', { crop: true });
      assert.deepEqual(views.map((view) => [view.x, view.y, view.width, view.height]), [sideBox], 'the side panel alone');
      await tapButton(page, 'Continue the saved game');
      views = await assertViewsShow(page, ' c', where, 'continued', { crop: true });
      assert.deepEqual(views.map((view) => [view.x, view.y, view.width, view.height]), [boardPart, cluePanels],
                       'the board again');
    } finally {
      await context.close();
    }
  });

  const phones = [
    // [test, viewport, touch, the parts shown in play, the least square (CSS pixels wide, high)]
    ['a 844x390 phone sideways: one board beside the clue panels and the side panel, taps and a composed word',
      { width: 844, height: 390, deviceScaleFactor: 3 }, true, [boardPart, cluePanels, sideBox], [24, 21]],
    ['a 844x390 phone sideways without the touch row: one board beside the clue panels and the side panel',
      { width: 844, height: 390, deviceScaleFactor: 3 }, false, [boardPart, cluePanels, sideBox], [28, 25]],
    ['a 768x1024 tablet upright: the board and the clue panels fill three quarters of the screen, the page\'s keys',
      { width: 768, height: 1024, deviceScaleFactor: 2 }, true, [boardPart, cluePanels], [48, 42]],
    ['a 1024x768 tablet sideways: the whole screen',
      { width: 1024, height: 768, deviceScaleFactor: 2 }, true, [wholeScreen], [32, 28]],
  ];
  for (const [title, viewport, touch, parts, [leastWide, leastHigh]] of phones) {
    test(title, async () => {
      const { context, page } = touch ? await touchPage(viewport) : await mousePage(viewport);
      const where = folder();
      const upright = viewport.height > viewport.width;
      // The view that shows a part of the screen whole.
      const showing = (views, [x, y, width, height]) => views.find((view) => view.x <= x && view.y <= y &&
        view.x + view.width >= x + width && view.y + view.height >= y + height);
      // The side panel's text while it asks or shows what must be read: 16 screen pixels a character.
      const assertReadable = (views, part, label) => {
        const view = showing(views, part);
        assert.ok(view, `${label}: the side panel is shown`);
        const height = 16 * view.box.height / view.height;
        assert.ok(height >= 12, `${label}: the text is ${height.toFixed(1)} CSS pixels high`);
      };
      const tap = (x, y) => (touch ? tapScreen(page, x, y) : clickScreen(page, x, y));
      const press = async (name, key) => {
        if (touch) await tapButton(page, name);
        else await withInput(page, () => page.keyboard.press(key));
      };
      try {
        await openGame(page);
        await tap(320, 240);
        const views = await assertViewsShow(page, ' ', where, 'a tap on the title', { crop: true });
        assert.deepEqual(views.map(cropOf), parts, 'the parts shown');
        // Sharp at the screen's density: each backing store is stretched or
        // shrunk by the browser by less than half a factor.
        for (const view of views) {
          const stretch = (view.box.width * viewport.deviceScaleFactor) / (view.width * view.scale);
          assert.ok(stretch > 0.66 && stretch < 1.5, `${view.id}'s backing store is stretched ${stretch.toFixed(2)} times`);
        }
        // One board: no two canvases show the same pixels of the screen.
        for (const [i, a] of views.entries())
          for (const b of views.slice(i + 1)) {
            const apart = a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
            assert.ok(apart, `${a.id} and ${b.id} show the same part of the screen`);
          }
        // The board's squares: 24 screen pixels wide, 24 x 420 / 479 high.
        const board = views[0];
        const square = { width: 24 * board.box.width / board.width, height: (24 * 420 / 479) * board.box.height / board.height };
        assert.ok(square.width >= leastWide, `a square is ${square.width.toFixed(1)} CSS pixels wide`);
        assert.ok(square.height >= leastHigh, `a square is ${square.height.toFixed(1)} CSS pixels high`);
        // Every canvas on the page above its controls, none over another.
        const stage = await page.$eval('#stage', (element) => element.getBoundingClientRect().toJSON());
        const inside = (box) => box.x >= stage.x - 0.5 && box.y >= stage.y - 0.5 &&
          box.x + box.width <= stage.x + stage.width + 0.5 && box.y + box.height <= stage.y + stage.height + 0.5;
        for (const view of views) assert.ok(inside(view.box), `${view.id} at ${JSON.stringify(view.box)} is in the stage`);
        for (const [i, { box: a }] of views.entries())
          for (const { box: b } of views.slice(i + 1)) {
            const apart = a.x + a.width <= b.x + 0.5 || b.x + b.width <= a.x + 0.5 || a.y + a.height <= b.y + 0.5 ||
              b.y + b.height <= a.y + 0.5;
            assert.ok(apart, 'the canvases do not overlap');
          }
        const share = views.reduce((sum, view) => sum + view.box.width * view.box.height, 0) /
          (viewport.width * viewport.height);
        if (upright) assert.ok(share >= 0.75, `the pictures take ${(share * 100).toFixed(1)} % of the screen`);
        if (showing(views, sideBox)) assertReadable(views, sideBox, 'the advertisement');
        // A tap on a square of the fifth row moves the cursor there; a word
        // typed on the page's keys (upright), composed on the on-screen
        // keyboard (sideways), or on the keyboard types its letters once each.
        const { x, y } = squareCentre(5, 2);
        await tap(x, y);
        const before = await spokenCount(page);
        if (touch && upright) {
          assert.notEqual(await page.evaluate(() => document.activeElement.id), 'typing');
          for (const letter of 'HAM') await (await page.$(`#letters button[aria-label="${letter}"]`)).tap();
          await settle(page);
        } else if (touch) {
          assert.equal(await page.evaluate(() => document.activeElement.id), 'typing');
          const cdp = await page.createCDPSession();
          for (const text of ['h', 'ha', 'ham'])
            await cdp.send('Input.imeSetComposition', { text, selectionStart: text.length, selectionEnd: text.length });
          await cdp.send('Input.insertText', { text: 'ham' });
          await settle(page);
        } else {
          for (const letter of 'ham') await withInput(page, () => page.keyboard.press(`Key${letter.toUpperCase()}`));
        }
        assert.deepEqual(await spokenSince(page, before), ['H typed.', 'A typed.', 'M typed.']);
        let script = ` {click:${x},${y}}ham`;
        await assertViewsShow(page, script, where, 'a tap on a square and a word', { crop: true });
        // The solution and the questions, readable.
        await press('Show the solution', 'Backslash');
        assertReadable(await assertViewsShow(page, `${script}\\`, where, 'the solution', { crop: true }), sideBox,
                       'the solution');
        await tap(400, 200);
        script += '\\ ';
        await press('Quit', 'Escape');
        script += '{Esc}';
        assertReadable(await assertViewsShow(page, script, where, 'the save question', { crop: true }), sideBox,
                       'the save question');
        await press('Yes, save', 'KeyY');
        await assertViewsShow(page, `${script}y`, where, 'the exit screen');
        await tap(320, 200);
        await tap(320, 200);
        assertReadable(await assertViewsShow(page, ' ', where, 'the continue-or-renew question', { crop: true }),
                       sideBox, 'the continue-or-renew question');
        await press('Continue the saved game', 'KeyC');
        const again = await assertViewsShow(page, ' c', where, 'continued', { crop: true });
        assert.deepEqual(again.map(cropOf), parts, 'the parts shown again');
      } finally {
        await context.close();
      }
    });
  }
  // Opened crosswords of other sizes, a clue too long for its line and what
  // the last aid did: the board's squares as large as the grid allows, the
  // side panel's text readable, held either way.
  const phoneUpright = { width: 390, height: 844, deviceScaleFactor: 3 };
  const phoneSideways = { width: 844, height: 390, deviceScaleFactor: 3 };
  const readings = [
    // [viewport, crossword file, keys after the title, parts shown, the part read, square pitch, least square width]
    [phoneUpright, 'grid15x15.ipuz', '', [[14, 74, 306, 271], cluePanels], null, 20, 24],
    [phoneUpright, 'grid21x21.ipuz', '', [[17, 77, 300, 266], cluePanels], null, 14, 17],
    [phoneSideways, 'grid21x25.ipuz', '', [[38, 74, 258, 271], cluePanels, sideBox], sideBox, 12, 12],
    // The clue of 2 Down in five rows of the text block: a blank, its heading, a blank, two lines.
    [phoneUpright, 'quick13.ipuz', '[+', [boardPart, [376, 90, 224, 92]], [376, 90, 224, 92], 24, 26],
    [phoneSideways, 'quick13.ipuz', '[+', [boardPart, cluePanels, sideBox], sideBox, 24, 24],
    [phoneUpright, null, '{F3}{F6}', [boardPart, cluePanels, noticeLine], noticeLine, 24, 26],
    [phoneSideways, null, '{F3}{F6}', [boardPart, cluePanels, sideBox], sideBox, 24, 24],
  ];
  test('opened crosswords, a long clue and the aids\' notice on a phone: squares as large as the grid allows, text readable',
       async () => {
    for (const [viewport, name, keys, parts, read, pitch, leastWide] of readings) {
      const { context, page } = await touchPage(viewport);
      const files = name ? [join(fixtures, name)] : [];
      const label = `${viewport.width}x${viewport.height}, ${name ?? 'issue 6'}, ${keys || 'the play screen'}`;
      try {
        await openGame(page);
        // Pinch zoom stays the player's.
        const meta = await page.$eval('meta[name="viewport"]', (element) => element.content);
        assert.doesNotMatch(meta, /user-scalable\s*=\s*(no|0)|maximum-scale/, 'the page may be zoomed');
        if (name) await chooseFile(page, files[0]);
        await tapScreen(page, 320, 240);
        await typeScript(page, keys);
        const views = await assertViewsShow(page, ` ${keys}`, folder(), label, { crop: true, files });
        assert.deepEqual(views.map(cropOf), parts, `${label}: the parts shown`);
        const square = pitch * views[0].box.width / views[0].width;
        assert.ok(square >= leastWide, `${label}: a square is ${square.toFixed(1)} CSS pixels wide`);
        if (read) {
          const view = views.find((v) => cropOf(v).join() === read.join());
          const height = 16 * view.box.height / view.height;
          assert.ok(height >= 12, `${label}: the side panel's text is ${height.toFixed(1)} CSS pixels high`);
        }
      } finally {
        await context.close();
      }
    }
  });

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
