// The solver's aids on the page: the "Aids" control beside "Open a
// crossword…", the choice kept after a reload, the aids' keys and a tap on
// the cursor's square, each screen what the headless runner shows with the
// same keys, and the live region saying what an aid did.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import {
  canvasColours, headlessColours, launchBrowser, liveTexts, scratchFolders, screenDifference, typeScript, waitForTitle,
  withGamePage, withInput,
} from './lib.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

const folder = scratchFolders();

// The clock's box (text rows 2 and 3, columns 72 to 79) counts the page's own
// seconds: left out of the comparison.
function withoutClock(screen) {
  const colours = screen.colours.slice();
  for (let y = 16; y < 48; ++y) for (let x = 568; x < 632; ++x) colours[y * screen.width + x] = 0;
  return { ...screen, colours };
}

async function assertScreenIs(page, script, args, label = script) {
  const difference = screenDifference(withoutClock(await canvasColours(page)),
                                      withoutClock(headlessColours(script, folder(), args)));
  assert.equal(difference, null, `after ${JSON.stringify(label)}: ${difference}`);
}

const control = (page) => page.$eval('#aids-switch', (button) => ({
  text: button.textContent, pressed: button.getAttribute('aria-pressed'),
}));
const pressControl = (page) => withInput(page, () => page.click('#aids-switch'));

describe('the solver\'s aids on the page', () => {
  test('the control beside the open button switches them; the choice is kept after a reload', async () => {
    await withGamePage(browser, async (page) => {
      assert.deepEqual(await control(page), { text: 'Aids: off', pressed: 'false' }, 'off by default');
      const beside = await page.$eval('#aids-switch', (button) => button.previousElementSibling.id);
      assert.equal(beside, 'open-crossword');
      // On the title: the game about to start takes the choice.
      await pressControl(page);
      assert.deepEqual(await control(page), { text: 'Aids: on', pressed: 'true' });
      await typeScript(page, ' ');
      await assertScreenIs(page, ' ', ['--aids'], 'the play screen with the aids');
      await page.reload({ waitUntil: 'load' });
      await waitForTitle(page);
      assert.deepEqual(await control(page), { text: 'Aids: on', pressed: 'true' }, 'kept after a reload');
      await typeScript(page, ' ');
      await assertScreenIs(page, ' ', ['--aids'], 'the aids after a reload');
      // In play the control is the switch's key.
      await pressControl(page);
      assert.deepEqual(await control(page), { text: 'Aids: off', pressed: 'false' });
      await assertScreenIs(page, ' {F3}', ['--aids'], 'switched off in play');
      await page.reload({ waitUntil: 'load' });
      await waitForTitle(page);
      assert.deepEqual(await control(page), { text: 'Aids: off', pressed: 'false' }, 'off kept after a reload');
    });
  });

  test('letters move the cursor on, a tap on the cursor\'s square turns to Down, a reveal is said', async () => {
    await withGamePage(browser, async (page) => {
      await typeScript(page, ' ');
      await pressControl(page);
      await assertScreenIs(page, ' {F3}', [], 'the aids switched on in play');
      assert.ok((await liveTexts(page)).includes('Aids On.'), JSON.stringify(await liveTexts(page)));
      await typeScript(page, 'cr');
      await assertScreenIs(page, ' {F3}cr', []);
      assert.equal((await liveTexts(page))[0], 'R typed.');
      // Cell 3 (row 1, column 5) is the cursor's: a tap there turns to 3 Down.
      await typeScript(page, '{click:122,81}');
      await assertScreenIs(page, ' {F3}cr{click:122,81}', []);
      await typeScript(page, '{Shift+F7}');
      await assertScreenIs(page, ' {F3}cr{click:122,81}{Shift+F7}', []);
      assert.deepEqual(await liveTexts(page), ['3 Down Revealed.']);
      // With the aids Tab on the game is its next clue (F2 leads to the page's controls, keys.test.mjs).
      await typeScript(page, '{Tab}');
      assert.equal(await page.evaluate(() => document.activeElement.id), 'screen', 'Tab is the game\'s');
      await assertScreenIs(page, ' {F3}cr{click:122,81}{Shift+F7}{Tab}', []);
    });
  });
});
