// The page around the game: the browser's events queued for the game, the
// canvas laid out in the stage, the one-line notices, the touch row, the tab
// lock and the storage calls. The game (web_main.cpp) takes the queued events
// whenever it reads a key, and waits on this page when it has none.
//
// window.kwirl tells how the page stands: state ("loading", "blocked" while
// another tab has the game, "playing", "failed"), settled() (the game waits
// for input with nothing queued), frames drawn and when the first was drawn.
var kwirlPage = (function () {
  'use strict';
  const stage = document.getElementById('stage');
  const canvas = document.getElementById('screen');
  const noticeLine = document.getElementById('notice');
  const touchRow = document.getElementById('touch');
  const typing = document.getElementById('typing');
  const context = canvas.getContext('2d', { alpha: false });
  const picture = document.createElement('canvas');
  const pictureContext = picture.getContext('2d', { alpha: false });

  const status = {
    state: 'loading',
    frames: 0,
    firstFrameAt: null,   // performance.now() when the first frame was drawn
    lastFrameAt: null,
    screen: null,         // the screen's size and the canvas's whole factor
    lastEventAt: null,    // performance.now() when the last input event was queued
    waiting: false,
    settled() { return this.waiting && queue.length === 0; },
  };
  window.kwirl = status;

  const queue = [];
  let wake = null;

  function push(event) {
    queue.push(event);
    status.lastEventAt = performance.now();
    status.waiting = false;
    if (wake) wake();
  }

  // The lock keys as the browser tells them: bit 1 NumLock, bit 2 CapsLock.
  function lockBits(event) {
    if (typeof event.getModifierState !== 'function') return -1;
    return (event.getModifierState('NumLock') ? 1 : 0) | (event.getModifierState('CapsLock') ? 2 : 0);
  }

  // --- Notices: one line under the picture ---
  const notices = new Map();
  function notice(kind, text) {
    if (text) notices.set(kind, text); else notices.delete(kind);
    noticeLine.textContent = [...notices.values()].join(' ');
    noticeLine.hidden = notices.size === 0;
  }

  function fail(text) {
    status.state = 'failed';
    notice('failed', text);
  }

  // --- Keys ---
  // A key without Ctrl, Alt or Meta is the game's and does nothing else in
  // the browser; with one of them, and F5, F11 and F12, it stays the browser's.
  const browserKeys = new Set(['F5', 'F11', 'F12']);
  window.addEventListener('keydown', (event) => {
    // On-screen keyboards send this; their text comes as input on the typing field.
    if (event.key === 'Unidentified' || event.key === 'Process' || event.isComposing) return;
    // Added (behaviour 28): a character typed with AltGr (Ctrl+Alt on some systems) is the game's too.
    const altGraph = typeof event.getModifierState === 'function' && event.getModifierState('AltGraph');
    const typesWithAltGraph = altGraph && [...event.key].length === 1;
    if ((event.ctrlKey || event.altKey || event.metaKey) && !typesWithAltGraph) return;
    if (browserKeys.has(event.code) || browserKeys.has(event.key)) return;
    event.preventDefault();
    push({ type: 'key', code: event.code, key: event.key, shift: event.shiftKey, repeat: event.repeat,
           locks: lockBits(event) });
  });

  // --- Clicks and taps on the picture; the touch keyboard ---
  const coarse = window.matchMedia('(pointer: coarse)');
  canvas.addEventListener('click', (event) => {
    const box = stage.getBoundingClientRect();
    const ratio = window.devicePixelRatio || 1;
    push({ type: 'click', x: Math.floor((event.clientX - box.left) * ratio),
           y: Math.floor((event.clientY - box.top) * ratio), locks: lockBits(event) });
    // A tap brings up the on-screen keyboard for the letters.
    if (coarse.matches) typing.focus({ preventScroll: true });
  });
  typing.addEventListener('input', () => {
    const text = typing.value;
    typing.value = '';
    if (text) push({ type: 'typed', text });
  });

  // Added (behaviour 29): the touch row, the keys without a character and
  // those an on-screen keyboard may not have.
  for (const button of touchRow.querySelectorAll('button')) {
    // The button takes no focus, so the on-screen keyboard stays.
    button.addEventListener('pointerdown', (event) => event.preventDefault());
    button.addEventListener('mousedown', (event) => event.preventDefault());
    button.addEventListener('click', (event) => {
      event.preventDefault();
      push({ type: 'key', code: button.dataset.code, key: button.dataset.key, shift: 'shift' in button.dataset,
             repeat: false, locks: -1 });
    });
  }
  function showTouchRow() { touchRow.hidden = !coarse.matches; }
  coarse.addEventListener('change', showTouchRow);
  showTouchRow();

  // --- The stage's size, in device pixels ---
  function stageSize() {
    const ratio = window.devicePixelRatio || 1;
    push({ type: 'resize', width: Math.round(stage.clientWidth * ratio),
           height: Math.round(stage.clientHeight * ratio) });
  }
  new ResizeObserver(stageSize).observe(stage);
  window.addEventListener('resize', stageSize);
  stageSize();

  window.addEventListener('load', () => { window.focus(); canvas.focus({ preventScroll: true }); });
  canvas.focus({ preventScroll: true });

  // --- What the game calls ---
  return {
    notice,
    fail,
    // Queues an event from another part of the page (open.js).
    queueEvent: push,

    takeEvents() {
      while (queue.length > 0) {
        const event = queue.shift();
        switch (event.type) {
        case 'key':
          Module.ccall('kwirl_key', null, ['string', 'string', 'number', 'number', 'number'],
                       [event.code, event.key, event.shift ? 1 : 0, event.repeat ? 1 : 0, event.locks]);
          break;
        case 'typed': Module.ccall('kwirl_typed', null, ['string'], [event.text]); break;
        case 'click': Module._kwirl_click(event.x, event.y, event.locks); break;
        case 'resize': Module._kwirl_resize(event.width, event.height); break;
        case 'open': kwirlOpen.deliver(event); break;
        }
      }
    },

    waitForEvent(timeoutMs) {
      if (queue.length > 0) return Promise.resolve();
      status.waiting = true;
      return new Promise((resolve) => {
        let timer = 0;
        const done = () => {
          clearTimeout(timer);
          wake = null;
          status.waiting = false;
          resolve();
        };
        if (timeoutMs >= 0) timer = setTimeout(done, timeoutMs);
        wake = done;
      });
    },

    placeCanvas(backWidth, backHeight, x, y, width, height) {
      const ratio = window.devicePixelRatio || 1;
      canvas.width = backWidth;
      canvas.height = backHeight;
      canvas.style.left = (x / ratio) + 'px';
      canvas.style.top = (y / ratio) + 'px';
      canvas.style.width = (width / ratio) + 'px';
      canvas.style.height = (height / ratio) + 'px';
    },

    drawFrame(rgba, width, height, scale) {
      if (picture.width !== width || picture.height !== height) {
        picture.width = width;
        picture.height = height;
      }
      pictureContext.putImageData(new ImageData(rgba, width, height), 0, 0);
      context.imageSmoothingEnabled = false;
      context.drawImage(picture, 0, 0, width * scale, height * scale);
      status.screen = { width, height, scale };
      const now = performance.now();
      if (status.frames === 0) {
        status.firstFrameAt = now;
        status.state = 'playing';
      }
      status.frames += 1;
      status.lastFrameAt = now;
    },

    // Added (behaviour 27): one game per browser; the first tab holds the lock while it is open.
    holdTab() {
      if (!navigator.locks) return Promise.resolve();
      const holdForever = () => new Promise(() => {});
      return new Promise((resolve) => {
        navigator.locks.request('kwirl-game', { ifAvailable: true }, (lock) => {
          if (lock) {
            resolve();
            return holdForever();
          }
          status.state = 'blocked';
          notice('tab', 'The game is open in another tab.');
          // When that tab closes, this one plays.
          navigator.locks.request('kwirl-game', () => {
            notice('tab', '');
            status.state = 'loading';
            resolve();
            return holdForever();
          });
          return undefined;
        });
      });
    },

    // The file system type of the game's folder: IndexedDB's, with a load or
    // a store that fails at once, throws or does not answer in time counted
    // as failed. A store that failed is not tried again in this tab, and
    // does not fail the file operation that asked for it (a save's fsync):
    // the save stays in memory, and the page says that progress will not be kept.
    storageWithTimeout(type, timeoutMs) {
      let storeRefused = false;
      const guarded = Object.assign(Object.create(type), {
        syncfs(mount, populate, callback) {
          if (!populate && storeRefused) {
            callback(null);
            return;
          }
          let finished = false;
          const finish = (error) => {
            if (finished) return;
            finished = true;
            clearTimeout(timer);
            if (error && !populate) storeRefused = true;
            callback(populate ? error : null);
          };
          const timer = setTimeout(() => finish(new Error('the browser\'s storage did not answer')), timeoutMs);
          try {
            type.syncfs(mount, populate, finish);
          } catch (error) {
            finish(error);
          }
        },
      });
      guarded.storeRefused = () => storeRefused;
      return guarded;
    },

    // Loads the game's folder from IndexedDB (populate) or stores it there;
    // false when that failed.
    syncStorage(fs, type, populate) {
      return new Promise((resolve) => {
        try {
          fs.syncfs(populate, (error) => resolve(!error && !type.storeRefused()));
        } catch (error) {
          resolve(false);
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
