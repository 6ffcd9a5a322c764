// Cell geometry and the cursor bar.
#include "flow/game.hpp"

namespace kwirl {

void Game::setCursorPosition() {
    // A cell number outside the grid has no position: the cursor stays where it was.
    const IssueTables& t = tables();
    if (currentCell < 1 || currentCell > t.cellCount) return;
    cursorY = cursorYOfRow[t.row[static_cast<std::size_t>(currentCell)]];
    cursorX = cursorXOfColumn(t.column[static_cast<std::size_t>(currentCell)]);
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

void Game::drawCursor() { drawBar(screen(), cursorX, cursorY, 4); }

// With the aids on the bar is erased to the cell's own background, the active word's colour in its word.
void Game::eraseCursor() { drawBar(screen(), cursorX, cursorY, cellBackground(currentCell)); }

}  // namespace kwirl
