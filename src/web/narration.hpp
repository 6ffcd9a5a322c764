#pragma once
// What the page says to a player who cannot see the canvas: after each frame,
// what changed on the screen, in plain words, from the game's variables and
// from the text the screen shows.
#include <string>
#include <vector>

#include "flow/game.hpp"

namespace kwirl {

// The screens a player meets, each with its own name on the page.
enum class ShownScreen { title, play, saveQuestion, resumeQuestion, solution, exit };

// The screen that the game shows now.
ShownScreen screenShown(const Game& game);

// The screen's name, as the canvas's label gives it.
const char* screenName(ShownScreen screen);

// The text of one row of the screen's text grid, columns first to last
// (1-based), read from the pixels of the graphics screen (text is printed on
// opaque cells, so each cell is a glyph of the font in one colour on black),
// or from the text screen's cells; trailing spaces dropped, a cell that is no
// glyph read as a space.
std::string screenTextRow(const Screen& screen, int row, int firstColumn, int lastColumn);

class Narration {
public:
    // What is new since the last call, each a sentence or two; the screen
    // now shown in shown().
    std::vector<std::string> update(const Game& game);
    ShownScreen shown() const { return shown_; }

private:
    struct PlayView {
        int cell = 0;
        std::string letter;
        bool across = true;
        int acrossIndex = 0;
        int downIndex = 0;
        bool operator==(const PlayView&) const = default;
    };

    ShownScreen shown_ = ShownScreen::title;
    bool started_ = false;
    PlayView play_;
};

}  // namespace kwirl
