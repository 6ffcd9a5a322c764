// Filling the letter glyph table at start-up.
#include "flow/game.hpp"
#include "render/glyphs.hpp"
#include "render/small_glyphs.hpp"

namespace kwirl {

void Game::fillLetterGlyphs() {
    if (layout().pitch < largeGlyphPitch) {
        // Added (behaviour 100): below 19 units a square takes letters five units wide and seven high.
        for (int i = 1; i <= 26; ++i)
            letterGlyphs(i) = pictureGlyph(smallLetterPictures[static_cast<std::size_t>(i - 1)], false);
    } else {
        for (int i = 1; i <= 26; ++i)
            letterGlyphs(i) = std::string(letterGlyphStrings[static_cast<std::size_t>(i - 1)]);
        letterGlyphs(18) = letterGlyphs(16) + std::string(rLeg);  // "R" is "P" with a leg
    }
    preparedLetters.clear();
}

// A larger grid's board draws its letters at one scale: each is set as the
// pixels its string draws (the solution view draws one in every square). They
// are prepared when the board first draws a letter, not at the start.
const PreparedGlyph* Game::preparedLetter(std::size_t letter) {
    if (glyphScale() == 0 || letter >= 26) return nullptr;
    if (preparedLetters.empty())
        preparedLetters = prepareGlyphs(std::span(letterGlyphs.begin(), letterGlyphs.end()), glyphScale());
    return &preparedLetters[letter];
}

}  // namespace kwirl
