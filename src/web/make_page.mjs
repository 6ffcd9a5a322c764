// Makes the one self-contained page: the page template with Emscripten's
// module script and the WebAssembly inlined, each gzipped and in base64 (the
// page decodes them and unpacks them with the browser's DecompressionStream),
// and the game's icon as the page's icon.
//   node make_page.mjs TEMPLATE.html MODULE.js MODULE.wasm ICON.png OUT.html [TITLE.png]
// TITLE.png, the headless runner's picture of issue 6's title, goes into the
// page as the title it paints before its program runs (title.html, beside
// the template), written again as the smallest PNG of the game's colours,
// in base64. Without it (the floor of the benchmark) the page paints
// nothing before its program.
import { readFileSync, renameSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { crc32, deflateSync, gzipSync, inflateSync } from 'node:zlib';

const [template, moduleScript, wasm, icon, out, title] = process.argv.slice(2);
if (!out) {
  console.error('usage: node make_page.mjs TEMPLATE.html MODULE.js MODULE.wasm ICON.png OUT.html [TITLE.png]');
  process.exit(2);
}
const fail = (why) => {
  console.error(`make_page.mjs: ${why}`);
  process.exit(1);
};

// The game's 16 colours, as its screenshots write them.
const palette = [
  0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
  0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
];

// The colour numbers of a 640x480 PNG of 8-bit palette indices, as the
// headless runner writes them (one IDAT stream, the five row filters).
function titleColours(file) {
  const png = readFileSync(file);
  if (png.readUInt32BE(0) !== 0x89504E47) fail(`${file} is no PNG`);
  let at = 8;
  let header = null;
  let colours = null;
  const data = [];
  while (at < png.length) {
    const length = png.readUInt32BE(at);
    const type = png.toString('latin1', at + 4, at + 8);
    const body = png.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') header = { width: body.readUInt32BE(0), height: body.readUInt32BE(4), depth: body[8], kind: body[9], interlace: body[12] };
    if (type === 'PLTE') {
      colours = [];
      for (let i = 0; i + 2 < body.length; i += 3) colours.push(palette.indexOf((body[i] << 16) | (body[i + 1] << 8) | body[i + 2]));
    }
    if (type === 'IDAT') data.push(body);
    at += 12 + length;
  }
  if (!header || header.width !== 640 || header.height !== 480 || header.depth !== 8 || header.kind !== 3 ||
      header.interlace !== 0 || !colours || colours.includes(-1))
    fail(`${file} is not a 640x480 picture of 8-bit indices into the game's colours`);
  const rows = inflateSync(Buffer.concat(data));
  const { width, height } = header;
  const indices = new Uint8Array(width * height);
  let previous = new Uint8Array(width);
  for (let y = 0; y < height; ++y) {
    const filter = rows[y * (width + 1)];
    const row = rows.subarray(y * (width + 1) + 1, (y + 1) * (width + 1));
    const line = new Uint8Array(width);
    for (let x = 0; x < width; ++x) {
      const left = x > 0 ? line[x - 1] : 0;
      const up = previous[x];
      const upLeft = x > 0 ? previous[x - 1] : 0;
      let predicted = 0;
      if (filter === 1) predicted = left;
      else if (filter === 2) predicted = up;
      else if (filter === 3) predicted = (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - upLeft;
        const [a, b, c] = [Math.abs(p - left), Math.abs(p - up), Math.abs(p - upLeft)];
        predicted = a <= b && a <= c ? left : b <= c ? up : upLeft;
      } else if (filter !== 0) fail(`${file}: row ${y} has filter ${filter}`);
      line[x] = (row[x] + predicted) & 255;
    }
    for (let x = 0; x < width; ++x) {
      if (line[x] >= colours.length) fail(`${file}: pixel (${x}, ${y}) is outside its palette`);
      indices[y * width + x] = colours[line[x]];
    }
    previous = line;
  }
  return indices;
}

// The picture as the smallest PNG of the game's 16 colours: two pixels a
// byte, each row but the first kept as its difference from the row above.
function titlePng(indices) {
  const width = 640;
  const height = 480;
  const line = width / 2 + 1;
  const rows = Buffer.alloc(line * height);
  for (let y = 0; y < height; ++y) {
    rows[y * line] = y === 0 ? 0 : 2;
    for (let x = 0; x < width / 2; ++x) {
      const at = y * width + 2 * x;
      const byte = (indices[at] << 4) | indices[at + 1];
      const above = y === 0 ? 0 : (indices[at - width] << 4) | indices[at - width + 1];
      rows[y * line + 1 + x] = (byte - above) & 255;
    }
  }
  const chunk = (type, body) => {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(body.length, 0);
    head.write(type, 4, 'latin1');
    const sum = Buffer.alloc(4);
    sum.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), body])), 0);
    return Buffer.concat([head, body, sum]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 4;  // bits a pixel
  header[9] = 3;  // indices into the palette
  const colours = Buffer.alloc(palette.length * 3);
  palette.forEach((rgb, i) => colours.writeUIntBE(rgb, i * 3, 3));
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A]), chunk('IHDR', header),
    chunk('PLTE', colours), chunk('IDAT', deflateSync(rows, { level: 9, memLevel: 9 })), chunk('IEND', Buffer.alloc(0))]);
}

// The page's own text without what only its reader needs: comment lines of
// its scripts, the comments of its style sheet, HTML comments and the
// indentation (the shell holds no text where these would matter).
const bare = (text) => text.replace(/\/\*[\s\S]*?\*\//g, '').replace(/<!--[\s\S]*?-->/g, '')
  .split('\n').map((line) => line.trim()).filter((line) => line !== '' && !line.startsWith('//')).join('\n');

// The text that takes the place of marker in text, which holds it once.
function filled(text, marker, by, name) {
  const at = text.indexOf(marker);
  if (at < 0 || text.indexOf(marker, at + 1) >= 0) fail(`${name} must hold ${marker} once`);
  return text.slice(0, at) + by + text.slice(at + marker.length);
}

const gzipped = (bytes) => gzipSync(bytes, { level: 9 }).toString('base64');
const packed = (file) => gzipped(readFileSync(file));
const iconUrl = 'data:image/png;base64,' + readFileSync(icon).toString('base64');
const titleTemplate = join(dirname(template), 'title.html');
const titlePart = title
  ? filled(bare(readFileSync(titleTemplate, 'utf8')), '{{{ PICTURE }}}', titlePng(titleColours(title)).toString('base64'),
    titleTemplate) : '';
let page = bare(readFileSync(template, 'utf8'));
for (const [marker, text] of [['{{{ MODULE }}}', packed(moduleScript)], ['{{{ WASM }}}', packed(wasm)],
  ['{{{ ICON }}}', iconUrl], ['{{{ TITLE }}}', titlePart]])
  page = filled(page, marker, text, template);
writeFileSync(`${out}.part`, page);
renameSync(`${out}.part`, out);
