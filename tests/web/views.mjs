// The page's canvases as the parts of the screen they show: each read back
// as colour numbers and compared with the same part of the headless
// runner's screen; where each part stands on the page.
import assert from 'node:assert/strict';

import { headlessColours, palette, screenDifference } from './lib.mjs';

// Each canvas shown, as colour numbers of its part of the screen (the backing
// store sampled in the middle of each screen pixel's block), with its part
// and its box on the page in CSS pixels.
export async function viewColours(page) {
  const views = await page.evaluate((colours) => window.kwirl.views.map((view) => {
    const canvas = document.getElementById(view.id);
    const k = view.scale;
    if (canvas.width !== view.width * k || canvas.height !== view.height * k)
      throw new Error(`${view.id}: backing store ${canvas.width}x${canvas.height} is not ${view.width}x${view.height} times ${k}`);
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const lookup = new Map(colours.map(([r, g, b], i) => [(r << 16) | (g << 8) | b, i]));
    const half = Math.floor(k / 2);
    let text = '';
    for (let y = 0; y < view.height; ++y) {
      for (let x = 0; x < view.width; ++x) {
        const at = ((y * k + half) * canvas.width + x * k + half) * 4;
        const index = data[at + 3] === 255 ? lookup.get((data[at] << 16) | (data[at + 1] << 8) | data[at + 2]) : undefined;
        text += index === undefined ? 'x' : index.toString(16);
      }
    }
    const box = canvas.getBoundingClientRect();
    return { ...view, box: { x: box.left, y: box.top, width: box.width, height: box.height }, numbers: text };
  }), palette);
  return views.map(({ numbers, ...view }) => ({
    ...view, colours: Array.from(numbers, (c) => (c === 'x' ? -1 : parseInt(c, 16))),
  }));
}

// The part (x, y, width, height) of a screen read as colour numbers.
export function cropOf(screen, { x, y, width, height }) {
  const colours = [];
  for (let row = y; row < y + height; ++row)
    colours.push(...screen.colours.slice(row * screen.width + x, row * screen.width + x + width));
  return { width, height, colours };
}

// Each canvas shows its part of what the headless runner shows after the
// key script, and together they show all of it (unless `crop`: a part may
// be left out, as an upright phone shows one part at a time); files: the
// crossword files the headless runner is given.
// leaveOut: screen rectangles {x, y, width, height} compared nowhere (what the
// page's own clock draws).
export async function assertViewsShow(page, script, folder, label = script,
  { crop = false, files = [], leaveOut = [] } = {}) {
  const expected = headlessColours(script, folder, files);
  const views = await viewColours(page);
  for (const box of leaveOut) {
    for (let y = box.y; y < box.y + box.height; ++y) {
      expected.colours.fill(0, y * expected.width + box.x, y * expected.width + box.x + box.width);
      for (const view of views) {
        if (y < view.y || y >= view.y + view.height) continue;
        const from = Math.max(box.x, view.x) - view.x;
        const to = Math.min(box.x + box.width, view.x + view.width) - view.x;
        if (from < to) view.colours.fill(0, (y - view.y) * view.width + from, (y - view.y) * view.width + to);
      }
    }
  }
  for (const view of views) {
    const difference = screenDifference(view, cropOf(expected, view));
    assert.equal(difference, null, `after ${JSON.stringify(label)}, ${view.id} (${view.x},${view.y} ` +
      `${view.width}x${view.height}): ${difference}`);
  }
  const covered = new Uint8Array(expected.width * expected.height);
  for (const view of views)
    for (let y = view.y; y < view.y + view.height; ++y) covered.fill(1, y * expected.width + view.x, y * expected.width + view.x + view.width);
  if (!crop) assert.equal(covered.indexOf(0), -1, `after ${JSON.stringify(label)}: a part of the screen is on no canvas`);
  return views;
}

// Where a screen pixel is on the page, in CSS pixels, in the first canvas
// that shows it.
export async function viewPointOnPage(page, x, y) {
  const point = await page.evaluate((sx, sy) => {
    for (const view of window.kwirl.views) {
      if (sx < view.x || sy < view.y || sx >= view.x + view.width || sy >= view.y + view.height) continue;
      const box = document.getElementById(view.id).getBoundingClientRect();
      return { x: box.left + (sx - view.x + 0.5) * box.width / view.width,
               y: box.top + (sy - view.y + 0.5) * box.height / view.height };
    }
    return null;
  }, x, y);
  assert.ok(point, `screen pixel (${x}, ${y}) is on no canvas`);
  return point;
}
