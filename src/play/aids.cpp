// The solver's aids: the cursor moving on after a letter, the clue panel
// and the active word's colour following the cursor, check and reveal,
// pencil, the clock and the solved notice. Everything here acts only while
// aidsOn is 1, but for the switch itself.
#include "play/aids.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "flow/game.hpp"
#include "play/side_panel.hpp"

namespace kwirl {

// Works in whole seconds, rounded down, and a negative time counts as 0. For example 3,725,999 ms
// gives 3725 s, shown as "1:02:05". Only the hours are capped at 99; minutes and seconds go on
// turning, so 100 hours reads "99:00:00".
std::string clockText(std::int64_t milliseconds) {
    const std::int64_t seconds = std::max<std::int64_t>(milliseconds, 0) / 1000;
    const std::int64_t hours = std::min<std::int64_t>(seconds / 3600, 99);
    char text[16];
    std::snprintf(text, sizeof text, "%d:%02d:%02d", static_cast<int>(hours), static_cast<int>(seconds / 60 % 60),
                  static_cast<int>(seconds % 60));
    return text;
}

// The order of the tests ranks the marks, since a cell can carry several: a pencil letter that a
// check found wrong is "wrong", not "pencil". The helped bit has no name here, so a checked right
// letter in ink is still "ink".
std::string cellStateName(bool empty, std::uint8_t marks) {
    if (empty) return "empty";
    if ((marks & aidMark::revealed) != 0) return "revealed";
    if ((marks & aidMark::wrong) != 0) return "wrong";
    if ((marks & aidMark::pencil) != 0) return "pencil";
    return "ink";
}

namespace {

const std::string switchKey = extendedKey(aidScan::f3);
const std::string pencilKey = extendedKey(aidScan::f4);
const std::string shiftTabKey = extendedKey(aidScan::shiftTab);

// One check or reveal key: aidKey() looks the pressed key up by scan and hands scope to
// revealSquares() or checkSquares().
struct ScopedKey {
    std::uint8_t scan;
    int scope;
    bool reveal;
};
constexpr std::array<ScopedKey, 6> checkKeys = {{
    {aidScan::f6, aidScope::square, false},
    {aidScan::f7, aidScope::word, false},
    {aidScan::f8, aidScope::grid, false},
    {aidScan::shiftF6, aidScope::square, true},
    {aidScan::shiftF7, aidScope::word, true},
    {aidScan::shiftF8, aidScope::grid, true},
}};

// The key help while the aids are on, as the 1995 help: key names yellow, words grey; 35 columns a row.
struct HelpPiece {
    std::string_view text;
    bool key;
};
using HelpRow = std::array<HelpPiece, 7>;
constexpr std::string_view arrows = "\x1b\x18\x19\x1a";
// One entry for each of screen rows 23 to 29. Pieces left out of a row are empty and
// drawAidsHelp() skips them. The pieces of a row must not add up to more than helpWidth: the first
// row has 1+4+7+4+7+5+6 = 34 characters and gets one space of padding.
const std::array<HelpRow, 7> aidsHelp = {{
    {{{" ", false},
      {arrows, true},
      {" Move  ", false},
      {"Bksp", true},
      {" Back  ", false},
      {"Space", true},
      {" Erase", false}}},
    {{{" ", false}, {"Tab", true}, {" ", false}, {"Shift+Tab", true}, {" Next/Previous Clue", false}}},
    {{{" ", false},
      {"+ -", true},
      {" Clue  ", false},
      {"[ ]", true},
      {" Turn  ", false},
      {"\\ /", true},
      {" Solution", false}}},
    {{{" ", false}, {"F6 F7 F8", true}, {" Check Square/Word/Grid", false}}},
    {{{" ", false}, {"Shift+F6 F7 F8", true}, {" Reveal The Same", false}}},
    {{{" ", false}, {"F4", true}, {" Pencil      ", false}, {"F3", true}, {" 1995 Rules", false}}},
    {{{" Letters Move On     ", false}, {"Esc", true}, {" To Quit", false}}},
}};
// Rows 4 and 5 for a crossword without its solution.
const std::array<HelpRow, 2> unsolvableHelp = {{
    {{{" No Solution With This Crossword:", false}}},
    {{{" No Check, No Reveal", false}}},
}};
constexpr std::size_t helpWidth = 35;

// Text longer than the line loses its end. When the spare space is odd, the division rounds down
// and the extra space falls on the right.
std::string centred(std::string_view text) {
    std::string line(panelLineWidth, ' ');
    const std::size_t shown = std::min(text.size(), panelLineWidth);
    const std::size_t before = (panelLineWidth - shown) / 2;
    line.replace(before, shown, text.substr(0, shown));
    return line;
}

}  // namespace

// Sizes the marks and builds the maps from a cell to its across and down clue. Cells and clues
// count from 1, hence the extra entry, and 0 in a map means that no word of that direction holds
// the cell. Marks are cleared only when their number does not fit the grid, so marks set earlier
// outlive the call.
void Game::makeAidTables() {
    const IssueTables& t = tables();
    const auto cells = static_cast<std::size_t>(t.cellCount) + 1;
    if (cellMarks.size() != cells) cellMarks.assign(cells, 0);
    if (acrossOfCell_.size() == cells) return;
    acrossOfCell_.assign(cells, 0);
    downOfCell_.assign(cells, 0);
    for (int i = 1; i <= t.acrossCount; ++i) {
        const int first = t.acrossFirstCell[static_cast<std::size_t>(i)];
        // The cells of an across word have consecutive numbers; those of a down word are found by
        // following t.down from cell to cell.
        for (int k = 0; k < t.acrossLength[static_cast<std::size_t>(i)]; ++k)
            acrossOfCell_[static_cast<std::size_t>(first + k)] = i;
    }
    for (int i = 1; i <= t.downCount; ++i) {
        int cell = t.downFirstCell[static_cast<std::size_t>(i)];
        for (int k = 0; k < t.downLength[static_cast<std::size_t>(i)]; ++k) {
            downOfCell_[static_cast<std::size_t>(cell)] = i;
            cell = t.down[static_cast<std::size_t>(cell)];
        }
    }
}

namespace {

// The cells of clue `index` of a direction, first to last.
std::vector<int> wordCells(const IssueTables& t, bool across, int index) {
    std::vector<int> cells;
    // followCursor() passes 0 for a cell without a word in the active direction, and an empty word
    // is the right answer to that.
    if (index < 1) return cells;
    const auto i = static_cast<std::size_t>(index);
    int cell = across ? t.acrossFirstCell[i] : t.downFirstCell[i];
    const int length = across ? t.acrossLength[i] : t.downLength[i];
    for (int k = 0; k < length; ++k) {
        cells.push_back(cell);
        // The link below is followed after the last cell too, where its value goes unused, so
        // t.down needs an entry for a word's last cell as well.
        cell = across ? cell + 1 : t.down[static_cast<std::size_t>(cell)];
    }
    return cells;
}

}  // namespace

// Reads activeWord_ as it stands, so whoever changes the active word must store it before
// redrawing the cells that joined or left it.
int Game::cellBackground(int cell) const {
    if (aidsOn == 0) return paperOf(cell);
    return std::find(activeWord_.begin(), activeWord_.end(), cell) != activeWord_.end() ? aidColour::activeWord
                                                                                        : paperOf(cell);
}

// The letters alone count: marks play no part, so pencilled and revealed letters solve the grid
// too. Without a solution to compare with, the grid is never solved.
bool Game::gridSolved() const {
    if (!issue().content().hasSolution) return false;
    for (int cell = 1; cell <= tables().cellCount; ++cell)
        if (cellLetters(cell) != issue().answer(cell)) return false;
    return true;
}

// Repaints one cell: background, the cell's own marks, letter, then slash. The drawing routines
// work at the cursor, so the cell is made the current one for the time being, and the real cursor
// cell and position are put back at the end.
void Game::drawAidCell(int cell) {
    Screen& s = screen();
    const std::int16_t cursorCell = currentCell;
    const std::int16_t x = cursorX;
    const std::int16_t y = cursorY;
    currentCell = static_cast<std::int16_t>(cell);
    setCursorPosition();
    const int background = cellBackground(cell);
    s.point(fillPoint(), background);
    s.floodFill(fromPen(0, 0), background, 0);
    drawCellMarks(cell);
    // With the aids off the marks are ignored but not erased: the letter comes out in the ordinary
    // colour without a slash, and its marks show again once the aids are back on.
    const std::uint8_t marks = aidsOn == 1 ? cellMarks[static_cast<std::size_t>(cell)] : 0;
    if (!cellLetters(cell).empty()) {
        s.point(letterPoint(), background);
        // Revealed outranks pencil. letterColour is shared with the other letter drawing, so it
        // goes back to 1 as soon as this letter is drawn.
        letterColour = (marks & aidMark::revealed) != 0 ? aidColour::revealed
                       : (marks & aidMark::pencil) != 0 ? aidColour::pencil
                                                        : 1;
        letterToDraw = cellLetters(cell);
        drawLetter();
        letterColour = 1;
    }
    // A wrong letter is struck through, from the cell's lower left to its upper right.
    if ((marks & aidMark::wrong) != 0) {
        // On a larger board the stroke scales with the square: at a pitch of 20 it runs from (x-1,
        // y+1) to (x+17, y-17).
        if (tables().large())
            s.line(at(cursorX - 1, cursorY + 1), at(cursorX + layout_.pitch - 3, cursorY - layout_.pitch + 3), 4);
        else
            s.line(at(cursorX - 7, cursorY + 2), at(cursorX + 11, cursorY - 17), 4);
    }
    // The repaint has covered the cursor if it stood in this cell.
    if (cell == cursorCell) drawCursor();
    currentCell = cursorCell;
    cursorX = x;
    cursorY = y;
}

// The cursor is erased while currentCell still names the old place. followCursor() draws it at the
// new one, but only while the aids are on, so this is not for use with the aids off.
void Game::moveAidCursor(int cell) {
    eraseCursor();
    currentCell = static_cast<std::int16_t>(cell);
    setCursorPosition();
    followCursor();
}

// Brings clue indexes, clue panel and coloured word into line with currentCell. Callers that want
// another direction set acrossActive and downActive first, because the word is looked up from the
// cell and the active direction.
void Game::followCursor() {
    if (aidsOn == 0) return;
    makeAidTables();
    const auto here = static_cast<std::size_t>(currentCell);
    const int across = here < acrossOfCell_.size() ? acrossOfCell_[here] : 0;
    const int down = here < downOfCell_.size() ? downOfCell_[here] : 0;
    // A cell of one word only makes that word's direction the active one.
    if ((acrossActive == 1 && across == 0 && down != 0) || (downActive == 1 && down == 0 && across != 0))
        std::swap(acrossActive, downActive);
    // Both directions follow the cell, not just the active one. A direction without a word here
    // keeps its earlier clue.
    if (across != 0) acrossIndex = static_cast<std::int16_t>(across);
    if (down != 0) downIndex = static_cast<std::int16_t>(down);
    updateAcrossNumber();
    updateDownNumber();
    if (acrossActive == 1)
        showAcrossActive();
    else
        showDownActive();
    screen().setColour(14);
    const std::vector<int> word = wordCells(tables(), acrossActive == 1, acrossActive == 1 ? across : down);
    if (word != activeWord_) {
        // The new word is stored before any cell is drawn, because cellBackground() reads it.
        // Cells in both words keep their colour and are left alone: going from cells 4, 5, 6 to 5,
        // 12, 19 redraws 4 and 6 as paper, then 12 and 19 as active.
        const std::vector<int> old = std::exchange(activeWord_, word);
        for (const int cell : old)
            if (std::find(word.begin(), word.end(), cell) == word.end()) drawAidCell(cell);
        for (const int cell : word)
            if (std::find(old.begin(), old.end(), cell) == old.end()) drawAidCell(cell);
    }
    // Needed even when the word has not changed, since moveAidCursor() has erased the cursor.
    drawCursor();
}

namespace {

// The clues in the order Tab steps through them: Across 1 to the last, then Down.
struct ClueAt {
    bool across;
    int index;
};
// The position counts from 0 and wraps at both ends; the second remainder is there because % keeps
// the sign of a negative number. With 30 across and 28 down clues, position -1 becomes 57, which
// is Down 28, and position 58 becomes 0, which is Across 1. There must be at least one clue.
ClueAt clueAtStep(const IssueTables& t, int position) {
    const int total = t.acrossCount + t.downCount;
    position = ((position % total) + total) % total;
    if (position < t.acrossCount) return {true, position + 1};
    return {false, position - t.acrossCount + 1};
}

}  // namespace

// Tab and Shift+Tab step through both directions as one list; + and - stay in the active direction
// and wrap within it, so with 30 across clues a step of -1 from clue 1 gives (-1 + 30) % 30 + 1 =
// 30. The cursor goes to the clue's first empty square, or to its first square when the word is
// full.
void Game::nextAidClue(int step, bool bothDirections) {
    const IssueTables& t = tables();
    const bool across = acrossActive == 1;
    const int index = across ? acrossIndex : downIndex;
    ClueAt clue{};
    if (bothDirections) {
        clue = clueAtStep(t, (across ? index - 1 : t.acrossCount + index - 1) + step);
    } else {
        const int count = across ? t.acrossCount : t.downCount;
        clue = {across, ((index - 1 + step) % count + count) % count + 1};
    }
    const std::vector<int> cells = wordCells(t, clue.across, clue.index);
    int target = cells.front();
    for (const int cell : cells)
        if (cellLetters(cell).empty()) {
            target = cell;
            break;
        }
    // Set before the move: followCursor() works out the clue index from the target cell and this
    // direction.
    acrossActive = clue.across ? 1 : 0;
    downActive = clue.across ? 0 : 1;
    moveAidCursor(target);
}

void Game::typeAidLetter() {
    const int cell = currentCell;
    std::uint8_t& marks = cellMarks[static_cast<std::size_t>(cell)];
    // A revealed letter stays; the cursor moves on as after any letter.
    if ((marks & aidMark::revealed) == 0) {
        cellLetters(cell) = pressedKey;
        // A new letter drops the wrong mark, which belonged to the old one, and takes pencil or
        // ink from the present mode. The helped mark stays, so the solved notice still counts the
        // cell.
        marks = static_cast<std::uint8_t>((marks & aidMark::helped) | (pencilOn == 1 ? aidMark::pencil : 0));
        drawAidCell(cell);
    }
    // Added (behaviour 92): after a letter the cursor moves on to the next empty square of the word, and from the
    // word's last square to the next clue's first empty square.
    const std::vector<int> word = activeWord_;
    // A cell outside the active word leaves the cursor where it is.
    const auto at = std::find(word.begin(), word.end(), cell);
    if (at != word.end()) {
        int target = 0;
        if (at + 1 != word.end()) {
            const auto empty = std::find_if(at + 1, word.end(), [this](int c) { return cellLetters(c).empty(); });
            // With no empty square further on, the cursor just takes the next square, full or not.
            // From the second of five squares, with only the fifth empty, it jumps to the fifth;
            // with none empty it goes to the third. Empty squares before the cursor are not looked
            // for here.
            target = empty != word.end() ? *empty : *(at + 1);
        } else {
            const IssueTables& t = tables();
            const int total = t.acrossCount + t.downCount;
            const int here = acrossActive == 1 ? acrossIndex - 1 : t.acrossCount + downIndex - 1;
            // Tries each clue in Tab order, in both directions. The last step comes round to the
            // clue it started from, so a gap left earlier in this same word is found after all the
            // others.
            for (int step = 1; step <= total && target == 0; ++step) {
                const ClueAt clue = clueAtStep(t, here + step);
                for (const int c : wordCells(t, clue.across, clue.index))
                    if (cellLetters(c).empty()) {
                        target = c;
                        acrossActive = clue.across ? 1 : 0;
                        downActive = clue.across ? 0 : 1;
                        break;
                    }
            }
            // No empty square in any clue: the cursor goes to the start of the next clue, and
            // typing can go on over the full grid.
            if (target == 0) {
                const ClueAt clue = clueAtStep(t, here + 1);
                target = wordCells(t, clue.across, clue.index).front();
                acrossActive = clue.across ? 1 : 0;
                downActive = clue.across ? 0 : 1;
            }
        }
        moveAidCursor(target);
    }
    noteIfSolved();
}

void Game::noteIfSolved() {
    if (solved != 0 || !gridSolved()) return;
    // Setting this stops the clock in tickClock() and keeps the line from being said again on
    // later letters.
    solved = 1;
    sayAid("Solved In " + clockText(clockMilliseconds));
}

// On a square with a letter, empties it and steps back; on an empty square, steps back and empties
// the square it arrives at. Either way one press removes one letter at most. A revealed letter is
// never removed, but the cursor still steps back past it.
void Game::backspaceKey() {
    auto empty = [this](int cell) {
        std::uint8_t& marks = cellMarks[static_cast<std::size_t>(cell)];
        if (cellLetters(cell).empty() || (marks & aidMark::revealed) != 0) return;
        cellLetters(cell) = "";
        // Pencil and wrong go with the letter; only the record that the cell was helped remains.
        marks &= aidMark::helped;
        drawAidCell(cell);
    };
    // Noted before anything is emptied, because it decides after the move whether the square
    // arrived at is to be emptied.
    const bool hadLetter = !cellLetters(currentCell).empty();
    if (hadLetter) empty(currentCell);
    // Back one square in the word, or to the previous clue's last square.
    const std::vector<int> word = activeWord_;
    const auto at = std::find(word.begin(), word.end(), static_cast<int>(currentCell));
    int target = currentCell;
    if (at != word.end() && at != word.begin()) {
        target = *(at - 1);
    } else if (at != word.end()) {
        const IssueTables& t = tables();
        const int here = acrossActive == 1 ? acrossIndex - 1 : t.acrossCount + downIndex - 1;
        const ClueAt clue = clueAtStep(t, here - 1);
        target = wordCells(t, clue.across, clue.index).back();
        acrossActive = clue.across ? 1 : 0;
        downActive = clue.across ? 0 : 1;
    }
    moveAidCursor(target);
    // currentCell is the new square by now, as moveAidCursor() has changed it.
    if (!hadLetter) empty(currentCell);
}

// A word scope without an active word falls back to the current cell. scopeName() makes the same
// choice, so the message names what was really covered.
std::vector<int> Game::scopeCells(int scope) const {
    std::vector<int> cells;
    if (scope == aidScope::grid)
        for (int cell = 1; cell <= tables().cellCount; ++cell) cells.push_back(cell);
    else if (scope == aidScope::word && !activeWord_.empty())
        cells = activeWord_;
    else
        cells.push_back(currentCell);
    return cells;
}

std::string Game::scopeName(int scope) const {
    if (scope == aidScope::grid) return "Grid";
    if (scope == aidScope::square || activeWord_.empty()) return "Square";
    return std::to_string(acrossActive == 1 ? acrossNumber : downNumber) + (acrossActive == 1 ? " Across" : " Down");
}

// Counts the letters that differ from the solution, including those marked wrong by an earlier
// check; only newly found ones are redrawn. Empty squares are passed over.
void Game::checkSquares(int scope) {
    if (!issue().content().hasSolution) return;
    const std::vector<int> cells = scopeCells(scope);
    int wrong = 0;
    int letters = 0;
    for (const int cell : cells) {
        if (cellLetters(cell).empty()) continue;
        ++letters;
        std::uint8_t& marks = cellMarks[static_cast<std::size_t>(cell)];
        // Right letters are marked as well, since the solved notice counts every square that was
        // checked.
        marks |= aidMark::helped;
        if (cellLetters(cell) != issue().answer(cell)) {
            ++wrong;
            if ((marks & aidMark::wrong) == 0) {
                marks |= aidMark::wrong;
                drawAidCell(cell);
            }
        }
    }
    const std::string what = scopeName(scope);
    if (letters == 0)
        sayAid(what + ": No Letter To Check");
    else if (wrong == 0)
        sayAid(what + ": All Right");
    else
        sayAid(what + ": " + std::to_string(wrong) + (wrong == 1 ? " Wrong Letter" : " Wrong Letters"));
}

void Game::revealSquares(int scope) {
    if (!issue().content().hasSolution) return;
    const std::vector<int> cells = scopeCells(scope);
    int shown = 0;
    for (const int cell : cells) {
        std::uint8_t& marks = cellMarks[static_cast<std::size_t>(cell)];
        const std::string answer = issue().answer(cell);
        // A right letter in ink stays a typed one.
        if (cellLetters(cell) == answer && (marks & aidMark::pencil) == 0) continue;
        if ((marks & aidMark::revealed) != 0) continue;
        cellLetters(cell) = answer;
        // Replaces all the marks, so pencil and wrong are gone. The revealed bit is what stops
        // typing and Backspace from changing the letter later.
        marks = aidMark::revealed | aidMark::helped;
        drawAidCell(cell);
        ++shown;
    }
    const std::string what = scopeName(scope);
    sayAid(what + (shown == 0 ? ": Nothing To Reveal" : " Revealed"));
    // Comes after the reveal message, so that a reveal that completes the grid ends with the
    // solved line showing.
    noteIfSolved();
}

void Game::sayAid(std::string line) {
    // The count below rises with every line said, so saying the same line twice still changes it.
    aidsMessage = std::move(line);
    ++aidsMessages;
    printPanelLines();
}

// Reads a mark for every cell, so makeAidTables() must have run. A revealed cell also has the
// helped bit and is counted as revealed only, never under both headings.
std::vector<std::string> Game::solvedNoticeLines() const {
    int checked = 0;
    int revealed = 0;
    for (int cell = 1; cell <= tables().cellCount; ++cell) {
        const std::uint8_t marks = cellMarks[static_cast<std::size_t>(cell)];
        if ((marks & aidMark::revealed) != 0)
            ++revealed;
        else if ((marks & aidMark::helped) != 0)
            ++checked;
    }
    std::vector<std::string> lines = {
        "",
        "",
        centred("SOLVED!"),
        "",
        centred("The Crossword Is Solved"),
        "",
        centred("Time " + clockText(clockMilliseconds)),
        "",
        centred(std::to_string(checked) + (checked == 1 ? " Square Checked" : " Squares Checked")),
        centred(std::to_string(revealed) + (revealed == 1 ? " Square Revealed" : " Squares Revealed")),
    };
    // Filled up to the panel's full height and width, with spaces where there is no text.
    lines.resize(panelLineCount);
    for (std::string& line : lines) line.resize(panelLineWidth, ' ');
    return lines;
}

std::string Game::aidsPanelLine() const { return centred(aidsMessage); }

void Game::drawClock() {
    Screen& s = screen();
    s.setColour(2);
    s.locate(2, 72);
    s.print("  Time  ", false);
    s.locate(3, 72);
    std::string text = clockText(clockMilliseconds);
    // A time of seven characters, such as "0:12:34", gets one space in front and fills eight
    // columns, as the heading above it does.
    text = std::string(8 - std::min<std::size_t>(text.size(), 7), ' ') + text;
    s.print(text, false);
    s.setColour(14);
    // Kept in whole seconds, so that tickClock() redraws only when the shown second changes.
    clockShown_ = clockMilliseconds / 1000;
}

// Takes the present moment as the last one counted, so time that passed with the aids off is not
// added at the next tick.
void Game::restartClock() {
    if (platform_.milliseconds) clockLast_ = platform_.milliseconds();
}

void Game::tickClock() {
    if (aidsOn == 0 || !platform_.milliseconds) return;
    const std::int64_t now = platform_.milliseconds();
    // Added (behaviour 92): the clock runs while the game has the focus and the crossword is unsolved.
    if (platform_.focused && solved == 0 && now > clockLast_) clockMilliseconds += now - clockLast_;
    // Moved on even when nothing was added. After a minute without the focus, the next tick with
    // it adds only the time since the tick before, not the whole minute.
    clockLast_ = now;
    if (clockMilliseconds / 1000 != clockShown_) drawClock();
}

void Game::drawAidsHelp() {
    Screen& s = screen();
    const bool solvable = issue().content().hasSolution;
    for (int row = 23; row <= 29; ++row) {
        s.locate(row, 45);
        s.setColour(7);
        const auto i = static_cast<std::size_t>(row - 23);
        // For a crossword without a solution, indexes 3 and 4, screen rows 26 and 27, come from
        // the two rows that say so instead of the check and reveal keys.
        const HelpRow& pieces = !solvable && (i == 3 || i == 4) ? unsolvableHelp[i - 3] : aidsHelp[i];
        std::size_t width = 0;
        for (const HelpPiece& piece : pieces) {
            if (piece.text.empty()) continue;
            if (piece.key) s.setColour(14);
            s.print(piece.text, false);
            if (piece.key) s.setColour(7);
            width += piece.text.size();
        }
        // The spaces overwrite what stood in the rest of the row.
        if (width < helpWidth) s.printSpaces(static_cast<int>(helpWidth - width));
    }
}

void Game::switchAids() {
    Screen& s = screen();
    makeAidTables();
    aidsUsed_ = true;
    if (aidsOn == 0) {
        // Added (behaviour 92): F3 switches the solver's aids on and off; off, the game is the 1995 one.
        aidsOn = 1;
        // aidsOn is already 1 here, as followCursor(), cellBackground() and drawAidCell() all look
        // at it. clockMilliseconds is not reset: the clock goes on from where it stopped.
        restartClock();
        drawHelpAndClueBoxes();
        for (int cell = 1; cell <= tables().cellCount; ++cell)
            if (cellMarks[static_cast<std::size_t>(cell)] != 0) drawAidCell(cell);
        followCursor();
        drawClock();
        sayAid("Aids On");
    } else {
        aidsOn = 0;
        // The word is emptied here so that followCursor() sees a changed word and colours all of
        // it when the aids come back. The old cells, and then the marked ones, are redrawn without
        // the aids' colours, and the marks themselves are kept.
        const std::vector<int> word = std::exchange(activeWord_, {});
        for (const int cell : word) drawAidCell(cell);
        for (int cell = 1; cell <= tables().cellCount; ++cell)
            if (cellMarks[static_cast<std::size_t>(cell)] != 0) drawAidCell(cell);
        drawCursor();
        drawHelpAndClueBoxes();
        showToggledClues();
        // The clock's box goes: the top band is white there, full blocks in white.
        s.setColour(15);
        s.locate(2, 72);
        s.print(std::string(8, '\xDB'), false);
        s.locate(3, 72);
        s.print(std::string(8, '\xDB'), false);
        s.setColour(14);
        printPanelLines();
    }
    if (platform_.keepAidsChoice) platform_.keepAidsChoice(aidsOn == 1);
}

// Draws the aids for a game in which aidsOn is already 1; otherwise followCursor() would do
// nothing. Unlike switchAids() it says no message and leaves the platform's record of the choice
// alone.
void Game::startAids() {
    makeAidTables();
    aidsUsed_ = true;
    for (int cell = 1; cell <= tables().cellCount; ++cell)
        if (cellMarks[static_cast<std::size_t>(cell)] != 0) drawAidCell(cell);
    followCursor();
    drawClock();
    printPanelLines();
}

// True means that the key was used up here, false that it is left to the caller. The switch key is
// tested before aidsOn, since it must work with the aids off as well.
bool Game::aidKey() {
    if (pressedKey == switchKey) {
        switchAids();
        return true;
    }
    if (aidsOn == 0) return false;
    if (pressedKey == "\t") {
        nextAidClue(1, true);
    } else if (pressedKey == shiftTabKey) {
        nextAidClue(-1, true);
    } else if (pressedKey == "+" || pressedKey == "-") {
        nextAidClue(pressedKey == "+" ? 1 : -1, false);
    } else if (pressedKey == "\b") {
        backspaceKey();
    } else if (pressedKey == pencilKey) {
        // Affects letters typed from now on; those already in the grid keep their marks.
        pencilOn = static_cast<std::int16_t>(1 - pencilOn);
        sayAid(pencilOn == 1 ? "Pencil: Letters Tentative" : "Ink: Letters Final");
    } else if (pressedKey >= "A" && pressedKey <= "Z" && pressedKey.size() == 1) {
        typeAidLetter();
    } else {
        // A check or reveal key counts as used even when the crossword has no solution and the
        // call below does nothing.
        for (const ScopedKey& key : checkKeys)
            if (pressedKey == extendedKey(key.scan)) {
                if (key.reveal)
                    revealSquares(key.scope);
                else
                    checkSquares(key.scope);
                return true;
            }
        return false;
    }
    return true;
}

}  // namespace kwirl
