// The shelf of crosswords: a button beside "Open a crossword…" shows every
// crossword the page keeps (issue 6 first), each with its title and how
// many of its squares are filled; choosing one plays it at once (the game
// in play stays as its unfinished session, offered when its crossword is
// chosen again), and an opened one can be removed, after a question. The
// game answers through the queued events 'shelf', 'choose' and 'remove'
// (kwirl_shelf, kwirl_choose and kwirl_remove in web_main.cpp).
//
// window.kwirlShelfStatus.lists counts the listings shown.
var kwirlShelf = (function () {
  'use strict';
  const status = { lists: 0 };
  window.kwirlShelfStatus = status;

  // The bar under the picture is open.js's; the shelf's button stands in it.
  const button = kwirlOpen.barButton('shelf-button', 'Crosswords\u2026');
  button.setAttribute('aria-expanded', 'false');
  button.setAttribute('aria-controls', 'shelf');

  const panel = document.createElement('div');
  panel.id = 'shelf';
  panel.setAttribute('role', 'dialog');
  panel.setAttribute('aria-label', 'Crosswords kept');
  panel.hidden = true;
  panel.style.cssText = 'position: fixed; left: 50%; top: 50%; transform: translate(-50%, -50%); z-index: 2; ' +
    'box-sizing: border-box; width: min(32em, 94vw); max-height: 90vh; overflow: auto; padding: 12px; ' +
    'color: #fff; background: #222; border: 2px solid #aaa; border-radius: 8px; font: 16px/1.4 sans-serif;';
  const heading = document.createElement('p');
  heading.textContent = 'Crosswords kept';
  heading.style.cssText = 'margin: 0 0 8px; font-weight: bold;';
  const list = document.createElement('ul');
  list.style.cssText = 'list-style: none; margin: 0; padding: 0;';
  const close = document.createElement('button');
  close.type = 'button';
  close.textContent = 'Close';
  close.style.cssText = 'margin-top: 8px; font: 16px sans-serif; min-height: 32px;';
  panel.append(heading, list, close);

  document.body.append(panel);

  const backToGame = kwirlOpen.backToGame;
  function hide() {
    panel.hidden = true;
    button.setAttribute('aria-expanded', 'false');
  }
  // The listing asked for when the shelf opens takes the focus when it comes.
  let focusListing = false;
  function show() {
    panel.hidden = false;
    focusListing = true;
    button.setAttribute('aria-expanded', 'true');
    kwirlPage.queueEvent({ type: 'shelf' });
  }
  button.addEventListener('click', () => (panel.hidden ? show() : hide()));
  close.addEventListener('click', () => { hide(); backToGame(); });
  const closeOnEscape = (event) => {
    if (event.key === 'Escape' && !panel.hidden) {
      event.stopPropagation();
      event.preventDefault();
      hide();
      button.focus();
    }
  };
  panel.addEventListener('keydown', closeOnEscape);
  button.addEventListener('keydown', closeOnEscape);

  const plainButton = (text, label) => {
    const b = document.createElement('button');
    b.type = 'button';
    b.textContent = text;
    if (label) b.setAttribute('aria-label', label);
    b.style.cssText = 'font: 16px sans-serif; min-height: 32px; margin: 2px 4px 2px 0;';
    return b;
  };

  // Asks whether to remove a crossword, in its own row.
  function askRemove(row, entry) {
    const question = document.createElement('div');
    question.setAttribute('role', 'group');
    question.className = 'remove-question';
    const text = document.createElement('span');
    text.textContent = `Remove \u201c${entry.title}\u201d and its letters? `;
    const yes = plainButton('Remove', `Yes, remove ${entry.title}`);
    const no = plainButton('Keep', `No, keep ${entry.title}`);
    yes.className = 'remove-yes';
    no.className = 'remove-no';
    question.setAttribute('aria-label', text.textContent);
    yes.addEventListener('click', () => kwirlPage.queueEvent({ type: 'remove', name: entry.name }));
    no.addEventListener('click', () => { question.remove(); row.querySelector('button').focus(); });
    question.append(text, yes, no);
    row.append(question);
    no.focus();
  }

  function render(listed) {
    const entries = listed.split('\n').filter((line) => line).map((line) => {
      const [name, title, filled, cells, current] = line.split('\t');
      return { name, title, filled: Number(filled), cells: Number(cells), current: current === '1' };
    });
    list.replaceChildren(...entries.map((entry) => {
      const row = document.createElement('li');
      row.dataset.name = entry.name;
      row.style.cssText = 'margin: 4px 0;';
      const fill = `${entry.filled} of ${entry.cells} squares filled`;
      const choose = plainButton(`${entry.title} \u2014 ${fill}${entry.current ? ' (playing)' : ''}`);
      choose.className = 'shelf-choose';
      if (entry.current) choose.setAttribute('aria-current', 'true');
      choose.addEventListener('click', () => {
        hide();
        backToGame();
        kwirlPage.queueEvent({ type: 'choose', name: entry.name });
      });
      row.append(choose);
      if (entry.name) {
        const remove = plainButton('Remove', `Remove ${entry.title}`);
        remove.className = 'shelf-remove';
        remove.addEventListener('click', () => askRemove(row, entry));
        row.append(remove);
      }
      return row;
    }));
    if (focusListing) {
      focusListing = false;
      const playing = list.querySelector('.shelf-choose[aria-current="true"]') || list.querySelector('button');
      if (playing) playing.focus();
    }
    status.lists += 1;
  }

  return {
    // The game takes the shelf's events with the others (page.js).
    deliver(event) {
      if (event.type === 'choose') {
        Module.ccall('kwirl_choose', 'number', ['string'], [event.name]);
        return;
      }
      if (event.type === 'remove') {
        Module.ccall('kwirl_remove', 'number', ['string'], [event.name]);
        // The focus goes to the list again.
        button.focus();
        if (panel.hidden) return;
      }
      render(Module.ccall('kwirl_shelf', 'string', [], []));
      if (event.type === 'remove') {
        const first = list.querySelector('button');
        if (first) first.focus();
      }
    },
  };
})();
