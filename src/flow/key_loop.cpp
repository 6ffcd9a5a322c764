#include "flow/game.hpp"

namespace kwirl {

void Game::keyLoop() {
    for (;;) {
        pressedKey = upperCase(platform_.keyboard.readKeyNoWait());
        if (pressedKey == "\\" || pressedKey == "/") {
            showSolution();
        } else if (pressedKey == "+") {
            nextClue();
            events().played(PlayEvent::clueStepped);
        } else if (pressedKey == "-") {
            previousClue();
            events().played(PlayEvent::clueStepped);
        } else if (pressedKey == "[" || pressedKey == "]") {
            toggleClues();
            events().played(PlayEvent::directionSwitched);
        } else if (pressedKey == keyUp) {
            eraseCursor();
            moveUp();
            events().played(PlayEvent::moved);
        } else if (pressedKey == keyDown) {
            eraseCursor();
            moveDown();
            events().played(PlayEvent::moved);
        } else if (pressedKey == keyRight) {
            eraseCursor();
            moveRight();
            events().played(PlayEvent::moved);
        } else if (pressedKey == keyLeft) {
            eraseCursor();
            moveLeft();
            events().played(PlayEvent::moved);
        } else if (pressedKey == escKey) {
            // Kept (behaviour 3): Esc leaves the loop for good; the quit sequence never leads back to the grid.
            return;
        } else if (pressedKey == " ") {
            spaceKey();
            events().played(PlayEvent::emptied);
        } else if (pressedKey >= "A" && pressedKey <= "Z") {
            // Byte order: "" and the two-code keys sort before "A", codes above 90 after "Z".
            letterKey();
            events().played(PlayEvent::letter);
        } else if (pressedKey.empty()) {
            // Added (behaviour 21): a click on a white square moves the cursor there; the 1995 program ignored clicks.
            if (const auto click = platform_.keyboard.takeClick()) {
                clickX = static_cast<std::int16_t>(click->x);
                clickY = static_cast<std::int16_t>(click->y);
                moveToClickedCell();
                keepSession();
                events().played(PlayEvent::moved);
            }
        } else {
            events().played(PlayEvent::ignored);
        }
        // Added (behaviour 45): the letters and the cursor cell as they stand after each key, for a host that keeps
        // them.
        if (!pressedKey.empty()) keepSession();
    }
}

void Game::toggleClues() {
    std::swap(acrossActive, downActive);
    showToggledClues();
}

}  // namespace kwirl
