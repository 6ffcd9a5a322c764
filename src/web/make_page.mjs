// Makes the one self-contained page: the page template with Emscripten's
// module script and the WebAssembly inlined, each gzipped and in base64 (the
// page decodes them and unpacks them with the browser's DecompressionStream),
// and the game's icon as the page's icon.
//   node make_page.mjs TEMPLATE.html MODULE.js MODULE.wasm ICON.png OUT.html
import { readFileSync, renameSync, writeFileSync } from 'node:fs';
import { gzipSync } from 'node:zlib';

const [template, moduleScript, wasm, icon, out] = process.argv.slice(2);
if (!out) {
  console.error('usage: node make_page.mjs TEMPLATE.html MODULE.js MODULE.wasm ICON.png OUT.html');
  process.exit(2);
}
const packed = (file) => gzipSync(readFileSync(file), { level: 9 }).toString('base64');
const script = packed(moduleScript);
const iconUrl = 'data:image/png;base64,' + readFileSync(icon).toString('base64');
let page = readFileSync(template, 'utf8');
for (const [marker, text] of [['{{{ MODULE }}}', script], ['{{{ WASM }}}', packed(wasm)], ['{{{ ICON }}}', iconUrl]]) {
  const at = page.indexOf(marker);
  if (at < 0 || page.indexOf(marker, at + 1) >= 0) {
    console.error(`${template} must hold ${marker} once`);
    process.exit(1);
  }
  page = page.slice(0, at) + text + page.slice(at + marker.length);
}
writeFileSync(`${out}.part`, page);
renameSync(`${out}.part`, out);
