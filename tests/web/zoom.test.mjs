// The browser's zoom, as a player uses it: a real Chromium window under Xvfb,
// Ctrl+plus, Ctrl+0 and Ctrl+minus pressed as keys of the X server
// (xdotool). At each zoom the picture stays centred in the page, filling it
// one way, and a click on a square moves the cursor to that square. (An
// emulated device scale factor does not go through the browser's zoom.)
import assert from 'node:assert/strict';
import { execFileSync, spawn, spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { pageUrl, puppeteer, scratchFolder, settle, typeScript, waitForTitle } from './lib.mjs';
import { assertViewsShow, viewPointOnPage } from './views.mjs';

const missing = ['Xvfb', 'xdotool'].filter((tool) => spawnSync('sh', ['-c', `command -v ${tool}`]).status !== 0);
const skip = missing.length > 0 ? `${missing.join(' and ')} not installed (scripts/install-deps.sh installs them)` : false;

let xvfb;
let display;
let browser;
const scratch = [];
before(async () => {
  if (skip) return;
  // Xvfb picks a free display and writes its number to fd 3.
  xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1600x1000x24', '-nolisten', 'tcp'],
               { stdio: ['ignore', 'ignore', 'inherit', 'pipe'] });
  display = await new Promise((resolve, reject) => {
    let text = '';
    xvfb.on('exit', (code) => reject(new Error(`Xvfb ended with ${code}`)));
    xvfb.stdio[3].on('data', (data) => {
      text += data;
      if (text.includes('\n')) resolve(`:${text.trim()}`);
    });
  });
  const profile = mkdtempSync(join(tmpdir(), 'kwirl-chromium-'));
  scratch.push(profile);
  const args = ['--no-first-run', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', `--user-data-dir=${profile}`, '--window-position=0,0', '--window-size=1366,768'];
  if (typeof process.getuid === 'function' && process.getuid() === 0) args.push('--no-sandbox');
  browser = await puppeteer.launch({
    executablePath: process.env.KWIRL_CHROMIUM || '/usr/bin/chromium',
    headless: false,
    args,
    defaultViewport: null,
    env: { ...process.env, DISPLAY: display },
  });
});
after(async () => {
  await browser?.close();
  xvfb?.kill();
  for (const folder of scratch) rmSync(folder, { recursive: true, force: true });
});

// Presses keys on the X server, into the browser's window.
function pressInWindow(keys) {
  const env = { ...process.env, DISPLAY: display };
  const windows = execFileSync('xdotool', ['search', '--onlyvisible', '--pid', String(browser.process().pid)], { env })
    .toString().trim().split('\n');
  execFileSync('xdotool', ['windowfocus', '--sync', windows[windows.length - 1]], { env });
  execFileSync('xdotool', ['key', keys], { env });
}

// The picture's box and the stage's, in CSS pixels.
const boxes = (page) => page.evaluate(() => {
  const box = (id) => {
    const b = document.getElementById(id).getBoundingClientRect();
    return { x: b.left, y: b.top, width: b.width, height: b.height };
  };
  return { stage: box('stage'), picture: box('screen') };
});

describe('the browser\'s zoom', { skip }, () => {
  test('110 %, 100 %, 90 %: the picture centred and filling the page one way, a click lands on its square', async () => {
    const where = scratchFolder();
    scratch.push(where);
    const [page] = await browser.pages();
    await page.goto(pageUrl, { waitUntil: 'load' });
    await waitForTitle(page);
    let script = ' ';
    await typeScript(page, script);
    const steps = [
      // [keys, the zoom, a square's centre in screen pixels]
      ['ctrl+plus', 1.1, { x: 47, y: 104 }],
      ['ctrl+0', 1, { x: 191, y: 231 }],
      ['ctrl+minus', 0.9, { x: 287, y: 315 }],
    ];
    for (const [keys, zoom, square] of steps) {
      pressInWindow(keys);
      await page.waitForFunction((z) => Math.abs(window.devicePixelRatio - z) < 0.01, { timeout: 10000, polling: 10 },
                                 zoom);
      // The frames after the zoom: its resize is in the queue by then.
      await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
      await settle(page);
      const { stage, picture } = await boxes(page);
      const label = `at ${Math.round(zoom * 100)} % (stage ${JSON.stringify(stage)}, picture ${JSON.stringify(picture)})`;
      assert.ok(Math.abs(picture.x + picture.width / 2 - (stage.x + stage.width / 2)) <= 1, `centred across ${label}`);
      assert.ok(Math.abs(picture.y + picture.height / 2 - (stage.y + stage.height / 2)) <= 1, `centred down ${label}`);
      assert.ok(Math.abs(picture.width - stage.width) <= 1 || Math.abs(picture.height - stage.height) <= 1,
                `filling the page one way ${label}`);
      assert.ok(Math.abs(picture.width * 3 - picture.height * 4) <= 4, `the screen's shape ${label}`);
      const point = await viewPointOnPage(page, square.x, square.y);
      await page.mouse.click(point.x, point.y);
      await settle(page);
      script += `{click:${square.x},${square.y}}`;
      await assertViewsShow(page, script, where, `${script} ${label}`);
    }
  });
});
