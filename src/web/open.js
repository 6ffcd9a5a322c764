// Opening a crossword file on the page: a button under the picture (with a
// file chooser), a file dropped anywhere on the page, and, when the page is
// served over http(s), the address kwirl.html#puzzle=NAME, which fetches
// NAME from the page's own site. Each file goes to the game (kwirl_open in
// web_main.cpp) as one queued event; the game keeps the files it can play
// in its folder, which the browser stores, and says in the notice line why
// it refuses one.
//
// window.kwirlOpening.delivered counts the files handed to the game.
var kwirlOpen = (function () {
  'use strict';
  const status = { delivered: 0 };
  window.kwirlOpening = status;
  // A row of its own under the picture, 28 pixels high (the page's shell has it).
  const bar = document.getElementById('open-bar');
  // A button of the bar, after the first one 8 pixels from the one before.
  // The bar's buttons show once the title has been painted (the bar keeps
  // its height meanwhile, so the picture's place does not change).
  function barButton(id, text) {
    const made = document.createElement('button');
    made.type = 'button';
    made.id = id;
    made.textContent = text;
    made.style.cssText = 'font: 14px monospace; color: #ff5; background: #555; border: 1px solid #aaa; ' +
      'border-radius: 4px; padding: 1px 10px;' + (bar.childElementCount > 0 ? ' margin-left: 8px;' : '');
    made.hidden = true;
    kwirlPage.afterFirstPaint(() => { made.hidden = false; });
    bar.append(made);
    return made;
  }
  const button = barButton('open-crossword', 'Open a crossword\u2026');
  const chooser = document.createElement('input');
  chooser.type = 'file';
  chooser.id = 'crossword-file';
  chooser.accept = '.puz,.ipuz,.xd';
  chooser.hidden = true;
  // The solver's aids, off by default: a switch beside the button, kept by the game in the browser.
  const aids = barButton('aids-switch', 'Aids');
  aids.setAttribute('aria-pressed', 'false');
  aids.title = 'The solver\'s aids (F3): the cursor moves on, check, reveal, pencil, a clock';
  bar.append(chooser);

  // Keys go back to the game once the chooser is done with.
  const backToGame = () => document.getElementById('screen').focus({ preventScroll: true });
  button.addEventListener('click', () => chooser.click());
  button.addEventListener('keydown', (event) => event.stopPropagation());
  aids.addEventListener('keydown', (event) => event.stopPropagation());
  aids.addEventListener('click', () => {
    kwirlPage.queueEvent({ type: 'aids' });
    backToGame();
  });

  async function openFile(file) {
    const bytes = new Uint8Array(await file.arrayBuffer());
    kwirlPage.queueEvent({ type: 'open', name: file.name, bytes });
  }
  chooser.addEventListener('change', () => {
    if (chooser.files.length > 0) openFile(chooser.files[0]);
    chooser.value = '';
    backToGame();
  });

  // A file dropped on the page.
  document.addEventListener('dragover', (event) => {
    if (event.dataTransfer && [...event.dataTransfer.types].includes('Files')) event.preventDefault();
  });
  document.addEventListener('drop', (event) => {
    if (!event.dataTransfer || event.dataTransfer.files.length === 0) return;
    event.preventDefault();
    openFile(event.dataTransfer.files[0]);
    backToGame();
  });

  // kwirl.html#puzzle=NAME: NAME from the page's own site, nowhere else.
  async function openFromAddress() {
    const match = /(?:^#|&)puzzle=([^&]*)/.exec(location.hash);
    if (!match) return;
    let name;
    try {
      name = decodeURIComponent(match[1]);
    } catch (error) {
      // Mended (behaviour 106): a name that does not decode ("%", half a character) is told, not thrown.
      kwirlPage.notice('open', `#puzzle=${match[1]}: the name is not valid (a "%" must start the code of a character).`);
      return;
    }
    if (location.protocol !== 'http:' && location.protocol !== 'https:') {
      kwirlPage.notice('open', `#puzzle= opens a crossword only when the page is served over http(s).`);
      return;
    }
    let url;
    try {
      url = new URL(name, location.href);
    } catch (error) {
      url = null;
    }
    if (!url || url.origin !== location.origin) {
      kwirlPage.notice('open', `#puzzle=${name}: the page opens crosswords from its own site only.`);
      return;
    }
    try {
      // Mended (behaviour 106): a redirect is not followed, so nothing is fetched from another site.
      const response = await fetch(url, { credentials: 'same-origin', cache: 'no-cache', redirect: 'manual' });
      if (response.type === 'opaqueredirect' || new URL(response.url).origin !== location.origin) {
        kwirlPage.notice('open', `#puzzle=${name}: the site sends it on to another address, which the page does not ` +
                         'follow (it opens crosswords from its own site only).');
        return;
      }
      if (!response.ok) throw new Error(`the site answers ${response.status}`);
      const bytes = new Uint8Array(await response.arrayBuffer());
      kwirlPage.queueEvent({ type: 'open', name: url.pathname.split('/').pop() || name, bytes });
    } catch (error) {
      kwirlPage.notice('open', `#puzzle=${name}: cannot be fetched (${error.message}).`);
    }
  }
  window.addEventListener('hashchange', openFromAddress);
  openFromAddress();

  return {
    barButton,
    backToGame,
    // The game says whether the aids are on: the control shows it.
    aidsShown(on) {
      aids.setAttribute('aria-pressed', on ? 'true' : 'false');
      aids.textContent = on ? 'Aids: on' : 'Aids: off';
      aids.style.color = on ? '#ff5' : '#aaa';
    },
    // Hands one opened file to the game; the game keeps it in its folder,
    // which is then stored in the browser.
    deliver(event) {
      const at = Module._malloc(Math.max(event.bytes.length, 1));
      try {
        HEAPU8.set(event.bytes, at);
        const plays = Module.ccall('kwirl_open', 'number', ['string', 'number', 'number'],
                                   [event.name, at, event.bytes.length]);
        if (plays && kwirlPage.storage) kwirlPage.syncStorage(FS, kwirlPage.storage, false);
      } finally {
        Module._free(at);
        status.delivered += 1;
      }
    },
  };
})();
