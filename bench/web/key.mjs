// The page's key beside its floor (a figure, not a check): each key of the
// game, letters and moves, then the same key in a floor page that on each
// keydown puts the band of rows the game drew for it (the game's status
// names it) into a 640x480 canvas and copies that band to a canvas enlarged
// by the game's own whole factor, as the game's page does; the two in turn.
//
// Timed from the browser's own trace (Chromium's trace events through the
// DevTools protocol, in microseconds): from the start of the keydown's
// dispatch in the page to a user-timing mark put when the frame is drawn
// (the game's frame count grows at the end of its drawing; the floor marks
// the end of its handler), and the whole dispatch (the game's work until it
// waits for the next key, the narration among it). The page's own clock
// (performance.now) counts only 0.1 ms in a page that is not cross-origin
// isolated, a few ticks a key.
//
// Run alone: tests/web/run.sh PAGE KWIRL bench/web/key.mjs [--keys=N] [--rounds=N]
// (make bench-web runs it as one of its figures).
import { pathToFileURL } from 'node:url';

import { launchBrowser, openGame, settle, typeScript } from '../../tests/web/lib.mjs';

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};
const mean = (values) => values.reduce((a, b) => a + b, 0) / values.length;
const fixed = (value, digits = 3) => value.toFixed(digits);
const nextFrames = (page) =>
  page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));

// A page that does only what a key's band needs: the band put into the
// picture, and copied to a view canvas of the game's whole factor.
const floorPage = (scale) => `<!doctype html><html><body style="margin:0;background:#000">
<canvas id="view" width="${640 * scale}" height="${480 * scale}"></canvas><script>
const picture = document.createElement('canvas');
picture.width = 640; picture.height = 480;
const pictureContext = picture.getContext('2d', { alpha: false });
const view = document.getElementById('view').getContext('2d', { alpha: false });
view.imageSmoothingEnabled = false;
const rgba = new Uint8ClampedArray(640 * 480 * 4);
for (let i = 0; i < rgba.length; i += 4) { rgba[i] = (i >> 4) & 255; rgba[i + 3] = 255; }
const image = new ImageData(rgba, 640, 480);
window.band = { top: 0, bottom: 480 };
addEventListener('keydown', (event) => {
  const { top, bottom } = window.band;
  for (let i = top * 640 * 4; i < bottom * 640 * 4; i += 4) rgba[i + 1] ^= 0x55;
  pictureContext.putImageData(image, 0, 0, 0, top, 640, bottom - top);
  view.drawImage(picture, 0, top, 640, bottom - top, 0, top * ${scale}, 640 * ${scale}, (bottom - top) * ${scale});
  performance.mark('floor-drawn');
}, true);
</script></body></html>`;

// Each keydown of the trace with the first mark of the given name in the
// same thread during its dispatch: [{ drawn, fromDispatch, dispatch }] in
// milliseconds: from the event's time stamp (the browser's Event Timing
// entry, unclamped in the trace) to the mark, from the dispatch's start to
// the mark, and the whole dispatch.
function keysOfTrace(events, markName) {
  const marks = events.filter((e) => e.name === markName);
  if (marks.length === 0) return [];
  const { pid, tid } = marks[0];
  const keydown = (e) => e.pid === pid && e.args && e.args.data && e.args.data.type === 'keydown';
  const dispatches = events.filter((e) => e.name === 'EventDispatch' && e.tid === tid && keydown(e));
  const timings = events.filter((e) => e.name === 'EventTiming' && e.ph === 'b' && keydown(e));
  return dispatches.map((d) => {
    const mark = marks.find((m) => m.tid === tid && m.ts >= d.ts && m.ts <= d.ts + d.dur);
    // The entry of this key (the browser writes it once the key's frame is shown).
    const timing = timings.filter((e) => e.ts <= d.ts && d.ts - e.ts < 20000).at(-1);
    if (!mark || !timing) return null;
    return { drawn: (mark.ts - timing.ts) / 1000, fromDispatch: (mark.ts - d.ts) / 1000, dispatch: d.dur / 1000 };
  }).filter((k) => k !== null);
}

