// Cursor movement over the white cells.
#include "flow/game.hpp"

namespace kwirl {

namespace {

// The move tables cover the issue's cells only; the cursor never holds another cell.
int target(const IssueTables& t, const CellTable& table, int cell) {
    if (cell < 1 || cell > t.cellCount) return 1;
    return table[static_cast<std::size_t>(cell)];
}

}  // namespace

void Game::moveUp() {
    currentCell = static_cast<std::int16_t>(target(tables(), tables().up, currentCell));
    setCursorPosition();
    drawCursor();
}

void Game::moveDown() {
    currentCell = static_cast<std::int16_t>(target(tables(), tables().down, currentCell));
    setCursorPosition();
    drawCursor();
}

void Game::moveRight() {
    currentCell = static_cast<std::int16_t>(target(tables(), tables().right, currentCell));
    setCursorPosition();
    drawCursor();
}

void Game::moveLeft() {
    currentCell = static_cast<std::int16_t>(target(tables(), tables().left_, currentCell));
    setCursorPosition();
    drawCursor();
}

// Added (behaviour 21): a click moves the cursor straight to the clicked white square.
// Straight to the clicked cell, drawn as the arrow keys draw a move: the old
// cursor erased, the new one drawn; the clue panel stays as it is.
void Game::moveToClickedCell() {
    const BoardSquare square = squareAtPixel(layout_, clickX, clickY);
    const int cell = square.row == 0 ? 0 : tables().cellOf(square.row, square.column);
    if (cell == 0) return;
    eraseCursor();
    currentCell = static_cast<std::int16_t>(cell);
    setCursorPosition();
    drawCursor();
}

}  // namespace kwirl
