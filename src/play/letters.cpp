// Letter entry: the space bar and the letter keys.
#include "flow/game.hpp"

namespace kwirl {

void Game::clearCell() {
    Screen& s = screen();
    const int background = cellBackground(currentCell);
    s.point(at(cursorX + 1, cursorY - 2), background);
    // Bounded by the black grid lines and digits: the clue number stays.
    // Kept (behaviour 7): a digit pixel the letter painted over is blue now and goes grey with the letter.
    s.floodFill(fromPen(0, 0), background, 0);
    drawCursor();
}

void Game::drawLetter() {
    if (letterToDraw.empty()) return;
    const int index = static_cast<unsigned char>(letterToDraw[0]) - 64;
    if (index < 1 || index > 26) return;  // only "A" to "Z" have glyphs
    // Kept (behaviour 7): the glyph is drawn over the cell's clue number, pixel for pixel.
    draw("c=" + letterColourReference() + letterGlyphs(index));
}

void Game::spaceKey() {
    // Kept (behaviour 6): the clear runs on an empty cell too.
    clearCell();
    cellLetters(currentCell) = "";
}

void Game::letterKey() {
    // Kept (behaviour 6): a letter over a letter clears the cell first, also when it is the same letter.
    if (!cellLetters(currentCell).empty()) clearCell();
    cellLetters(currentCell) = pressedKey;
    screen().point(at(cursorX + 1, cursorY - 2), 7);
    letterColour = 1;
    letterToDraw = pressedKey;
    // Kept (behaviour 2): the letter goes where the cursor stands, and the cursor does not advance.
    drawLetter();
}

}  // namespace kwirl
