// Reads an Across Lite .puz file three ways: byte by byte here, checking its
// layout and recomputing every checksum it holds; with @xwordly/xword-parser;
// and with puzjs. Prints what each parser read as JSON; on the first fault it
// prints the fault and exits with status 1.
//
//   node puz_check.mjs PARSERS_PREFIX FILE.puz
//
// PARSERS_PREFIX is the folder that npm installed both parsers into.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const [prefix, file] = process.argv.slice(2);
if (!prefix || !file) {
    console.error('usage: node puz_check.mjs PARSERS_PREFIX FILE.puz');
    process.exit(2);
}

function fail(message) {
    console.error(`${file}: ${message}`);
    process.exit(1);
}

const bytes = readFileSync(file);

// --- The file itself ---------------------------------------------------------

const hex = (n) => `0x${n.toString(16).padStart(4, '0')}`;
const short = (at) => bytes[at] | (bytes[at + 1] << 8);
const text = (from, to) => bytes.subarray(from, to).toString('latin1');

if (bytes.length < 0x34) fail(`only ${bytes.length} bytes`);
if (text(0x02, 0x0e) !== 'ACROSS&DOWN\0') fail(`magic is ${JSON.stringify(text(0x02, 0x0e))}`);
if (text(0x18, 0x1c) !== '1.3\0') fail(`version is ${JSON.stringify(text(0x18, 0x1c))}`);
const width = bytes[0x2c];
const height = bytes[0x2d];
const clueCount = short(0x2e);
if (short(0x32) !== 0) fail(`scrambled tag is ${short(0x32)}`);

const cells = width * height;
const solution = text(0x34, 0x34 + cells);
const fill = text(0x34 + cells, 0x34 + 2 * cells);
let at = 0x34 + 2 * cells;
function nulTerminated(name) {
    const end = bytes.indexOf(0, at);
    if (end < 0) fail(`${name} has no NUL`);
    const value = text(at, end);
    at = end + 1;
    return value;
}
const title = nulTerminated('the title');
const author = nulTerminated('the author');
const copyright = nulTerminated('the copyright');
const clues = Array.from({ length: clueCount }, (_, i) => nulTerminated(`clue ${i + 1}`));
const notes = nulTerminated('the notes');
if (at !== bytes.length) fail(`${bytes.length - at} bytes after the notes`);
for (let i = 0; i < cells; ++i) {
    const black = solution[i] === '.';
    if (!black && !/[A-Z]/.test(solution[i])) fail(`solution square ${i} is ${JSON.stringify(solution[i])}`);
    if (black !== (fill[i] === '.')) fail(`fill square ${i} is ${JSON.stringify(fill[i])}, solution ${solution[i]}`);
    if (!black && !/[A-Z-]/.test(fill[i])) fail(`fill square ${i} is ${JSON.stringify(fill[i])}`);
}

// The format's checksum: each byte is added after the 16-bit sum is turned
// right by one bit, its lowest bit going round to the top.
function checksum(data, start = 0) {
    let sum = start;
    for (const byte of data) {
        sum = ((sum >>> 1) | ((sum & 1) << 15)) & 0xffff;
        sum = (sum + byte) & 0xffff;
    }
    return sum;
}
const latin1 = (value) => Buffer.from(value, 'latin1');
function stringsChecksum(start) {
    let sum = start;
    for (const field of [title, author, copyright]) if (field) sum = checksum(latin1(field + '\0'), sum);
    for (const clue of clues) sum = checksum(latin1(clue), sum);
    if (notes) sum = checksum(latin1(notes + '\0'), sum);
    return sum;
}

const cib = checksum(bytes.subarray(0x2c, 0x34));
if (short(0x0e) !== cib) fail(`CIB checksum is ${hex(short(0x0e))}, the header gives ${hex(cib)}`);
const whole = stringsChecksum(checksum(latin1(fill), checksum(latin1(solution), cib)));
if (short(0x00) !== whole) fail(`file checksum is ${hex(short(0x00))}, the content gives ${hex(whole)}`);
const parts = [
    ['CIB', cib],
    ['solution', checksum(latin1(solution))],
    ['fill', checksum(latin1(fill))],
    ['strings', stringsChecksum(0)],
];
parts.forEach(([name, sum], i) => {
    const low = 'ICHE'.charCodeAt(i) ^ (sum & 0xff);
    const high = 'ATED'.charCodeAt(i) ^ (sum >>> 8);
    if (bytes[0x10 + i] !== low || bytes[0x14 + i] !== high)
        fail(`masked ${name} checksum is ${hex(bytes[0x10 + i] | (bytes[0x14 + i] << 8))}, ` +
             `masking ${hex(sum)} gives ${hex(low | (high << 8))}`);
});

