// The page's own keyboard and the keyboard's way round the page: the aids'
// keys on a touch screen, the rebus entry typed on touch, Tab with the aids
// on and off, a key the game cannot take said in the live region, and the
// solution of a large grid heard; each screen the headless runner's pixels.
import assert from 'node:assert/strict';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, describe, test } from 'node:test';

import {
  canvasColours, chooseFile, headlessColours, launchBrowser, liveTexts, noticeText, openGame, pageOfItsOwn, scratchFolders,
  screenDifference, settle, typeScript, withInput,
} from './lib.mjs';
import { assertViewsShow, viewPointOnPage } from './views.mjs';

const fixtures = join(dirname(fileURLToPath(import.meta.url)), '..', 'formats', 'fixtures');

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

const folder = scratchFolders();
const phone = { width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true };

const newPage = (viewport) => pageOfItsOwn(browser, viewport);

async function tapScreen(page, x, y) {
  const point = await viewPointOnPage(page, x, y);
  await withInput(page, () => page.touchscreen.tap(point.x, point.y));
}

// Taps the page's key named `name` (its accessible name), which must be shown;
// unless `input` is false, the game takes a key from it.
async function tapKey(page, name, { input = true } = {}) {
  const key = await page.$(`#letters button[aria-label="${name}"], #touch button[aria-label="${name}"], ` +
                           `#aid-keys button[aria-label="${name}"]`);
  assert.ok(key, `a key "${name}"`);
  assert.equal(await key.evaluate((k) => !k.closest('[hidden]') && k.getBoundingClientRect().height > 0), true,
               `the key "${name}" is shown`);
  if (input) await withInput(page, () => key.tap());
  else await key.tap();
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
      // The 21x21 board in its frame, and the clue panels.
      assert.deepEqual(views.map((view) => [view.x, view.width]), [[17, 300], [8, 320]], 'the board shown');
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

// The keys of the touch row and the page's letters that are shown: name, box.
const shownKeys = (page) => page.$$eval('#letters button, #touch button', (buttons) => buttons
  .filter((b) => !b.closest('[hidden]') && b.getBoundingClientRect().height > 0)
  .map((b) => ({ name: b.getAttribute('aria-label'), ...b.getBoundingClientRect().toJSON() })));

const aidKeys = ['Erase and move back', 'Previous clue in the list', 'Next clue in the list', 'Pencil or ink',
  'Check the square', 'Check the word', 'Check the grid', 'Reveal the square', 'Reveal the word', 'Reveal the grid'];

// Each key at least 32 CSS pixels wide and on the screen, and none within 20 CSS pixels of Esc.
function assertKeysFit(keys, viewport, escName = 'Quit') {
  for (const key of keys) {
    assert.ok(key.width >= 32, `the key ${key.name} is ${key.width} CSS pixels wide`);
    assert.ok(key.x >= -0.5 && key.x + key.width <= viewport.width + 0.5, `the key ${key.name} is on the screen`);
  }
  const esc = keys.find((k) => k.name === escName);
  assert.ok(esc, `Esc is shown as "${escName}"`);
  for (const key of keys.filter((k) => k !== esc)) {
    const gapX = Math.max(key.x - (esc.x + esc.width), esc.x - (key.x + key.width));
    const gapY = Math.max(key.y - (esc.y + esc.height), esc.y - (key.y + key.height));
    assert.ok(gapX >= 20 || gapY >= 20, `Esc is apart from ${key.name}`);
  }
}

// The texts said since the count `from` of them (the page keeps the last hundred).
const spokenSince = (page, from) => page.evaluate((start) => {
  const count = (window.kwirl.saidCount || 0) - start;
  return count > 0 ? window.kwirl.said.slice(-count) : [];
}, from);
const spokenCount = (page) => page.evaluate(() => window.kwirl.saidCount || 0);
// The columns of the squares said ("Row 5, column 3, ...") in the texts.
const columnsSaid = (texts) => texts.map((text) => /^Row \d+, column (\d+),/.exec(text)).filter(Boolean)
  .map((match) => Number(match[1]));

// The centre of the square in row r, column c of issue 6's board, in screen pixels.
const issueSquare = (row, column) => ({ x: 11 + 24 * (column - 1) + 12, y: Math.round(72 + (row - 0.5) * 275 / 13) });
// The same for a grid of `size` squares each way, which is the board itself.
function gridSquare(size, row, column) {
  const pitch = Math.floor(312 / size);
  const margin = Math.floor((312 - pitch * size) / 2);
  const half = Math.floor(pitch / 2);
  return { x: 11 + margin + pitch * (column - 1) + half, y: 59 + Math.round((420 * (15 + margin + pitch * (row - 1) + half)) / 479) };
}

// The solved notice's line of the time (text row 13 of the side panel).
const solvedTimeLine = { x: 376, y: 192, width: 224, height: 16 };

// The aids' clock (text rows 2 and 3, columns 72 to 79) counts the page's own seconds: left out.
function withoutClock(screen) {
  const colours = screen.colours.slice();
  for (let y = 16; y < 48; ++y) for (let x = 568; x < 632; ++x) colours[y * screen.width + x] = 0;
  return { ...screen, colours };
}
async function assertScreenIs(page, script, label = script) {
  const difference = screenDifference(withoutClock(await canvasColours(page)), withoutClock(headlessColours(script, folder())));
  assert.equal(difference, null, `after ${JSON.stringify(label)}: ${difference}`);
}

describe('the aids\' keys on a touch screen', () => {
  test('upright: shown only with the aids, named, 32 pixels wide; a word typed lands in consecutive squares; each key does what its key does', async () => {
    const { context, page } = await newPage(phone);
    const where = folder();
    try {
      await openGame(page);
      await tapScreen(page, 320, 240);
      let names = (await shownKeys(page)).map((key) => key.name);
      assert.deepEqual(aidKeys.filter((name) => names.includes(name)), [], 'no aids\' keys without the aids');
      const board = (await page.evaluate(() => window.kwirl.views))[0];
      await withInput(page, () => page.tap('#aids-switch'));
      let script = ' {F3}';
      const keys = await shownKeys(page);
      names = keys.map((key) => key.name);
      assert.deepEqual(aidKeys.filter((name) => names.includes(name)), aidKeys, 'the aids\' keys with the aids');
      assertKeysFit(keys, phone);
      // The board is as large as without the aids' keys.
      assert.deepEqual((await page.evaluate(() => window.kwirl.views))[0], board, 'the board\'s part and size');
      const views = await assertViewsShow(page, script, where, 'the aids on', { crop: true });
      const square = 24 * views[0].box.width / views[0].width;
      assert.ok(square >= 26, `a square is ${square} CSS pixels wide`);
      for (const key of keys.filter((k) => aidKeys.includes(k.name)))
        assert.ok(key.y >= views[0].box.y + views[0].box.height - 0.5, `the key ${key.name} is under the picture`);
      // A word on the page's letters: one square after the other.
      const { x, y } = issueSquare(3, 1);
      await tapScreen(page, x, y);
      script += `{click:${x},${y}}`;
      const before = await spokenCount(page);
      for (const letter of 'HAM') await tapKey(page, letter);
      script += 'ham';
      const said = await spokenSince(page, before);
      assert.deepEqual(said.filter((text) => text.endsWith(' typed.')), ['H typed.', 'A typed.', 'M typed.']);
      assert.deepEqual(columnsSaid(said), [2, 3, 4], `the cursor after each letter: ${JSON.stringify(said)}`);
      await assertViewsShow(page, script, where, 'a word with the aids', { crop: true });
      // Each of the aids' keys, against the headless runner's same key.
      for (const [name, keysOfIt] of [['Erase and move back', '{Backspace}'], ['Check the word', '{F7}'],
        ['Pencil or ink', '{F4}'], ['Next clue in the list', '{Tab}'], ['Previous clue in the list', '{Shift+Tab}'],
        ['Reveal the square', '{Shift+F6}'], ['Check the square', '{F6}'], ['Check the grid', '{F8}'],
        ['Reveal the word', '{Shift+F7}'], ['Reveal the grid', '{Shift+F8}']]) {
        await tapKey(page, name);
        script += keysOfIt;
        // The solved notice's time is the page's own clock: its line is left out.
        const leaveOut = name === 'Reveal the grid' ? [solvedTimeLine] : [];
        const shown = await assertViewsShow(page, script, where, `${script} (the key "${name}")`, { crop: true, leaveOut });
        if (name !== 'Reveal the grid') continue;
        // Solved: the side panel's notice stands under the board, its text readable.
        const notice = shown.find((view) => view.x === 376 && view.y === 90);
        assert.ok(notice, `the solved notice is shown: ${JSON.stringify(shown.map(({ x, y, width, height }) => [x, y, width, height]))}`);
        assert.equal(notice.height, 12 + 16 * 10, 'the notice\'s ten rows');
        const textHeight = 16 * notice.box.height / notice.height;
        assert.ok(textHeight >= 12, `the solved notice's text is ${textHeight} CSS pixels high`);
      }
      // Switched off, the keys go.
      await withInput(page, () => page.tap('#aids-switch'));
      names = (await shownKeys(page)).map((key) => key.name);
      assert.deepEqual(aidKeys.filter((name) => names.includes(name)), [], 'no aids\' keys once switched off');
    } finally {
      await context.close();
    }
  });

  test('sideways: the aids\' keys in the one row, 32 pixels wide, Esc apart', async () => {
    const viewport = { ...phone, width: 844, height: 390 };
    const { context, page } = await newPage(viewport);
    try {
      await openGame(page);
      await tapScreen(page, 320, 240);
      const rowHeight = () => page.$eval('#touch', (row) => row.getBoundingClientRect().height);
      const without = await rowHeight();
      await withInput(page, () => page.tap('#aids-switch'));
      const keys = await shownKeys(page);
      assert.deepEqual(aidKeys.filter((name) => keys.some((key) => key.name === name)), aidKeys);
      assertKeysFit(keys, viewport);
      assert.ok(await rowHeight() <= without + 0.5, 'the touch row is no higher with the aids\' keys');
      assert.equal(new Set(keys.map((key) => Math.round(key.y))).size, 1, 'the keys stand in one line');
    } finally {
      await context.close();
    }
  });
});

describe('Tab and the page\'s controls', () => {
  // [test, aids, the keys that switch them on]
  for (const [title, aids, switchOn] of [
    ['the aids off: Tab reaches each control and comes back to the game, focus shown', 'off', ''],
    ['the aids on: Tab reaches each control and comes back to the game, focus shown', 'on', '{F3}']]) {
    test(title, async () => {
      const { context, page } = await newPage({ width: 1000, height: 800 });
      try {
        await openGame(page);
        await typeScript(page, ` ${switchOn}`);
        let script = ` ${switchOn}`;
        const focused = () => page.evaluate(() => {
          const element = document.activeElement;
          const style = getComputedStyle(element);
          return { id: element.id, shown: element.matches(':focus-visible') && style.outlineStyle !== 'none' &&
                   parseFloat(style.outlineWidth) >= 2 };
        });
        const press = async (key, shift = false) => {
          if (shift) await page.keyboard.down('Shift');
          await page.keyboard.press(key);
          if (shift) await page.keyboard.up('Shift');
          await settle(page);
        };
        if (aids === 'on') {
          // Tab and Shift+Tab are the game's next and previous clue; the notice line says how to leave.
          await typeScript(page, '{Tab}{Tab}{Shift+Tab}');
          script += '{Tab}{Tab}{Shift+Tab}';
          assert.deepEqual(await focused(), { id: 'screen', shown: true }, 'the game keeps the keys');
          await assertScreenIs(page, script, 'Tab and Shift+Tab in the game');
          assert.match(await noticeText(page), /F2 goes to the page's buttons and back/);
          await press('F2');
          assert.equal(await noticeText(page), '', 'the notice goes with F2');
        } else {
          await press('Tab');
        }
        assert.deepEqual(await focused(), { id: 'open-crossword', shown: true }, 'to "Open a crossword…"');
        // A letter on a control is not the game's.
        await press('KeyQ');
        await press('Tab');
        assert.deepEqual(await focused(), { id: 'aids-switch', shown: true }, 'to the aids\' switch');
        await press('Tab');
        assert.deepEqual(await focused(), { id: 'shelf-button', shown: true }, 'to the shelf');
        await press('Tab', true);
        await press('Tab', true);
        assert.deepEqual(await focused(), { id: 'open-crossword', shown: true }, 'back to "Open a crossword…"');
        await press('Tab', true);
        assert.deepEqual(await focused(), { id: 'screen', shown: true }, 'Shift+Tab comes back to the game');
        // With Ctrl or Alt, F2 stays the browser's.
        for (const modifier of ['Control', 'Alt']) {
          await page.keyboard.down(modifier);
          await page.keyboard.press('F2');
          await page.keyboard.up(modifier);
          assert.equal((await focused()).id, 'screen', `${modifier}+F2 leaves the keys where they are`);
        }
        // F2 goes to the first control and back, whatever the aids.
        await press('F2');
        assert.deepEqual(await focused(), { id: 'open-crossword', shown: true }, 'F2 from the game');
        await press('Tab');
        await press('F2');
        assert.deepEqual(await focused(), { id: 'screen', shown: true }, 'F2 from a control');
        await typeScript(page, 'w');
        script += 'w';
        assert.equal((await liveTexts(page))[0], 'W typed.', 'keys go to the game again');
        await assertScreenIs(page, script, 'the keys on the controls were not the game\'s');
      } finally {
        await context.close();
      }
    });
  }
});

describe('a rebus on a touch screen', () => {
  test('upright: the Rebus key opens the entry, the page\'s keys type it, Enter and Esc end it; the system keyboard for digits', async () => {
    const file = join(fixtures, 'rebus15.ipuz');
    const { context, page } = await newPage(phone);
    const where = folder();
    const files = [file];
    try {
      await openGame(page);
      let names = (await shownKeys(page)).map((key) => key.name);
      assert.ok(!names.includes('Rebus: several letters in the square'), 'no Rebus key on issue 6');
      await chooseFile(page, file);
      await tapScreen(page, 320, 240);
      let script = ' ';
      names = (await shownKeys(page)).map((key) => key.name);
      assert.ok(names.includes('Rebus: several letters in the square'), `the Rebus key: ${JSON.stringify(names)}`);
      // Row 1, column 4 holds HEART.
      const heart = gridSquare(15, 1, 4);
      await tapScreen(page, heart.x, heart.y);
      script += `{click:${heart.x},${heart.y}}`;
      await tapKey(page, 'Rebus: several letters in the square');
      script += '{ins}';
      assert.deepEqual(await liveTexts(page), [
        'Rebus entry: type the square\'s letters, digits or signs; Enter puts them in the square, Esc leaves it as it was.',
        'Rebus: empty.']);
      // The entry's line stands in the side panel, shown alone; its keys are shown, Esc leaves it.
      let views = await assertViewsShow(page, script, where, 'the rebus entry opened', { crop: true, files });
      assert.deepEqual(views.map((view) => [view.x, view.width]), [[348, 286]], 'the side panel alone');
      const keys = await shownKeys(page);
      for (const name of ['Put them in the square', 'Take back the last', 'The system\'s keyboard, for digits and signs'])
        assert.ok(keys.some((key) => key.name === name), `the key "${name}" during the entry`);
      assertKeysFit(keys, phone, 'Leave the square as it was');
      for (const name of ['H', 'E', 'A', 'R', 'X', 'Take back the last', 'T']) await tapKey(page, name);
      script += 'hearx{backspace}t';
      assert.deepEqual(await liveTexts(page), ['Rebus: HEART.']);
      await tapKey(page, 'Put them in the square');
      script += '{enter}';
      assert.deepEqual(await liveTexts(page), ['HEART typed.']);
      views = await assertViewsShow(page, script, where, 'HEART put in', { crop: true, files });
      // The 15x15 board in its frame, and the clue panels.
      assert.deepEqual(views.map((view) => [view.x, view.width]), [[14, 306], [8, 320]], 'the board again');
      assert.ok((await shownKeys(page)).some((key) => key.name === 'Quit'), 'Esc quits again');
      // An entry left with Esc leaves the square as it was.
      await tapKey(page, 'Rebus: several letters in the square');
      await tapKey(page, 'Q');
      await tapKey(page, 'Leave the square as it was');
      script += '{ins}q{esc}';
      assert.deepEqual(await liveTexts(page), ['Rebus entry left: the square is as it was.']);
      await assertViewsShow(page, script, where, 'the entry left', { crop: true, files });
      // Row 7, column 4 holds 1: the system's keyboard types it, in place of the page's letters.
      const one = gridSquare(15, 7, 4);
      await tapScreen(page, one.x, one.y);
      script += `{click:${one.x},${one.y}}`;
      await tapKey(page, 'The system\'s keyboard, for digits and signs', { input: false });
      assert.equal(await page.evaluate(() => document.activeElement.id), 'typing', 'the typing field has the focus');
      assert.equal(await page.$eval('#letters', (rows) => rows.hidden), true, 'the page\'s letters make way');
      const cdp = await page.createCDPSession();
      await withInput(page, () => cdp.send('Input.insertText', { text: '1' }));
      script += '1';
      assert.deepEqual(await liveTexts(page), ['1 typed.']);
      // A character that is no key of the game is said so.
      await withInput(page, () => cdp.send('Input.insertText', { text: '\u00df' }));
      assert.deepEqual(await liveTexts(page), ['"\u00df" is not a key of the game.']);
      await assertViewsShow(page, script, where, 'a digit from the system\'s keyboard', { crop: true, files });
      await tapKey(page, 'The system\'s keyboard, for digits and signs', { input: false });
      assert.notEqual(await page.evaluate(() => document.activeElement.id), 'typing', 'the system\'s keyboard goes');
      assert.equal(await page.$eval('#letters', (rows) => rows.hidden), false, 'the page\'s letters are back');
    } finally {
      await context.close();
    }
  });
});

describe('a key the game cannot take', () => {
  test('upright: a page\'s letter at the save question is said to be no answer, and the question stays', async () => {
    const { context, page } = await newPage(phone);
    const where = folder();
    try {
      await openGame(page);
      await tapScreen(page, 320, 240);
      await tapKey(page, 'Quit');
      await tapKey(page, 'Q');
      assert.deepEqual(await liveTexts(page), ['"Q" is no answer: Y or N.']);
      await tapKey(page, 'Left');
      assert.deepEqual(await liveTexts(page), ['That key is no answer: Y or N.']);
      await assertViewsShow(page, ' {Esc}q{Left}', where, 'the question after keys that are no answer', { crop: true });
      await tapKey(page, 'No, do not save');
      await assertViewsShow(page, ' {Esc}q{Left}n', where, 'the exit screen');
    } finally {
      await context.close();
    }
  });
});
