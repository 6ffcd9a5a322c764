#pragma once
// What a frontend says to a player who does not see the screen: the game
// tells what happened (flow/game_events.hpp) and this turns it into plain
// sentences, reading the cursor, the letters and the clues from the Game.
// Rows and columns are counted as the player counts them, from the puzzle's
// own top left square, whatever its place on the board.
//
// Two keys that the game itself ignores ask for words: Enter says the word
// that crosses the cursor's, "?" says where the cursor is (and, with the
// aids, the time spent).
#include <cstdint>
#include <string>
#include <vector>

#include "flow/game.hpp"
#include "flow/game_events.hpp"

namespace kwirl {

// The key that asks for the crossing word, and the one that asks where the cursor is.
inline constexpr std::string_view crossingWordKey = "\r";
inline constexpr std::string_view whereKey = "?";

// The time spent on a crossword with the aids, in words ("Time spent: 2 minutes, 5 seconds.").
std::string timeSpentText(std::int64_t milliseconds);

// The screen's name, as a frontend names what it shows ("play screen").
const char* screenName(ShownScreen screen);

class Narration : public GameEvents {
public:
    explicit Narration(const Game& game) : game_(game) {}

    void shown(ShownScreen screen, std::span<const std::string_view> lines) override;
    void played(PlayEvent event) override;
    void refused(std::string_view key, std::string_view answers) override;

    // What was said since the last call, in order, each a sentence or a few.
    std::vector<std::string> take();
    // The screen shown last; the title until one is told.
    ShownScreen screen() const { return screen_; }

    // The entry of a direction that holds a cell (clue index), 0 when none.
    int entryOf(bool across, int cell) const;
    // "9 Across, Banner on a pole, 4 letters: F, blank, A, blank."
    std::string wordText(bool across, int index) const;
    // "Row 1, column 3, Q, in 1 Across and 1 Down."
    std::string squareText(int cell) const;
    // The cursor's word in the active direction, or in the other when the
    // cursor's square has no entry in the active one; "" when neither.
    std::string cursorWordText() const;

private:
    void say(std::string text);

    const Game& game_;
    ShownScreen screen_ = ShownScreen::title;
    std::vector<std::string> said_;
    // The entry last told of the cursor's word: its direction and index.
    bool toldAcross_ = true;
    int toldEntry_ = 0;
};

}  // namespace kwirl
