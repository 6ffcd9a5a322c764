// Measurements of the web page in headless Chromium (figures, not checks):
//   page size            the one file's bytes (goal: under 300 KB)
//   first frame          navigation start to the title screen's first drawn
//                        frame (goal: under 300 ms)
//   idle main thread     main-thread busy time over 10 s while the key loop
//                        polls with no key, and at the title's waiting read
//                        (goal: under 1 %)
//   key to frame         a key event to the drawing of its effect, and to the
//                        start of the browser frame that shows it (goal:
//                        within one 60 Hz frame, 16.7 ms)
// Run: make bench-web (or tests/web/run.sh PAGE KWIRL bench/web/bench.mjs [--quick]).
import { statSync } from 'node:fs';

import { launchBrowser, openGame, pagePath, pageUrl, settle, typeScript } from '../../tests/web/lib.mjs';

const quick = process.argv.includes('--quick');
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};
const fixed = (value, digits = 1) => value.toFixed(digits);

const browser = await launchBrowser();
try {
  console.log(`page size: ${statSync(pagePath).size} bytes (${fixed(statSync(pagePath).size / 1024)} KiB), one file`);

  // First frame: a fresh browser context each time, so nothing is cached.
  const firstFrames = [];
  for (let run = 0; run < (quick ? 3 : 10); ++run) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport({ width: 1280, height: 960 });
    await page.goto(pageUrl, { waitUntil: 'load' });
    await page.waitForFunction(() => window.kwirl && window.kwirl.firstFrameAt !== null, { polling: 5 });
    firstFrames.push(await page.evaluate(() => window.kwirl.firstFrameAt));
    await context.close();
  }
  console.log(`first frame after navigation start: median ${fixed(median(firstFrames))} ms, ` +
    `min ${fixed(Math.min(...firstFrames))}, max ${fixed(Math.max(...firstFrames))} (${firstFrames.length} loads)`);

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
  await page.evaluate(() => {
    window.kwirlLatency = [];
    window.addEventListener('keydown', (event) => {
      const framesBefore = window.kwirl.frames;
      const pressed = event.timeStamp;
      const watch = () => {
        if (window.kwirl.frames === framesBefore) {
          requestAnimationFrame(watch);
          return;
        }
        window.kwirlLatency.push({ drawn: window.kwirl.lastFrameAt - pressed, shown: performance.now() - pressed });
      };
      requestAnimationFrame(watch);
    }, true);
  });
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
  await context.close();
} finally {
  await browser.close();
}
