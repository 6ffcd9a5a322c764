// Filling the letter glyph table at start-up.
#include "flow/game.hpp"
#include "render/glyphs.hpp"

namespace kwirl {

void Game::fillLetterGlyphs() {
    for (int i = 1; i <= 26; ++i) letterGlyphs(i) = std::string(letterGlyphStrings[static_cast<std::size_t>(i - 1)]);
    letterGlyphs(18) = letterGlyphs(16) + std::string(rLeg);  // "R" is "P" with a leg
}

}  // namespace kwirl
