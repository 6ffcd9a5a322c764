// The page as a screen reader reads it (Chromium's accessibility tree):
// after each key script of a table, the sentences a player hears, the
// canvas's name and the touch buttons' names.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import {
  canvasColours, headlessColours, launchBrowser, liveTexts, scratchFolders, screenDifference, settle, typeScript,
  withGamePage, withInput,
} from './lib.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

// Every name in the accessibility tree, with its node's role.
async function accessibleNames(page) {
  const cdp = await page.createCDPSession();
  try {
    await cdp.send('Accessibility.enable');
    const { nodes } = await cdp.send('Accessibility.getFullAXTree');
    return nodes.filter((node) => !node.ignored && node.name?.value)
      .map((node) => ({ role: node.role?.value, name: node.name.value }));
  } finally {
    await cdp.detach();
  }
}

const gameName = 'kwirl - The VELTROSIA Crossword';
const folder = scratchFolders();

async function assertScreenIs(page, script, label = script) {
  const difference = screenDifference(await canvasColours(page), headlessColours(script, folder()));
  assert.equal(difference, null, `after ${JSON.stringify(label)}: ${difference}`);
}

const blanks = (count) => Array(count).fill('blank').join(', ');
const cropWord = (letters) => `1 Across, Farmer's harvest, 4 letters: ${letters}.`;

