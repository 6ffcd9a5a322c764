// Cell geometry and the cursor bar.
#include "flow/game.hpp"

namespace kwirl {

void Game::setCursorPosition() {
    // A cell number outside the grid has no position: the cursor stays where it was.
    const IssueTables& t = tables();
    if (currentCell < 1 || currentCell > t.cellCount) return;
    const auto cell = static_cast<std::size_t>(currentCell);
    if (!t.large()) {
        cursorY = cursorYOfRow[t.row[cell]];
        cursorX = cursorXOfColumn(t.column[cell]);
        return;
    }
    // On a larger grid's board the bar lies on the square's last row but one.
    cursorX = static_cast<std::int16_t>(layout_.lineLeftOf(t.column[cell]) + 2);
    cursorY = static_cast<std::int16_t>(layout_.lineAbove(t.row[cell]) + layout_.pitch - 2);
}

Coord Game::letterPoint() const {
    if (!tables().large()) return at(cursorX + 1, cursorY - 2);
    // Right in the square, above the bar, one unit free between.
    const int width = layout_.pitch >= largeGlyphPitch ? 12 : 7;
    return at(cursorX - 2 + layout_.pitch - width, cursorY - 2);
}

Coord Game::fillPoint() const {
    if (!tables().large()) return at(cursorX + 1, cursorY - 2);
    return at(cursorX, cursorY - 1);  // left of the letter, under the number, above the bar
}

int Game::paperOf(int cell) const {
    // Added (behaviour 102): a shaded square is drawn in white, every other in the board's grey.
    if (cell < 1 || cell > tables().cellCount) return 7;
    return tables().marks[static_cast<std::size_t>(cell)] & markShade ? shadeColour : 7;
}

namespace {

// The bar: two lines 13 units long, each started by a grey point that puts the pen there.
void drawBar(Screen& s, int x, int y, int colour) {
    s.point(at(x, y), 7);
    s.line(std::nullopt, at(x + 12, y), colour);
    s.point(at(x, y + 1), 7);
    s.line(std::nullopt, at(x + 12, y + 1), colour);
}

}  // namespace

void Game::drawCursor() {
    if (!tables().large()) return drawBar(screen(), cursorX, cursorY, 4);
    drawCellBar(4);
}

// With the aids on the bar is erased to the cell's own background, the active word's colour in its word.
void Game::eraseCursor() {
    if (!tables().large()) return drawBar(screen(), cursorX, cursorY, cellBackground(currentCell));
    drawCellBar(cellBackground(currentCell));
}

void Game::drawCellBar(int colour) {
    screen().line(at(cursorX, cursorY), at(cursorX + layout_.pitch - 4, cursorY), colour);
}

}  // namespace kwirl
