// The page as a screen reader reads it (Chromium's accessibility tree):
// after each key script of a table, the sentences a player hears, the
// canvas's name and the touch buttons' names.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { launchBrowser, openGame, typeScript } from './lib.mjs';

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

describe('what a screen reader hears', () => {
  // [what, key script, the canvas's name, texts heard (each a whole sentence of the live region)]
  const cases = [
    ['the title and its prompt', '', 'title screen', [/^Title screen\. VOL I - 6\. March 20, 1995\. VELTROSIA Crossword\. .*Press Any Key\.\.\.$/]],
    ['the play screen: the active clue and the cursor\'s square', ' ', 'play screen',
      ['The play screen.', '1 Across: Farmer\'s harvest.', 'Row 1, column 3, empty, in 1 Across and 1 Down.']],
    ['a move to a square of two clues', ' {Right}', 'play screen', ['Row 1, column 4, empty, in 1 Across and 2 Down.']],
    ['a move down a column', ' {Down}', 'play screen', ['Row 2, column 3, empty, in 9 Across and 1 Down.']],
    ['a square of an Across clue only, clicked', ' {click:119,209}', 'play screen',
      ['Row 7, column 5, empty, in 26 Across.']],
    ['a square of a Down clue only, clicked', ' {click:167,167}', 'play screen', ['Row 5, column 7, empty, in 17 Down.']],
    ['a typed letter, and the square with it', ' q{Right}{Left}', 'play screen',
      ['Q typed.', 'Row 1, column 4, empty, in 1 Across and 2 Down.', 'Row 1, column 3, Q, in 1 Across and 1 Down.']],
    ['an erased letter', ' q ', 'play screen', ['Q typed.', 'Square emptied.']],
    ['the next clue and the other direction', ' +]', 'play screen',
      ['5 Across: Banner on a pole.', /^1 Down: Rock-a-bye baby's bed\.$/]],
    ['the solution and its closing', ' \\', 'the solution', [/^The solution, row by row: row 1, CROP FLAG\. row 2, CRANE LINES\. .* row 13, SALE HOPE\. Press Any Key\.\.\.\.$/]],
    ['the solution closed', ' \\x', 'play screen', ['The solution is closed.']],
    ['the save question', ' {Esc}', 'the save question', ['Question: Want To Save? Y/N']],
    ['the exit screen', ' {Esc}n', 'exit screen', [/^Exit screen\. The VELTROSIA Crossword\. Published Every Monday .*Your Comments Are Welcome$/]],
  ];
  for (const [what, script, screen, heard] of cases) {
    test(what, async () => {
      const context = await browser.createBrowserContext();
      try {
        const page = await context.newPage();
        await page.setViewport({ width: 1000, height: 800 });
        await openGame(page);
        await typeScript(page, script);
        const names = await accessibleNames(page);
        const texts = names.map((node) => node.name);
        for (const expected of heard) {
          const found = texts.some((text) => (expected instanceof RegExp ? expected.test(text) : text === expected));
          assert.ok(found, `after ${JSON.stringify(script)} a player hears ${expected}; the tree holds ${JSON.stringify(texts)}`);
        }
        assert.ok(names.some((node) => node.role === 'image' && node.name === `${gameName}: ${screen}`),
                  `the canvas is named "${gameName}: ${screen}": ${JSON.stringify(names)}`);
      } finally {
        await context.close();
      }
    });
  }

  test('a letter typed again over itself, a square emptied twice: what the square holds is heard again', async () => {
    const context = await browser.createBrowserContext();
    try {
      const page = await context.newPage();
      await openGame(page);
      await typeScript(page, ' ');
      const before = await page.$$eval('#spoken p', (lines) => lines.length);
      await typeScript(page, 'qq  ');
      const heard = await page.$$eval('#spoken p', (lines, from) => lines.slice(from).map((l) => l.textContent), before);
      const square = (holds) => `Row 1, column 3, ${holds}, in 1 Across and 1 Down.`;
      assert.deepEqual(heard, ['Q typed.', square('Q'), 'Square emptied.', square('empty')]);
    } finally {
      await context.close();
    }
  });

  test('the touch buttons are named by what they do', async () => {
    const context = await browser.createBrowserContext();
    try {
      const page = await context.newPage();
      await page.setViewport({ width: 900, height: 800, hasTouch: true, isMobile: true });
      await openGame(page);
      const buttons = (await accessibleNames(page)).filter((node) => node.role === 'button').map((node) => node.name);
      for (const name of ['Left', 'Up', 'Down', 'Right', 'Quit', 'Next clue', 'Previous clue', 'Across or Down',
        'Show the solution', 'Empty the square'])
        assert.ok(buttons.includes(name), `a button "${name}" among ${JSON.stringify(buttons)}`);
    } finally {
      await context.close();
    }
  });
});