describe('what a screen reader hears', () => {
  // [what, key script, the game's name for the screen, the texts of the
  // last key (the live region holds these only; the accessibility tree has each)]
  const cases = [
    ['the title and its prompt', '', 'title screen', [/^Title screen\. VOL I - 6\. March 20, 1995\. VELTROSIA Crossword\. .*Press Any Key\.\.\.$/]],
    ['the play screen: the cursor\'s word and square', ' ', 'play screen',
      ['The play screen.', cropWord(blanks(4)), 'Row 1, column 3, empty, in 1 Across and 1 Down.']],
    ['a move within the word', ' {Right}', 'play screen', ['Row 1, column 4, empty, in 1 Across and 2 Down.']],
    ['a move into another word', ' {Down}', 'play screen',
      [`9 Across, Tall wading bird, 5 letters: ${blanks(5)}.`, 'Row 2, column 3, empty, in 9 Across and 1 Down.']],
    ['a square of an Across clue only, clicked', ' {click:119,209}', 'play screen',
      [`26 Across, Mom's mom, 7 letters: ${blanks(7)}.`, 'Row 7, column 5, empty, in 26 Across.']],
    ['a square of a Down clue only, clicked', ' {click:167,167}', 'play screen',
      [`17 Down, Self-respect, 7 letters: ${blanks(7)}.`, 'Row 5, column 7, empty, in 17 Down.']],
    ['a typed letter', ' q', 'play screen', ['Q typed.']],
    ['an erased letter', ' q ', 'play screen', ['Square emptied.']],
    ['where the cursor is, and the word\'s letters so far', ' c{Right}r?', 'play screen',
      ['Row 1, column 4, R, in 1 Across and 2 Down.', cropWord('C, R, blank, blank')]],
    ['the crossing word', ' c{Right}r{Enter}', 'play screen', ['Crossing: 2 Down, Sought office, 3 letters: R, blank, blank.']],
    ['the next clue', ' +', 'play screen', [`5 Across, Banner on a pole, 4 letters: ${blanks(4)}.`]],
    ['the other direction', ' ]', 'play screen', [`1 Down, Rock-a-bye baby's bed, 6 letters: ${blanks(6)}.`]],
    ['a key the game does nothing with', ' 5', 'play screen', ['"5" does nothing here.']],
    ['the solution', ' \\', 'the solution', [/^The solution, row by row: row 1, CROP FLAG\. row 2, CRANE LINES\. .* row 13, SALE HOPE\. Press Any Key\.\.\.\.$/]],
    ['the solution closed', ' \\x', 'play screen', ['The solution is closed.']],
    ['the save question', ' {Esc}', 'the save question', ['Question: Want To Save? Y/N']],
    ['the exit screen', ' {Esc}n', 'exit screen', [/^Exit screen\. The VELTROSIA Crossword\. Published Every Monday by Quillmoor .*Your Comments Are Welcome$/]],
  ];
  for (const [what, script, screen, heard] of cases) {
    test(what, async () => {
      await withGamePage(browser, async (page) => {
        await typeScript(page, script);
        // The title is told once its frame has been painted.
        if (script === '') await page.waitForFunction(() => document.querySelector('#spoken p'), { timeout: 10000 });
        const live = await liveTexts(page);
        assert.equal(live.length, heard.length, `the live region holds the last key's texts only: ${JSON.stringify(live)}`);
        heard.forEach((expected, i) => {
          if (expected instanceof RegExp) assert.match(live[i], expected);
          else assert.equal(live[i], expected);
        });
        const names = await accessibleNames(page);
        const texts = names.map((node) => node.name);
        for (const text of live)
          assert.ok(texts.includes(text), `the accessibility tree holds ${JSON.stringify(text)}: ${JSON.stringify(texts)}`);
        assert.ok(names.some((node) => node.role === 'application' && node.name === `${gameName}: ${screen}`),
                  `the game's region is an application named "${gameName}: ${screen}": ${JSON.stringify(names)}`);
      });
    });
  }

  test('Tab reaches each control and comes back to the game, focus shown; the game takes no Tab', async () => {
    await withGamePage(browser, async (page) => {
      await typeScript(page, ' ');
      const focused = () => page.evaluate(() => {
        const element = document.activeElement;
        const style = getComputedStyle(element);
        return { id: element.id, shown: element.matches(':focus-visible') && style.outlineStyle !== 'none' &&
                 parseFloat(style.outlineWidth) >= 2 };
      });
      await page.keyboard.press('Tab');
      assert.deepEqual(await focused(), { id: 'open-crossword', shown: true }, 'Tab goes to "Open a crossword…"');
      // A letter on the button is not the game's.
      await page.keyboard.press('KeyQ');
      await page.keyboard.down('Shift');
      await page.keyboard.press('Tab');
      await page.keyboard.up('Shift');
      assert.deepEqual(await focused(), { id: 'screen', shown: true }, 'Shift+Tab comes back to the game');
      await typeScript(page, 'w');
      assert.deepEqual(await liveTexts(page), ['W typed.'], 'keys go to the game again');
      await assertScreenIs(page, ' w', 'the letter on the button was not typed');
    });
  });

  test('a letter with an accent types its base letter; a key the game cannot take is said', async () => {
    await withGamePage(browser, async (page) => {
      await typeScript(page, ' ');
      // The key as a French layout sends it, then an on-screen keyboard's text.
      const keyDown = (key, code) => withInput(page, () => page.evaluate((k, c) => {
        window.dispatchEvent(new KeyboardEvent('keydown', { key: k, code: c, bubbles: true }));
      }, key, code));
      await keyDown('\u00e9', 'Digit2');
      await settle(page);
      assert.deepEqual(await liveTexts(page), ['E typed.']);
      await page.focus('#typing');
      await withInput(page, () => page.keyboard.sendCharacter('\u00fc'));
      await settle(page);
      assert.deepEqual(await liveTexts(page), ['U typed.']);
      await page.focus('#screen');
      await keyDown('\u00df', 'Minus');
      await settle(page);
      assert.deepEqual(await liveTexts(page), ['"\u00df" is not a key of the game.']);
      await assertScreenIs(page, ' u');
    });
  });

  test('the touch buttons are named by what they do', async () => {
    await withGamePage(browser, async (page) => {
      const buttons = (await accessibleNames(page)).filter((node) => node.role === 'button').map((node) => node.name);
      for (const name of ['Left', 'Up', 'Down', 'Right', 'Quit', 'Next clue', 'Previous clue', 'Across or Down',
        'Show the solution', 'Empty the square'])
        assert.ok(buttons.includes(name), `a button "${name}" among ${JSON.stringify(buttons)}`);
    }, { width: 900, height: 800, hasTouch: true, isMobile: true });
  });
});
