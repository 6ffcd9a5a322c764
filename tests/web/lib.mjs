// What the browser tests and the measurements share: headless Chromium
// started the one way, the page opened and played with key scripts, the
// canvas read back as colour numbers, and the headless runner's screenshot
// of the same key script.
//
// Environment: KWIRL_WEB_MODULES (the folder npm installed puppeteer-core and
// pngjs into), KWIRL_PAGE (build/web/kwirl.html), KWIRL_BINARY (the native
// build's kwirl, for its headless runs), KWIRL_CHROMIUM (default /usr/bin/chromium).
import { spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { after } from 'node:test';
import { pathToFileURL } from 'node:url';

function required(name) {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set (tests/web/run.sh sets it)`);
  return value;
}

const modules = createRequire(join(resolve(required('KWIRL_WEB_MODULES')), 'package.json'));
export const puppeteer = modules('puppeteer-core');
const { PNG } = modules('pngjs');

export const pagePath = resolve(required('KWIRL_PAGE'));
export const pageUrl = pathToFileURL(pagePath).href;
export const kwirlBinary = () => resolve(required('KWIRL_BINARY'));

// The standard 16-colour palette, as the game draws with it.
export const palette = [
  [0x00, 0x00, 0x00], [0x00, 0x00, 0xAA], [0x00, 0xAA, 0x00], [0x00, 0xAA, 0xAA],
  [0xAA, 0x00, 0x00], [0xAA, 0x00, 0xAA], [0xAA, 0x55, 0x00], [0xAA, 0xAA, 0xAA],
  [0x55, 0x55, 0x55], [0x55, 0x55, 0xFF], [0x55, 0xFF, 0x55], [0x55, 0xFF, 0xFF],
  [0xFF, 0x55, 0x55], [0xFF, 0x55, 0xFF], [0xFF, 0xFF, 0x55], [0xFF, 0xFF, 0xFF],
];

// Headless Chromium with a fresh profile, no network chatter of its own;
// preferences, when given, are the profile's settings (its Preferences file,
// as the browser's settings page writes it).
export async function launchBrowser({ preferences } = {}) {
  const profile = mkdtempSync(join(tmpdir(), 'kwirl-chromium-'));
  if (preferences) {
    mkdirSync(join(profile, 'Default'));
    writeFileSync(join(profile, 'Default', 'Preferences'), JSON.stringify(preferences));
  }
  const args = [
    '--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`,
  ];
  if (typeof process.getuid === 'function' && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: process.env.KWIRL_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args,
    ignoreDefaultArgs: ['--headless=new'],
    defaultViewport: null,
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    try { await close(); } finally { rmSync(profile, { recursive: true, force: true }); }
  };
  return browser;
}

// Waits until the game waits for input with nothing queued.
export async function settle(page, timeout = 10000) {
  await page.waitForFunction(() => window.kwirl && (window.kwirl.settled() || window.kwirl.state === 'failed'),
                             { timeout, polling: 5 });
  const state = await page.evaluate(() => window.kwirl.state);
  if (state === 'failed') throw new Error(`the page failed: ${await noticeText(page)}`);
}

// Waits until the game has fitted the picture to the stage as it is now
// laid out (the stage's size taken, the canvas placed for it) and has drawn
// a frame since, with nothing queued.
export async function settleFit(page, timeout = 10000) {
  await page.waitForFunction(() => {
    const status = window.kwirl;
    const stage = document.getElementById('stage');
    const ratio = window.devicePixelRatio || 1;
    const taken = status.stageTaken;
    return taken !== null && taken.width === Math.round(stage.clientWidth * ratio) &&
      taken.height === Math.round(stage.clientHeight * ratio) && status.settled() &&
      status.placedAt !== null && status.lastFrameAt >= status.placedAt;
  }, { timeout, polling: 5 });
}

// What the page says besides the picture: the message in the middle of the
// page, then the line under the picture (each only when shown).
export const noticeText = (page) =>
  page.evaluate(() => ['message', 'notice'].map((id) => document.getElementById(id))
    .filter((element) => !element.hidden).map((element) => element.textContent).join(' '));

// Whether the message box is shown in the middle of the page (its centre
// within 5 % of the viewport's), in letters of at least 18 CSS pixels.
export const messageInTheMiddle = (page) =>
  page.evaluate(() => {
    const box = document.getElementById('message');
    const rect = box.getBoundingClientRect();
    const near = (a, b, size) => Math.abs(a - b) <= 0.05 * size;
    return {
      shown: !box.hidden && rect.height > 0,
      centred: near(rect.left + rect.width / 2, innerWidth / 2, innerWidth) &&
        near(rect.top + rect.height / 2, innerHeight / 2, innerHeight),
      large: parseFloat(getComputedStyle(box).fontSize) >= 18,
    };
  });

