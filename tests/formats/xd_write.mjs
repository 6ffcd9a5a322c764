// Writes an Across Lite .puz file as .xd with xd-crossword-tools, a
// crossword converter from the npm registry: a writer of crossword files
// that is not kwirl's own. Prints {"version": ..., "xd": ...} as JSON.
//
//   node xd_write.mjs PACKAGES_PREFIX FILE.puz
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';

const [prefix, file] = process.argv.slice(2);
if (!prefix || !file) {
    console.error('usage: node xd_write.mjs PACKAGES_PREFIX FILE.puz');
    process.exit(2);
}
const manifest = path.join(path.resolve(prefix), 'node_modules', 'xd-crossword-tools', 'package.json');
const tools = createRequire(manifest)('xd-crossword-tools');
const bytes = readFileSync(file);
let xd;
try {
    xd = tools.puzToXD(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.length));
} catch (e) {
    console.error(`${file}: xd-crossword-tools refuses it: ${e.message}`);
    process.exit(1);
}
console.log(JSON.stringify({ version: JSON.parse(readFileSync(manifest, 'utf8')).version, xd }));