// --- The parsers -----------------------------------------------------------

const rows = (flat) => Array.from({ length: height }, (_, r) => flat.slice(r * width, (r + 1) * width));
const modules = path.join(path.resolve(prefix), 'node_modules');
const versionOf = (name) => JSON.parse(readFileSync(path.join(modules, name, 'package.json'), 'utf8')).version;

// @xwordly/xword-parser: its CommonJS build does not load (its package.json
// says "type": "module"), so its ES module entry point is imported.
const xwordlyDir = path.join(modules, '@xwordly', 'xword-parser');
const xwordlyManifest = JSON.parse(readFileSync(path.join(xwordlyDir, 'package.json'), 'utf8'));
const { parsePuz } = await import(pathToFileURL(path.join(xwordlyDir, xwordlyManifest.exports['.'].import)).href);
let xwordly;
try {
    xwordly = parsePuz(bytes);
} catch (e) {
    fail(`@xwordly/xword-parser refuses it: ${e.message}`);
}
// This version hands the clue strings out in file order to every Across
// clue first and then to every Down clue, where the file has them by clue
// number, Across before Down for the same number. Its numbering and the
// strings it read are right, so the strings are put back where the file has
// them: what it read is then compared in full.
const xwordlyStrings = [...xwordly.across, ...xwordly.down].map((clue) => clue.text);
const xwordlyNumbering = [
    ...xwordly.across.map((clue) => [clue.number, 'Across']),
    ...xwordly.down.map((clue) => [clue.number, 'Down']),
].sort((a, b) => a[0] - b[0] || (a[1] === 'Across' ? -1 : 1));
const xwordlyGrid = xwordly.grid.flat();

// puzjs: CommonJS; it logs to the console as it reads, which is kept out of the summary.
const Puz = createRequire(path.join(modules, 'puzjs', 'package.json'))('puzjs');
const log = console.log;
let puzjs;
try {
    console.log = () => {};
    puzjs = Puz.decode(bytes);
} catch (e) {
    fail(`puzjs refuses it: ${e.message}`);
} finally {
    console.log = log;
}
const puzjsClues = [];
for (let n = 1; n < Math.max(puzjs.clues.across.length, puzjs.clues.down.length); ++n) {
    if (puzjs.clues.across[n] !== undefined) puzjsClues.push([n, 'Across', puzjs.clues.across[n]]);
    if (puzjs.clues.down[n] !== undefined) puzjsClues.push([n, 'Down', puzjs.clues.down[n]]);
}

console.log(
    JSON.stringify({
        // What this script read from the bytes: the fill has no other reader but xword-parser.
        file: { width, height, title, author, copyright, notes, solution: rows(solution), fill: rows(fill), clues },
        parsers: {
            '@xwordly/xword-parser': {
                version: versionOf('@xwordly/xword-parser'),
                width: xwordly.width,
                height: xwordly.height,
                title: xwordly.metadata.title ?? '',
                author: xwordly.metadata.author ?? '',
                copyright: xwordly.metadata.copyright ?? '',
                notes: xwordly.metadata.notes ?? '',
                solution: rows(xwordlyGrid.map((cell) => (cell.isBlack ? '.' : cell.solution)).join('')),
                fill: rows(xwordlyGrid.map((cell) => (cell.isBlack ? '.' : cell.playerState ?? '-')).join('')),
                clues: xwordlyNumbering.map(([number, direction], i) => [number, direction, xwordlyStrings[i]]),
            },
            puzjs: {
                version: versionOf('puzjs'),
                width: puzjs.grid[0].length,
                height: puzjs.grid.length,
                title: puzjs.meta.title,
                author: puzjs.meta.author,
                copyright: puzjs.meta.copyright,
                notes: puzjs.meta.description,
                solution: puzjs.grid.map((row) => row.join('')),
                // puzjs reads no fill: it keeps only the solution grid.
                fill: null,
                clues: puzjsClues,
            },
        },
    }),
);