// Opens the page and waits for the title screen; throws when the page says
// that it failed.
export async function openGame(page, { url = pageUrl, timeout = 10000 } = {}) {
  await page.goto(url, { waitUntil: 'load' });
  await waitForTitle(page, timeout);
}

// A page of a browser context of its own (storage of its own), with the
// given viewport; the caller closes the context.
export async function pageOfItsOwn(browser, viewport) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(viewport);
  return { context, page };
}

// Runs body(page) on a page of a browser context of its own (storage of its
// own, closed after), with the given viewport, once the page shows the title.
export async function withGamePage(browser, body, viewport = { width: 1000, height: 800 }) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.setViewport(viewport);
    await openGame(page);
    return await body(page);
  } finally {
    await context.close();
  }
}

// The texts of the page's live region, one per line of it.
export const liveTexts = (page) => page.$$eval('#spoken p', (lines) => lines.map((line) => line.textContent));

export async function waitForTitle(page, timeout = 10000) {
  await page.waitForFunction(() => window.kwirl && ['playing', 'failed'].includes(window.kwirl.state),
                             { timeout, polling: 5 });
  await settle(page, timeout);
  await settleFit(page, timeout);
}

// Does what gives the page one input (a tap, whose click the browser may
// send a little later), waits until the page has queued it, then settles.
export async function withInput(page, action) {
  const before = await page.evaluate(() => window.kwirl.inputs);
  await action();
  await page.waitForFunction((count) => window.kwirl.inputs > count, { timeout: 10000, polling: 5 }, before);
  await settle(page);
}

// Gives the page a file through its file input and waits for the game to
// take it: a new title screen, or a line in the notice.
export async function chooseFile(page, file) {
  // Taken when the game draws again (the crossword starts) or the notice line
  // changes (refused, or waiting for the game's end); the line under the exit
  // screen is up before the file comes.
  const notice = () => { const line = document.getElementById('notice'); return line.hidden ? '' : line.textContent; };
  const before = await page.evaluate((read) => ({ frames: window.kwirl.frames, stores: window.kwirl.stores || 0,
    notice: eval(read)() }), `(${notice})`);
  const input = await page.$('#crossword-file');
  await input.uploadFile(file);
  // A crossword that plays is stored in the browser too before the test goes on (a reload may follow).
  await page.waitForFunction((was, read) => (window.kwirl.frames > was.frames && (window.kwirl.stores || 0) > was.stores)
                               || eval(read)() !== was.notice,
                             { timeout: 10000, polling: 10 }, before, `(${notice})`);
  await settle(page);
}

// The keys of a key script (the headless runner's language, the part the
// tests use) as puppeteer presses them. Main keys go by their codes: the
// names "+", "-" and "/" would press the keypad's.
const namedKeys = {
  up: 'ArrowUp', down: 'ArrowDown', left: 'ArrowLeft', right: 'ArrowRight', esc: 'Escape', enter: 'Enter',
  tab: 'Tab', backspace: 'Backspace', home: 'Home', end: 'End', pgup: 'PageUp', pgdn: 'PageDown',
  f1: 'F1', f3: 'F3', f4: 'F4', f6: 'F6', f7: 'F7', f8: 'F8', kp6: 'Numpad6', kpplus: 'NumpadAdd',
};
const characterKeys = {
  ' ': ['Space'], '+': ['Equal', true], '-': ['Minus'], '/': ['Slash'], '\\': ['Backslash'],
  '[': ['BracketLeft'], ']': ['BracketRight'], '=': ['Equal'], '1': ['Digit1'], '5': ['Digit5'], '.': ['Period'],
  '?': ['Slash', true],
};

export function parseScript(script) {
  const keys = [];
  for (let i = 0; i < script.length; ++i) {
    const c = script[i];
    if (c === '{') {
      const end = script.indexOf('}', i);
      const name = script.slice(i + 1, end).toLowerCase();
      i = end;
      if (name.startsWith('click:')) {
        const [x, y] = name.slice(6).split(',').map(Number);
        keys.push({ click: { x, y } });
      } else if (namedKeys[name]) {
        keys.push({ code: namedKeys[name] });
      } else if (name.startsWith('shift+') && namedKeys[name.slice(6)]) {
        keys.push({ code: namedKeys[name.slice(6)], shift: true });
      } else {
        throw new Error(`no puppeteer key for {${name}}`);
      }
    } else if (/[a-z]/.test(c)) {
      keys.push({ code: `Key${c.toUpperCase()}` });
    } else if (/[A-Z]/.test(c)) {
      keys.push({ code: `Key${c}`, shift: true });
    } else if (characterKeys[c]) {
      const [code, shift] = characterKeys[c];
      keys.push({ code, shift: Boolean(shift) });
    } else {
      throw new Error(`no puppeteer key for ${JSON.stringify(c)}`);
    }
  }
  return keys;
}

