// Measurements of the web page in headless Chromium (figures, not checks):
//   page size            the one file's bytes (goal: under 300 KB)
//   first painted frame  navigation start to the browser frame that paints
//                        the title, beside the toolchain's floor (an empty
//                        program with the page's settings, packed the same
//                        way, that paints one picture), at normal speed and
//                        with the CPU slowed 4x (goal: at most 1.15x the
//                        floor at both); and the frame that paints the
//                        program's own first picture (the title the page's
//                        shell paints first is no part of the program)
//   idle main thread     main-thread busy time over 10 s while the key loop
//                        polls with no key, and at the title's waiting read
//                        (goal: under 1 %)
//   key to frame         a key event to the drawing of its effect, and to the
//                        start of the browser frame that shows it (goal:
//                        within one 60 Hz frame, 16.7 ms)
//   key beside its floor a key event to the drawing of its effect, letters
//                        and moves taking turns with a floor page that puts
//                        the same band of rows of a picture and copies it to
//                        a canvas of the same scale, timed from the
//                        browser's trace (key.mjs; goal: at most 1.5x)
//   keys with much kept  40 keys, each until the page has stored its folder,
//                        with six crossword files of 1 MiB kept in the
//                        page's storage, beside the same with none kept, in
//                        turn in the same run (goal: at most 1.2x)
// Run: make bench-web (or tests/web/run.sh PAGE KWIRL bench/web/bench.mjs [--quick]).
import { existsSync, statSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

import { launchBrowser, openGame, pagePath, pageUrl, settle, typeScript } from '../../tests/web/lib.mjs';
import { keyBesideFloorOnItsOwnPage } from './key.mjs';

const quick = process.argv.includes('--quick');
// --start: the page's size and its start only; --also=PAGE (any number):
// other pages (an earlier build) measured in turn with the two.
const startOnly = process.argv.includes('--start');
const otherPages = process.argv.filter((arg) => arg.startsWith('--also=')).map((arg) => resolve(arg.slice(7)));
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};
const fixed = (value, digits = 1) => value.toFixed(digits);

// From now on, for each key on the page, the time from its event to the
// frame the game drew for it and to the browser frame that paints it, in
// the page's clock (window.kwirlLatency, emptied at each call).
async function recordKeyFrames(page) {
  await page.evaluate(() => {
    window.kwirlLatency = [];
    if (window.kwirlLatencyWatched) return;
    window.kwirlLatencyWatched = true;
    // The first frame drawn after the key's time stamp: the page may draw
    // it before this listener runs (the game takes a key on its canvas in
    // the page's first listener).
    window.addEventListener('keydown', (event) => {
      const pressed = event.timeStamp;
      const watch = () => {
        if (window.kwirl.lastFrameAt === null || window.kwirl.lastFrameAt < pressed) {
          requestAnimationFrame(watch);
          return;
        }
        window.kwirlLatency.push({ drawn: window.kwirl.lastFrameAt - pressed, shown: performance.now() - pressed });
      };
      requestAnimationFrame(watch);
    }, true);
  });
}

