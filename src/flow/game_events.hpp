#pragma once
// What happened in the game, told as it happens to whoever listens (a
// frontend that speaks for a player who does not see the screen): a screen
// shown, and what each key of the key loop did. The game tells; the
// listener reads the rest from the Game (the cursor, the letters, the clues).
#include <span>
#include <string_view>

namespace kwirl {

// The screens a player meets.
// The rebus entry (Insert in a crossword with rebus squares) is told as it
// opens and after each of its keys, with the play screen when it closes.
enum class ShownScreen { title, play, saveQuestion, resumeQuestion, solution, exit, rebusEntry };

// What one key of the key loop did.
enum class PlayEvent {
    moved,              // the cursor moved (an arrow key, a click on a white square)
    letter,             // a letter was typed into the cursor's square
    emptied,            // the space bar emptied the cursor's square
    clueStepped,        // "+" or "-": the next or the previous clue of the active direction
    directionSwitched,  // "[" or "]": Across and Down swapped
    ignored,            // a key the key loop does nothing with (the key in Game::pressedKey)
    aid,                // one of the solver's aids acted, and Game::aidsMessage says what it did
    rebusLeft,          // Esc left a rebus entry: the square is as it was
};

class GameEvents {
public:
    virtual ~GameEvents() = default;
    // A screen has been drawn and waits for keys; `lines` are the texts it
    // shows that a player reads (UTF-8, surrounding spaces of no meaning).
    // The play screen is told when it first takes keys and again when the
    // solution view closes.
    virtual void shown(ShownScreen screen, std::span<const std::string_view> lines) {
        (void)screen;
        (void)lines;
    }
    // One key of the key loop was handled, screen updates included.
    virtual void played(PlayEvent event) { (void)event; }
    // A question dropped a key that is no answer to it (`key` upper-cased as
    // the keyboard gave it; `answers` its answers, one character each).
    virtual void refused(std::string_view key, std::string_view answers) {
        (void)key;
        (void)answers;
    }
};

}  // namespace kwirl