// Where a screen pixel is on the page, in CSS pixels.
export async function screenPointOnPage(page, x, y) {
  return page.evaluate((sx, sy) => {
    const canvas = document.getElementById('screen');
    const box = canvas.getBoundingClientRect();
    const screen = window.kwirl.screen;
    return { x: box.left + (sx + 0.5) * box.width / screen.width, y: box.top + (sy + 0.5) * box.height / screen.height };
  }, x, y);
}

// Types a key script into the page, letting the game take each key.
export async function typeScript(page, script) {
  for (const key of parseScript(script)) {
    if (key.click) {
      const point = await screenPointOnPage(page, key.click.x, key.click.y);
      await withInput(page, () => page.mouse.click(point.x, point.y));
    } else {
      await withInput(page, async () => {
        if (key.shift) await page.keyboard.down('Shift');
        await page.keyboard.press(key.code);
        if (key.shift) await page.keyboard.up('Shift');
      });
    }
  }
}

// The canvas as colour numbers, one per screen pixel: the backing store
// sampled in the middle of each screen pixel's block. A colour outside the
// palette reads as -1.
export async function canvasColours(page) {
  const { width, height, scale, numbers } = await page.evaluate((colours) => {
    const canvas = document.getElementById('screen');
    const { width: w, height: h, scale: k } = window.kwirl.screen;
    if (canvas.width !== w * k || canvas.height !== h * k)
      throw new Error(`backing store ${canvas.width}x${canvas.height} is not ${w}x${h} times ${k}`);
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const lookup = new Map(colours.map(([r, g, b], i) => [(r << 16) | (g << 8) | b, i]));
    let text = '';
    const half = Math.floor(k / 2);
    for (let y = 0; y < h; ++y) {
      for (let x = 0; x < w; ++x) {
        const at = ((y * k + half) * canvas.width + x * k + half) * 4;
        const index = data[at + 3] === 255 ? lookup.get((data[at] << 16) | (data[at + 1] << 8) | data[at + 2]) : undefined;
        text += index === undefined ? 'x' : index.toString(16);
      }
    }
    return { width: w, height: h, scale: k, numbers: text };
  }, palette);
  return { width, height, scale, colours: Array.from(numbers, (c) => (c === 'x' ? -1 : parseInt(c, 16))) };
}

// The PNG as colour numbers (-1 for a colour outside the palette).
export function pngColours(file) {
  const png = PNG.sync.read(readFileSync(file));
  const lookup = new Map(palette.map(([r, g, b], i) => [(r << 16) | (g << 8) | b, i]));
  const colours = new Array(png.width * png.height);
  for (let i = 0; i < colours.length; ++i) {
    const d = png.data;
    const index = lookup.get((d[4 * i] << 16) | (d[4 * i + 1] << 8) | d[4 * i + 2]);
    colours[i] = index === undefined ? -1 : index;
  }
  return { width: png.width, height: png.height, colours };
}

// A scratch folder for headless runs (the progress file lives there).
export function scratchFolder() { return mkdtempSync(join(tmpdir(), 'kwirl-web-')); }

// A maker of scratch folders for one test file: every folder it made is
// removed once the file's tests have run.
export function scratchFolders() {
  const made = [];
  after(() => { for (const folder of made) rmSync(folder, { recursive: true, force: true }); });
  return () => {
    const folder = scratchFolder();
    made.push(folder);
    return folder;
  };
}

// The headless runner's screen after a key script, run in folder; files:
// the crossword files it is given (none: issue 6).
export function headlessColours(script, folder, files = []) {
  const shot = join(folder, `shot-${process.pid}-${Date.now()}.png`);
  const run = spawnSync(kwirlBinary(), ['--headless', '--keys', script, '--shot', shot, ...files],
                        { cwd: folder, encoding: 'utf8' });
  if (run.error) throw run.error;
  if (run.status !== 0) throw new Error(`kwirl --headless --keys ${JSON.stringify(script)} ended with ${run.status}: ${run.stderr}`);
  const colours = pngColours(shot);
  rmSync(shot);
  return colours;
}

// Tells how two screens differ, or null when they are the same.
export function screenDifference(actual, expected) {
  if (actual.width !== expected.width || actual.height !== expected.height)
    return `the page shows ${actual.width}x${actual.height}, the headless runner ${expected.width}x${expected.height}`;
  let count = 0;
  let first = null;
  for (let i = 0; i < expected.colours.length; ++i) {
    if (actual.colours[i] !== expected.colours[i]) {
      if (count === 0) first = i;
      ++count;
    }
  }
  if (count === 0) return null;
  const x = first % expected.width;
  const y = Math.floor(first / expected.width);
  return `${count} pixels differ; the first at (${x}, ${y}): colour ${actual.colours[first]} on the page, ` +
    `${expected.colours[first]} headless`;
}
