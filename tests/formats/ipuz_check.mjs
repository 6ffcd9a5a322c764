// Reads an .ipuz file with @xwordly/xword-parser and checks that it is a
// whole crossword: the clue numbers are the standard numbering of its grid,
// every white cell has a solution letter, every answer fills its run of white
// cells, and "saved" (when present) matches the grid. Prints a summary as
// JSON; on the first fault it prints the fault and exits with status 1.
//
//   node ipuz_check.mjs PARSER_PREFIX FILE.ipuz
//
// PARSER_PREFIX is the folder that npm installed the parser into.
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const [prefix, file] = process.argv.slice(2);
if (!prefix || !file) {
    console.error('usage: node ipuz_check.mjs PARSER_PREFIX FILE.ipuz');
    process.exit(2);
}

function fail(message) {
    console.error(`${file}: ${message}`);
    process.exit(1);
}

// The package's CommonJS build does not load (its package.json says "type": "module"),
// so its ES module entry point is imported from where npm put it.
const packageDir = path.join(path.resolve(prefix), 'node_modules', '@xwordly', 'xword-parser');
const manifest = JSON.parse(readFileSync(path.join(packageDir, 'package.json'), 'utf8'));
const { parse, parseIpuz } = await import(pathToFileURL(path.join(packageDir, manifest.exports['.'].import)).href);

const content = readFileSync(file, 'utf8');
let puzzle;
let raw;
try {
    puzzle = parse(content, { filename: path.basename(file) });
    raw = parseIpuz(content);
} catch (e) {
    fail(`the parser refuses it: ${e.message}`);
}

if (raw.version !== 'http://ipuz.org/v2') fail(`version is ${JSON.stringify(raw.version)}`);
if (!raw.kind.includes('http://ipuz.org/crossword#1')) fail(`kind is ${JSON.stringify(raw.kind)}`);
const directions = Object.keys(raw.clues).sort();
if (JSON.stringify(directions) !== '["Across","Down"]') fail(`clue lists are ${JSON.stringify(directions)}`);

const { width, height, cells } = puzzle.grid;
if (cells.length !== height || cells.some((row) => row.length !== width))
    fail(`the grid is not ${width} by ${height}`);

const white = (r, c) => r >= 0 && r < height && c >= 0 && c < width && !cells[r][c].isBlack;

// Standard numbering, recomputed from the black squares alone.
const across = [];
const down = [];
let number = 0;
let whiteCells = 0;
for (let r = 0; r < height; ++r) {
    for (let c = 0; c < width; ++c) {
        const cell = cells[r][c];
        if (!white(r, c)) {
            if (cell.number !== undefined) fail(`black square at row ${r + 1}, column ${c + 1} has a number`);
            // The parser hands a black square's solution on as it stands in the file: the block mark.
            if (cell.solution !== undefined && cell.solution !== (raw.block ?? '#')) fail(`black square at row ${r + 1}, column ${c + 1} has a solution`);
            continue;
        }
        ++whiteCells;
        if (!/^[A-Z]$/.test(cell.solution ?? '')) fail(`white cell at row ${r + 1}, column ${c + 1} has no solution letter`);
        const startsAcross = !white(r, c - 1) && white(r, c + 1);
        const startsDown = !white(r - 1, c) && white(r + 1, c);
        const expected = startsAcross || startsDown ? ++number : undefined;
        if (cell.number !== expected)
            fail(`cell at row ${r + 1}, column ${c + 1} is numbered ${cell.number}, the numbering gives ${expected}`);
        if (startsAcross) across.push({ number, r, c });
        if (startsDown) down.push({ number, r, c });
    }
}

// Each answer read from the file's solution rows, up to their first block,
// against the run of white cells in the puzzle grid.
function answers(name, clues, starts, dr, dc) {
    const numbers = clues.map((clue) => clue.number);
    const wanted = starts.map((start) => start.number);
    if (JSON.stringify(numbers) !== JSON.stringify(wanted))
        fail(`${name} clues are numbered ${numbers.join(',')}, the grid gives ${wanted.join(',')}`);
    return starts.map(({ number, r, c }) => {
        let run = 0;
        while (white(r + run * dr, c + run * dc)) ++run;
        let answer = '';
        for (let i = 0; ; ++i) {
            const letter = raw.solution?.[r + i * dr]?.[c + i * dc];
            if (typeof letter !== 'string' || letter === '#' || letter === raw.block) break;
            answer += letter;
        }
        if (answer.length !== run) fail(`${number} ${name} is ${answer}, its run of white cells is ${run} long`);
        return answer;
    });
}
const acrossAnswers = answers('Across', puzzle.clues.across, across, 0, 1);
const downAnswers = answers('Down', puzzle.clues.down, down, 1, 0);

if (raw.saved !== undefined) {
    if (raw.saved.length !== height) fail(`saved has ${raw.saved.length} rows`);
    raw.saved.forEach((row, r) => {
        if (row.length !== width) fail(`saved row ${r + 1} has ${row.length} cells`);
        row.forEach((value, c) => {
            const fits = white(r, c) ? value === '' || value === 0 || /^[A-Z]$/.test(value) : value === '#';
            if (!fits) fail(`saved holds ${JSON.stringify(value)} at row ${r + 1}, column ${c + 1}`);
        });
    });
}

console.log(
    JSON.stringify({
        title: puzzle.title,
        date: puzzle.date,
        copyright: puzzle.copyright,
        publisher: raw.publisher,
        width,
        height,
        whiteCells,
        across: puzzle.clues.across.map((clue, i) => [clue.number, clue.text, acrossAnswers[i]]),
        down: puzzle.clues.down.map((clue, i) => [clue.number, clue.text, downAnswers[i]]),
        saved: raw.saved ?? null,
    }),
);
