// Letter entry: the space bar and the letter keys.
#include "flow/game.hpp"

namespace kwirl {

void Game::clearCell() {
    Screen& s = screen();
    const int background = cellBackground(currentCell);
    s.point(fillPoint(), background);
    // Bounded by the black grid lines and digits: the clue number stays.
    // Kept (behaviour 7): a digit pixel the letter painted over is blue now and goes grey with the letter.
    s.floodFill(fromPen(0, 0), background, 0);
    drawCellMarks(currentCell);
    drawCursor();
}

void Game::drawLetter() {
    if (letterToDraw.empty()) return;
    const char first = letterToDraw[0];
    // Kept (behaviour 7): the glyph is drawn over the cell's clue number, pixel for pixel.
    const auto letter = static_cast<std::size_t>(first - 'A');
    const PreparedGlyph* glyphOfLetter = first >= 'A' && first <= 'Z' ? preparedLetter(letter) : nullptr;
    const bool prepared = glyphOfLetter != nullptr && drawPreparedGlyph(screen(), *glyphOfLetter, letterColour);
    if (!prepared) {
        std::string glyph;
        if (first >= 'A' && first <= 'Z')
            glyph = letterGlyphs(first - 64);
        else if (first >= '0' && first <= '9')
            glyph = digitGlyphs(first == '0' ? 10 : first - '0');
        else if (first > ' ' && first <= '~')
            glyph = "bu1r2u2l2d2";  // a sign: a small box where the letter stands
        else
            return;
        if (glyphScale() == 0)
            draw("c=" + letterColourReference() + glyph);
        else
            drawAtScale(glyphScale(), "c=" + letterColourReference() + glyph);
    }
    // Added (behaviour 101): a rebus square's entry shows its first character and a tick in the top right corner.
    if (letterToDraw.size() > 1) {
        const int x = tables().large() ? cursorX + layout_.pitch - 4 : cursorX + 12;
        const int y = tables().large() ? cursorY - layout_.pitch + 4 : cursorY - 17;
        screen().line(at(x, y), at(x, y + 1), letterColour);
    }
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
    screen().point(letterPoint(), 7);
    letterColour = 1;
    letterToDraw = pressedKey;
    // Kept (behaviour 2): the letter goes where the cursor stands, and the cursor does not advance.
    drawLetter();
}

}  // namespace kwirl