// Measures `keys` keys on the game's page (past the title, on the play
// screen) beside the floor, and returns the figures.
export async function keyBesideFloor(browser, page, keys) {
  const floorContext = await browser.createBrowserContext();
  try {
    const floor = await floorContext.newPage();
    await floor.setViewport({ width: 1280, height: 960 });
    const scale = await page.evaluate(() => window.kwirl.screen.scale);
    await floor.setContent(floorPage(scale));
    // The game's frame drawn: its frame count grows at the end of its drawing.
    // The browser writes a key's Event Timing entry (its time stamp) into the
    // trace only while someone takes the entries: without an observer it
    // stops after some thirty keys, when its buffer is full.
    for (const tab of [page, floor])
      await tab.evaluate(() => new PerformanceObserver(() => {}).observe({ type: 'event', durationThreshold: 16 }));
    await page.evaluate(() => {
      if (window.kwirlMarked) return;
      window.kwirlMarked = true;
      let frames = window.kwirl.frames;
      Object.defineProperty(window.kwirl, 'frames', {
        get() { return frames; },
        set(value) {
          frames = value;
          performance.mark('kwirl-drawn');
        },
      });
    });
    // Letters and moves round a square of the grid, so that the cursor stays
    // in it however many keys; a key that draws nothing is not given to the floor.
    const sequence = ['KeyA', 'ArrowRight', 'KeyB', 'ArrowDown', 'KeyC', 'ArrowLeft', 'KeyD', 'ArrowUp'];
    const bandRows = [];
    const traced = [];
    await page.tracing.start({ categories: ['devtools.timeline', 'blink.user_timing'] });
    try {
      for (let i = 0; i < keys; ++i) {
        const key = sequence[i % sequence.length];
        const framesBefore = await page.evaluate(() => window.kwirl.frames);
        await page.keyboard.press(key);
        await settle(page);
        await nextFrames(page);
        const { band, frames } = await page.evaluate(() => ({ band: window.kwirl.band, frames: window.kwirl.frames }));
        if (frames === framesBefore) continue;
        bandRows.push(band.bottom - band.top);
        await floor.evaluate((b) => { window.band = b; }, band);
        await floor.keyboard.press(key);
        await nextFrames(floor);
      }
    } finally {
      traced.push(...JSON.parse(new TextDecoder().decode(await page.tracing.stop())).traceEvents);
    }
    return {
      game: keysOfTrace(traced, 'kwirl-drawn'),
      floor: keysOfTrace(traced, 'floor-drawn'),
      rows: mean(bandRows),
    };
  } finally {
    await floorContext.close();
  }
}

// The figures, one line each.
export function describeKeys(figures) {
  const { game, floor, rows } = figures;
  const spread = (keys, name) => {
    const values = keys.map((k) => k[name]);
    return `${fixed(median(values))} ms (min ${fixed(Math.min(...values))}, max ${fixed(Math.max(...values))})`;
  };
  const ratio = (name) => (median(game.map((k) => k[name])) / median(floor.map((k) => k[name]))).toFixed(2);
  return [
    `key to drawn frame, letters and moves: median ${spread(game, 'drawn')}, floor page putting the same bands ` +
      `(${rows.toFixed(1)} rows a key on average) ${spread(floor, 'drawn')}, ratio ${ratio('drawn')} ` +
      `(${game.length} keys, ${floor.length} of the floor; browser trace, from the event's time stamp)`,
    `  from the dispatch's start to the drawn frame: ${spread(game, 'fromDispatch')} against ` +
      `${spread(floor, 'fromDispatch')}, ratio ${ratio('fromDispatch')}; the whole dispatch ${spread(game, 'dispatch')} ` +
      `against ${spread(floor, 'dispatch')}`,
  ].join('\n');
}

// One round on a page of its own (no other listener stands in its keys'
// way), past the title: the figures as describeKeys prints them.
export async function keyBesideFloorOnItsOwnPage(browser, keys) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.setViewport({ width: 1280, height: 960 });
    await openGame(page);
    await typeScript(page, ' ');
    return describeKeys(await keyBesideFloor(browser, page, keys));
  } finally {
    await context.close();
  }
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const option = (name, fallback) => {
    const arg = process.argv.find((a) => a.startsWith(`--${name}=`));
    return arg ? Number(arg.slice(name.length + 3)) : fallback;
  };
  const keys = option('keys', 40);
  const rounds = option('rounds', 1);
  const browser = await launchBrowser();
  try {
    for (let round = 0; round < rounds; ++round) console.log(await keyBesideFloorOnItsOwnPage(browser, keys));
  } finally {
    await browser.close();
  }
}
