// Letter entry: the space bar and the letter keys.
#include "flow/game.hpp"

namespace kwirl {

void Game::clearCell() {
    Screen& s = screen();
    s.point(at(cursorX + 1, cursorY - 2), 7);
    // Bounded by the black grid lines and digits: the clue number stays.
    // Kept old behaviour: a digit pixel the letter painted over is blue now and goes grey with the letter.
    s.floodFill(fromPen(0, 0), 7, 0);
    drawCursor();
}

void Game::drawLetter() {
    if (letterToDraw.empty()) return;
    const int index = static_cast<unsigned char>(letterToDraw[0]) - 64;
    if (index < 1 || index > 26) return;  // only "A" to "Z" have glyphs
    draw("c=" + letterColourReference() + letterGlyphs(index));
}

void Game::spaceKey() {
    clearCell();
    cellLetters(currentCell) = "";
}

void Game::letterKey() {
    if (!cellLetters(currentCell).empty()) clearCell();
    cellLetters(currentCell) = pressedKey;
    screen().point(at(cursorX + 1, cursorY - 2), 7);
    letterColour = 1;
    letterToDraw = pressedKey;
    drawLetter();
}

}  // namespace kwirl
