// The page around the game: the browser's events queued for the game, the
// canvas laid out in the stage, the notices and messages, the touch row and
// the tab lock (the game's folder in the browser's storage is storage.js's).
// The game (web_main.cpp) takes the queued events whenever it reads a key,
// and waits on this page when it has none.
//
// window.kwirl tells how the page stands: state ("loading", "blocked" while
// another tab has the game, "playing" from the first frame drawn once the tab
// lock and the storage are ready, "failed"), settled() (the game waits
// for input with nothing queued), frames drawn and when the first was drawn,
// inputs queued, the stage's size the game took and when the canvas was
// placed, and stores of the game's folder done.
var kwirlPage = (function () {
  'use strict';
  const stage = document.getElementById('stage');
  // The canvases: the whole screen in the first, or a part of it in each.
  const canvases = ['screen', 'screen2', 'screen3'].map((id) => document.getElementById(id));
  const canvas = canvases[0];
  const noticeLine = document.getElementById('notice');
  const messageBox = document.getElementById('message');
  const touchRow = document.getElementById('touch');
  const typing = document.getElementById('typing');
  const contexts = canvases.map((c) => c.getContext('2d', { alpha: false }));
  const picture = document.createElement('canvas');
  const pictureContext = picture.getContext('2d', { alpha: false });

  const status = {
    state: 'loading',
    frames: 0,
    firstFrameAt: null,   // performance.now() when the first frame was drawn
    lastFrameAt: null,
    screen: null,         // the screen's size and the first canvas's whole factor
    views: [],            // each canvas shown: its id, its part of the screen and its whole factor
    shown: null,          // the name of the screen shown
    lastEventAt: null,    // performance.now() when the last input event was queued
    inputs: 0,            // keys, clicks, taps and typed text queued so far
    stageTaken: null,     // the stage's size in device pixels that the game last took
    placedAt: null,       // performance.now() when the canvas was last placed
    waiting: false,
    settled() { return this.waiting && queue.length === 0; },
  };
  window.kwirl = status;

  const queue = [];
  let wake = null;
  // The tab lock is held (or known to be refused) and the game's folder loaded.
  let begun = false;

  function push(event) {
    // A resize, or the page's focus coming and going, is no input of the player's.
    if (event.type !== 'resize' && event.type !== 'focus') {
      status.inputs += 1;
      dismissMessages();
    }
    queue.push(event);
    status.lastEventAt = performance.now();
    status.waiting = false;
    if (wake) wake();
  }

  // The lock keys as the browser tells them: bit 1 NumLock, bit 2 CapsLock;
  // -1 unknown. The game takes them from the first event that tells them
  // and never again, so only that event asks the browser (each ask costs a
  // key some microseconds).
  let locksTold = false;
  function lockBits(event) {
    if (locksTold || typeof event.getModifierState !== 'function') return -1;
    locksTold = true;
    return (event.getModifierState('NumLock') ? 1 : 0) | (event.getModifierState('CapsLock') ? 2 : 0);
  }

  // --- Notices: one line under the picture; the messages in the middle ---
  // Added (behaviour 48): the messages a player must not miss (the game open
  // in another tab, a failure to load or run, why progress is not kept) stand
  // large in the middle of the page; the one about storage goes to the line
  // under the picture at the first key, click or tap, as do all the others.
  const notices = new Map();
  const centred = new Set(['tab', 'failed', 'stopped', 'storage']);
  const dismissed = new Set();
  function showNotices() {
    const middle = [];
    const line = [];
    // (No destructuring here: Emscripten's JavaScript optimizer drops it.)
    notices.forEach((text, kind) => (centred.has(kind) && !dismissed.has(kind) ? middle : line).push(text));
    messageBox.textContent = middle.join(' ');
    messageBox.hidden = middle.length === 0;
    noticeLine.textContent = line.join(' ');
    noticeLine.hidden = line.length === 0;
  }
  function notice(kind, text) {
    if (text) {
      if (notices.get(kind) !== text) dismissed.delete(kind);
      notices.set(kind, text);
    } else {
      notices.delete(kind);
      dismissed.delete(kind);
    }
    showNotices();
  }
  // The player has seen the messages that the game plays on behind.
  function dismissMessages() {
    if (messageBox.hidden || !notices.has('storage') || dismissed.has('storage')) return;
    dismissed.add('storage');
    showNotices();
  }

  // A click or a tap on the message itself puts it away too.
  messageBox.addEventListener('pointerdown', dismissMessages);

  function fail(text) {
    status.state = 'failed';
    notice('failed', text);
    painted();
  }

  // --- What waits until the first picture is painted ---
  // The page's controls show their names once the title's first frame is on
  // the screen (or the page failed): the first layout of text (the fonts
  // found and shaped) costs that frame a few milliseconds otherwise.
  const afterPaint = [];
  let paintedYet = false;
  function painted() {
    if (paintedYet) return;
    paintedYet = true;
    for (const run of afterPaint.splice(0)) run();
  }
  function afterFirstPaint(run) {
    if (paintedYet) run();
    else afterPaint.push(run);
  }

  // --- Keys ---
  // A key without Ctrl, Alt or Meta is the game's and does nothing else in
  // the browser; with one of them, and F5, F11 and F12, it stays the browser's.
  const browserKeys = new Set(['F5', 'F11', 'F12']);
  // Queues the key for the game when it is the game's; true when it was.
  function gameKey(event) {
    // On-screen keyboards send this; their text comes as input on the typing field.
    if (event.key === 'Unidentified' || event.key === 'Process' || event.isComposing) return false;
    // Added (behaviour 28): a character typed with AltGr (Ctrl+Alt on some systems) is the game's too.
    const typesWithAltGraph = () => typeof event.getModifierState === 'function' &&
      event.getModifierState('AltGraph') && [...event.key].length === 1;
    if ((event.ctrlKey || event.altKey || event.metaKey) && !typesWithAltGraph()) return false;
    if (browserKeys.has(event.code) || browserKeys.has(event.key)) return false;
    // Added (behaviour 89): Tab and Shift+Tab go between the game and the
    // page's controls, as on any page (the game does nothing with Tab), and a
    // key on a control is the control's.
    // Added (behaviour 113): but with the aids on the play screen Tab on the
    // game is the game's, its next or previous clue, and F2 leads to the controls.
    if (event.key === 'Tab') {
      if (!gameTakesTab() || event.target !== canvas) return false;
      notice('keys', 'With the aids, Tab and Shift+Tab go through the clues; F2 goes to the page\'s buttons and back.');
    }
    const target = event.target;
    if (target !== canvas && target instanceof Element && target !== typing && target.closest('button, input, select, a'))
      return false;
    event.preventDefault();
    push({ type: 'key', code: event.code, key: event.key, shift: event.shiftKey, repeat: event.repeat,
           locks: lockBits(event) });
    return true;
  }
  // After the controls' own keys (they keep theirs from the game).
  window.addEventListener('keydown', gameKey);

  // F2 goes from the game to the page's first control, and from anywhere
  // else back to the game: the way out when Tab is the game's. Taken before
  // the controls' own keys. A key on the game's canvas, where nothing else
  // listens, is taken here at once: one call of the page's script a key.
  window.addEventListener('keydown', (event) => {
    if (event.key !== 'F2' || event.ctrlKey || event.altKey || event.metaKey) {
      if (event.target === canvas && gameKey(event)) event.stopPropagation();
      return;
    }
    event.preventDefault();
    event.stopPropagation();
    const here = document.activeElement;
    const first = document.querySelector('#open-bar button');
    if ((here === canvas || here === document.body || here === typing || !here) && first)
      first.focus();
    else
      canvas.focus({ preventScroll: true });
    notice('keys', '');
  }, true);

  // --- The keys the game takes now, as it tells them (pageKeysShown) ---
  // Bits: 1 the aids on, 2 rebus squares, 4 the solution known, 8 the play
  // screen takes keys, 16 a rebus entry open.
  let gameKeys = 0;
  const gameTakesTab = () => (gameKeys & 1) !== 0 && (gameKeys & 8) !== 0;
  const keysWhen = {
    aids: (keys) => (keys & 9) === 9,
    check: (keys) => (keys & 13) === 13,
    rebus: (keys) => (keys & 10) === 10,
    entry: (keys) => (keys & 16) !== 0,
  };
  function keysShown(keys) {
    gameKeys = keys;
    // Added (behaviour 112): the aids' keys while the aids are on, the rebus
    // entry's keys in a crossword with rebus squares.
    for (const button of touchRow.querySelectorAll('button[data-when]'))
      button.hidden = !button.dataset.when.split(' ').some((when) => keysWhen[when](keys));
    touchRow.classList.toggle('aids', keysWhen.aids(keys));
    touchRow.querySelector('button[data-code="Escape"]')
      .setAttribute('aria-label', (keys & 16) !== 0 ? 'Leave the square as it was' : 'Quit');
    if (!gameTakesTab()) notice('keys', '');
  }

  // --- Clicks and taps on the picture; the touch keyboard ---
  const coarse = window.matchMedia('(pointer: coarse)');
  for (const view of canvases) {
    view.addEventListener('click', (event) => {
      const box = stage.getBoundingClientRect();
      const ratio = window.devicePixelRatio || 1;
      push({ type: 'click', x: Math.floor((event.clientX - box.left) * ratio),
             y: Math.floor((event.clientY - box.top) * ratio), locks: lockBits(event) });
      // A tap brings up the on-screen keyboard for the letters, unless the page shows its own.
      if (coarse.matches && letterRows.hidden) typing.focus({ preventScroll: true });
    });
  }
  // Added (behaviour 53): every character of an input event is typed, in
  // order, once: while a word is composed ("h", "ha", "ham") only what the
  // field gained since the last event is new.
  let composed = '';
  typing.addEventListener('input', (event) => {
    const text = typing.value;
    let same = 0;
    while (same < composed.length && same < text.length && composed[same] === text[same]) ++same;
    const added = text.slice(same);
    if (event.isComposing) {
      composed = text;
    } else {
      composed = '';
      typing.value = '';
    }
    if (added) push({ type: 'typed', text: added });
  });
  typing.addEventListener('compositionend', () => {
    // The input event of the word's end follows; it adds nothing new.
    queueMicrotask(() => { if (!composed) typing.value = ''; });
  });

  // Added (behaviour 29): the touch row, the keys without a character and
  // those an on-screen keyboard may not have.
  for (const button of touchRow.querySelectorAll('button')) {
    // The button takes no focus, so the on-screen keyboard stays.
    button.addEventListener('pointerdown', (event) => event.preventDefault());
    button.addEventListener('mousedown', (event) => event.preventDefault());
    button.addEventListener('click', (event) => {
      event.preventDefault();
      // The system's keyboard comes up (or goes), for the digits and signs of rebus squares.
      if ('systemKeyboard' in button.dataset) {
        if (document.activeElement === typing) canvas.focus({ preventScroll: true });
        else typing.focus({ preventScroll: true });
        return;
      }
      push({ type: 'key', code: button.dataset.code, key: button.dataset.key, shift: 'shift' in button.dataset,
             repeat: false, locks: -1 });
    });
  }
  // Added (behaviour 108): upright on a touch screen the page has letter keys
  // of its own, in the rows of a phone's keyboard above the touch row, so
  // that the system's keyboard need not come up to play.
  const letterRows = document.getElementById('letters');
  for (const row of ['QWERTYUIOP', 'ASDFGHJKL', 'ZXCVBNM']) {
    const line = document.createElement('div');
    for (const letter of row) {
      const key = document.createElement('button');
      key.type = 'button';
      key.textContent = letter;
      key.dataset.code = `Key${letter}`;
      key.dataset.key = letter.toLowerCase();
      key.setAttribute('aria-label', letter);
      line.append(key);
    }
    letterRows.append(line);
  }
  for (const key of letterRows.querySelectorAll('button')) {
    key.addEventListener('pointerdown', (event) => event.preventDefault());
    key.addEventListener('mousedown', (event) => event.preventDefault());
    key.addEventListener('click', (event) => {
      event.preventDefault();
      push({ type: 'key', code: key.dataset.code, key: key.dataset.key, shift: false, repeat: false, locks: -1 });
    });
  }
  const upright = window.matchMedia('(orientation: portrait)');
  function showTouchRow() {
    touchRow.hidden = !coarse.matches;
    // While the system's keyboard is up, it takes the place of the page's letters.
    letterRows.hidden = !(coarse.matches && upright.matches) || document.activeElement === typing;
  }
  coarse.addEventListener('change', showTouchRow);
  upright.addEventListener('change', showTouchRow);
  typing.addEventListener('focus', showTouchRow);
  typing.addEventListener('blur', showTouchRow);
  showTouchRow();

  // --- The stage's size, in device pixels ---
  // Added (behaviour 51): the picture is placed again at once when the browser's zoom changes.
  // A change of the density of device pixels (the browser's zoom, a window
  // moved to another screen) changes where the canvases stand on the page at
  // once, and the stage's size in device pixels with it.
  let density = null;
  function watchDensity() {
    if (density) density.removeEventListener('change', densityChanged);
    density = window.matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`);
    density.addEventListener('change', densityChanged);
  }
  function densityChanged() {
    watchDensity();
    placeViews();
    stageSize();
  }
  watchDensity();

  function currentStage() {
    const ratio = window.devicePixelRatio || 1;
    return { width: Math.round(stage.clientWidth * ratio), height: Math.round(stage.clientHeight * ratio), ratio,
             touch: coarse.matches };
  }
  function stageSize() {
    const size = currentStage();
    push({ type: 'resize', width: size.width, height: size.height, ratio: size.ratio, touch: size.touch });
  }
  new ResizeObserver(stageSize).observe(stage);
  window.addEventListener('resize', stageSize);
  stageSize();

  window.addEventListener('load', () => { window.focus(); canvas.focus({ preventScroll: true }); });
  canvas.focus({ preventScroll: true });

  // The aids' clock stands still while the page has no focus or is hidden.
  window.addEventListener('blur', () => push({ type: 'focus', on: false }));
  window.addEventListener('focus', () => push({ type: 'focus', on: true }));
  document.addEventListener('visibilitychange', () => push({ type: 'focus', on: !document.hidden }));

  // --- Where the canvases stand: in device pixels, as the game placed them ---
  const views = [];
  let viewsChanged = true;
  // The picture's image over the module's memory (see drawFrame).
  let image = null;
  function placeViews() {
    const ratio = window.devicePixelRatio || 1;
    views.forEach((v, i) => {
      const style = canvases[i].style;
      style.left = (v.x / ratio) + 'px';
      style.top = (v.y / ratio) + 'px';
      style.width = (v.width / ratio) + 'px';
      style.height = (v.height / ratio) + 'px';
    });
  }

  // The keys pressed while the title stood before this script ran (shell.html).
  if (window.kwirlTitle) {
    window.kwirlTitle.stop();
    for (const event of window.kwirlTitle.keys) gameKey(event);
  }

  // A key into the game: its two strings on the module's stack, as ccall
  // would put them, without ccall's general way (a key's few microseconds).
  function keyIn(event) {
    const top = stackSave();
    try {
      const text = (string) => {
        const size = lengthBytesUTF8(string) + 1;
        const at = stackAlloc(size);
        stringToUTF8(string, at, size);
        return at;
      };
      Module._kwirl_key(text(event.code), text(event.key), event.shift ? 1 : 0, event.repeat ? 1 : 0, event.locks);
    } finally {
      stackRestore(top);
    }
  }

  // --- What the game calls ---
  return {
    notice,
    fail,
    keysShown,
    afterFirstPaint,
    stageSize: currentStage,
    begin() { begun = true; },
    // Queues an event from another part of the page (open.js).
    queueEvent: push,

    takeEvents() {
      while (queue.length > 0) {
        const event = queue.shift();
        switch (event.type) {
        case 'key':
          keyIn(event);
          break;
        case 'typed': Module.ccall('kwirl_typed', null, ['string'], [event.text]); break;
        case 'click': Module._kwirl_click(event.x, event.y, event.locks); break;
        case 'resize':
          Module._kwirl_resize(event.width, event.height, event.ratio, event.touch ? 1 : 0);
          status.stageTaken = { width: event.width, height: event.height };
          break;
        case 'open': kwirlOpen.deliver(event); break;
        case 'aids': Module._kwirl_aids(); break;
        case 'focus': Module._kwirl_focus(event.on ? 1 : 0); break;
        case 'shelf': case 'choose': case 'remove': kwirlShelf.deliver(event); break;
        }
      }
    },

    waitForEvent(timeoutMs) {
      if (queue.length > 0) return Promise.resolve();
      status.waiting = true;
      return new Promise((resolve) => {
        let over = false;
        // A key leaves the poll's timer to run out (clearing it costs the key
        // some microseconds); it does nothing then.
        const done = () => {
          if (over) return;
          over = true;
          wake = null;
          status.waiting = false;
          resolve();
        };
        if (timeoutMs >= 0) setTimeout(done, timeoutMs);
        wake = done;
      });
    },

    showViews(count) {
      views.length = count;
      viewsChanged = true;
      canvases.forEach((view, i) => { view.hidden = i >= count; });
    },

    placeView(index, cropX, cropY, cropWidth, cropHeight, scale, x, y, width, height) {
      const view = canvases[index];
      view.width = cropWidth * scale;
      view.height = cropHeight * scale;
      // (Sizing a canvas sets its context's state back.)
      contexts[index].imageSmoothingEnabled = false;
      views[index] = { cropX, cropY, cropWidth, cropHeight, scale, x, y, width, height };
      viewsChanged = true;
      placeViews();
      status.placedAt = performance.now();
    },

    // Rows top to bottom of the width x height RGBA picture at `pointer` in
    // the module's memory changed: only they are put and copied. The image
    // over that memory is made again only when the memory grew or the
    // picture moved; the status's views only when they changed.
    drawFrame(memory, pointer, width, height, top, bottom) {
      if (picture.width !== width || picture.height !== height) {
        picture.width = width;
        picture.height = height;
        top = 0;
        bottom = height;
        viewsChanged = true;
      }
      if (!image || image.memory !== memory || image.pointer !== pointer || image.data.width !== width ||
          image.data.height !== height) {
        image = { memory, pointer, data: new ImageData(new Uint8ClampedArray(memory, pointer, width * height * 4),
                                                       width, height) };
      }
      pictureContext.putImageData(image.data, 0, 0, 0, top, width, bottom - top);
      for (let i = 0; i < views.length; ++i) {
        const v = views[i];
        const from = Math.max(top, v.cropY);
        const to = Math.min(bottom, v.cropY + v.cropHeight);
        if (from >= to) continue;
        contexts[i].drawImage(picture, v.cropX, from, v.cropWidth, to - from, 0, (from - v.cropY) * v.scale,
                              v.cropWidth * v.scale, (to - from) * v.scale);
      }
      status.band = { top, bottom };
      if (viewsChanged) {
        viewsChanged = false;
        status.screen = { width, height, scale: views[0].scale };
        status.views = views.map((v, i) => ({ id: canvases[i].id, x: v.cropX, y: v.cropY, width: v.cropWidth,
                                              height: v.cropHeight, scale: v.scale }));
      }
      const now = performance.now();
      if (status.frames === 0) {
        status.firstFrameAt = now;
        // The animation frame that paints it, then a task after that frame.
        requestAnimationFrame(() => setTimeout(painted));
      }
      // The title may be shown before the tab lock and the storage are ready; the game plays once they are.
      if (begun && status.state === 'loading') status.state = 'playing';
      status.frames += 1;
      status.lastFrameAt = now;
    },

    // Added (behaviour 27): one game per browser; the first tab holds the lock while it is open.
    // Resolves '' once this tab holds the lock (at once in the only tab,
    // else when the other tab with the game closes) or when the browser has
    // no Web Locks; 'refused' when the browser refuses the lock (as it does
    // where site data is blocked), 'silent' when it does not answer within
    // timeoutMs: the browser then keeps nothing for the page either, and the
    // game plays without the lock.
    holdTab(timeoutMs) {
      if (!navigator.locks || typeof navigator.locks.request !== 'function') return Promise.resolve('');
      const holdForever = () => new Promise(() => {});
      return new Promise((resolve) => {
        let answered = false;
        const answer = (refusal) => {
          if (answered) return;
          answered = true;
          clearTimeout(timer);
          resolve(refusal);
        };
        const timer = setTimeout(() => answer('silent'), timeoutMs);
        const refused = () => {
          notice('tab', '');
          status.state = 'loading';
          answer('refused');
        };
        try {
          navigator.locks.request('kwirl-game', { ifAvailable: true }, (lock) => {
            if (answered) return undefined;  // too late: the game plays without it
            if (lock) {
              answer('');
              return holdForever();
            }
            // Waiting for the other tab is no failure of the browser.
            clearTimeout(timer);
            status.state = 'blocked';
            notice('tab', 'The game is open in another tab.');
            // When that tab closes, this one plays.
            navigator.locks.request('kwirl-game', () => {
              notice('tab', '');
              status.state = 'loading';
              answer('');
              return holdForever();
            }).catch(refused);
            return undefined;
          }).catch(refused);
        } catch (error) {
          refused();
        }
      });
    },
  };
})();

Module.print = (text) => console.log(text);
Module.printErr = (text) => console.warn(text);
Module.onAbort = (what) => {
  if (kwirl.frames === 0) kwirlPage.fail('The game could not be loaded: ' + what);
  else kwirlPage.fail('The game stopped: ' + what);
};