const browser = await launchBrowser();
try {
  console.log(`page size: ${statSync(pagePath).size} bytes (${fixed(statSync(pagePath).size / 1024)} KiB), one file`);

  // First painted frame: navigation start to the animation frame after the
  // first picture was drawn into a canvas (the browser frame that paints
  // it), for the game's title and for the toolchain's floor: a program that
  // only puts one 640x480 picture into the canvas, built with the page's
  // own compile and link settings and packed into the page's shell the same
  // way (bench/web/floor.cpp, made by make web beside the page); a fresh
  // browser context for each load, the two pages in turn, at normal speed
  // and with the CPU slowed 4 times.
  const floorPath = join(dirname(pagePath), 'kwirl-floor.html');
  if (!existsSync(floorPath)) throw new Error(`${floorPath} is missing: make web makes it beside the page`);
  const floorUrl = pathToFileURL(floorPath).href;
  console.log(`floor page size: ${statSync(floorPath).size} bytes`);
  const paintedAfterNavigation = async (url, cpuSlowdown) => {
    const context = await browser.createBrowserContext();
    try {
      const page = await context.newPage();
      await page.setViewport({ width: 1280, height: 960 });
      const cdp = await page.createCDPSession();
      await cdp.send('Emulation.setCPUThrottlingRate', { rate: cpuSlowdown });
      await page.evaluateOnNewDocument(() => {
        window.firstPaintedAt = null;
        window.programPaintedAt = null;
        let asked = false;
        let programAsked = false;
        for (const name of ['putImageData', 'drawImage']) {
          const draw = CanvasRenderingContext2D.prototype[name];
          CanvasRenderingContext2D.prototype[name] = function drawn(...args) {
            if (this.canvas.isConnected) {
              if (!asked) requestAnimationFrame(() => { window.firstPaintedAt = performance.now(); });
              asked = true;
              // The title the page's shell paints before the program runs
              // (shell.html) is not the program's.
              const shell = window.kwirlTitle && !window.kwirlTitle.drawn;
              if (!shell && !programAsked) requestAnimationFrame(() => { window.programPaintedAt = performance.now(); });
              programAsked = programAsked || !shell;
            }
            return draw.apply(this, args);
          };
        }
      });
      await page.goto(url, { waitUntil: 'load' });
      await page.waitForFunction(() => window.programPaintedAt !== null, { polling: 5 });
      return await page.evaluate(() => ({ title: window.firstPaintedAt, program: window.programPaintedAt }));
    } finally {
      await context.close();
    }
  };
  const loads = quick ? 3 : 12;
  for (const slowdown of [1, 4]) {
    const game = [];
    const floor = [];
    const others = otherPages.map(() => []);
    const program = [];
    for (let run = 0; run < loads; ++run) {
      floor.push((await paintedAfterNavigation(floorUrl, slowdown)).program);
      const painted = await paintedAfterNavigation(pageUrl, slowdown);
      game.push(painted.title);
      program.push(painted.program);
      for (const [i, other] of otherPages.entries())
        others[i].push((await paintedAfterNavigation(pathToFileURL(other).href, slowdown)).title);
    }
    const speed = slowdown === 1 ? 'normal speed' : `CPU slowed ${slowdown}x`;
    console.log(`first painted frame, ${speed}: title median ${fixed(median(game))} ms ` +
      `(min ${fixed(Math.min(...game))}, max ${fixed(Math.max(...game))}), floor page median ${fixed(median(floor))} ms, ` +
      `ratio ${fixed(median(game) / median(floor), 2)} (${loads} loads each)`);
    // The program's own first frame (the same as the title's without the
    // shell's picture), beside the toolchain's.
    console.log(`  the program's first painted frame: median ${fixed(median(program))} ms, ` +
      `ratio ${fixed(median(program) / median(floor), 2)}`);
    for (const [i, other] of otherPages.entries()) {
      console.log(`  ${other} (${statSync(other).size} bytes): median ${fixed(median(others[i]))} ms, ` +
        `ratio ${fixed(median(others[i]) / median(floor), 2)}`);
    }
  }

  if (startOnly) {
    await browser.close();
    process.exit(0);
  }

  // Idle main thread, from the renderer's own task accounting.
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 1280, height: 960 });
  await openGame(page);
  const cdp = await page.createCDPSession();
  await cdp.send('Performance.enable', { timeDomain: 'timeTicks' });
  const busyShare = async (seconds) => {
    const metric = async () => {
      const { metrics } = await cdp.send('Performance.getMetrics');
      const get = (name) => metrics.find((m) => m.name === name).value;
      return { task: get('TaskDuration'), at: get('Timestamp') };
    };
    const before = await metric();
    await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
    const after = await metric();
    return (after.task - before.task) / (after.at - before.at);
  };
  const idleSeconds = quick ? 3 : 10;
  const titleShare = await busyShare(idleSeconds);
  await typeScript(page, ' ');
  const loopShare = await busyShare(idleSeconds);
  console.log(`main thread busy while idle: key loop ${fixed(loopShare * 100, 2)} %, ` +
    `title ${fixed(titleShare * 100, 2)} % (over ${idleSeconds} s each)`);

  // Key to frame: the key's event time, the time its frame was drawn, and
  // the animation-frame callback of the browser frame that paints it, all in
  // the page's clock.
  await recordKeyFrames(page);
  const presses = quick ? 10 : 40;
  for (let i = 0; i < presses; ++i) {
    await page.keyboard.press(i % 2 === 0 ? 'ArrowRight' : 'ArrowLeft');
    await settle(page);
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  }
  const latency = await page.evaluate(() => window.kwirlLatency);
  const drawn = latency.map((l) => l.drawn);
  const shown = latency.map((l) => l.shown);
  console.log(`key to drawn frame: median ${fixed(median(drawn), 2)} ms, max ${fixed(Math.max(...drawn), 2)}; ` +
    `key to the browser frame showing it: median ${fixed(median(shown), 2)} ms, max ${fixed(Math.max(...shown), 2)} ` +
    `(${latency.length} arrow keys)`);

  // Key beside its floor (bench/web/key.mjs), on a page of its own: no
  // listener of the measurement above stands in its keys' way.
  await context.close();
  console.log(await keyBesideFloorOnItsOwnPage(browser, quick ? 40 : 120));

  // Keys with much kept: the time of 40 keys that change a letter, each
  // until its store is done, in a page that keeps six files of 1 MiB (as if
  // opened earlier) and in one that keeps none, the two in turn.
  const keysWithStores = async (kept) => {
    const keeping = await browser.createBrowserContext();
    try {
      const tab = await keeping.newPage();
      await tab.setViewport({ width: 1280, height: 960 });
      await openGame(tab);
      if (kept) {
        await tab.evaluate(() => new Promise((resolve, reject) => {
          const open = indexedDB.open('/kwirl');
          open.onerror = () => reject(open.error);
          open.onsuccess = () => {
            const transaction = open.result.transaction(['FILE_DATA'], 'readwrite');
            const files = transaction.objectStore('FILE_DATA');
            for (let n = 1; n <= 6; ++n) {
              files.put({ timestamp: new Date(), mode: 0o100644, contents: new Uint8Array(1 << 20).fill(32 + n) },
                        `/kwirl/puzzle-big${n}.ipuz`);
            }
            transaction.oncomplete = () => { open.result.close(); resolve(); };
          };
        }));
        await tab.reload({ waitUntil: 'load' });
        await openGame(tab, { url: tab.url() });
      }
      await typeScript(tab, ' ');
      await tab.waitForFunction(() => (window.kwirl.stores || 0) >= 1, { polling: 5 });
      const keys = quick ? 10 : 40;
      const started = performance.now();
      for (let i = 0; i < keys; ++i) {
        const stores = await tab.evaluate(() => window.kwirl.stores || 0);
        await tab.keyboard.press(i % 2 === 0 ? 'KeyA' : 'KeyB');
        await tab.waitForFunction((n) => window.kwirl.stores > n, { polling: 1 }, stores);
      }
      return performance.now() - started;
    } finally {
      await keeping.close();
    }
  };
  const rounds = quick ? 2 : 6;
  const none = [];
  const six = [];
  for (let round = 0; round < rounds; ++round) {
    none.push(await keysWithStores(false));
    six.push(await keysWithStores(true));
  }
  console.log(`${quick ? 10 : 40} keys, each until stored: six files of 1 MiB kept median ${fixed(median(six))} ms, ` +
    `none kept median ${fixed(median(none))} ms, ratio ${fixed(median(six) / median(none), 2)} (${rounds} runs each, ` +
    'goal at most 1.2)');
} finally {
  await browser.close();
}
