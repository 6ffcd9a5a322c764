#include "flow/game.hpp"

namespace kwirl {

void Game::keyLoop() {
    for (;;) {
        pressedKey = upperCase(platform_.keyboard.readKeyNoWait());
        if (pressedKey == "\\" || pressedKey == "/") {
            showSolution();
        } else if (pressedKey == "+") {
            nextClue();
        } else if (pressedKey == "-") {
            previousClue();
        } else if (pressedKey == "[" || pressedKey == "]") {
            toggleClues();
        } else if (pressedKey == keyUp) {
            eraseCursor();
            moveUp();
        } else if (pressedKey == keyDown) {
            eraseCursor();
            moveDown();
        } else if (pressedKey == keyRight) {
            eraseCursor();
            moveRight();
        } else if (pressedKey == keyLeft) {
            eraseCursor();
            moveLeft();
        } else if (pressedKey == escKey) {
            // Kept (behaviour 3): Esc leaves the loop for good; the quit sequence never leads back to the grid.
            return;
        } else if (pressedKey == " ") {
            spaceKey();
        } else if (pressedKey >= "A" && pressedKey <= "Z") {
            // Byte order: "" and the two-code keys sort before "A", codes above 90 after "Z".
            letterKey();
        } else if (pressedKey.empty()) {
            // Added (behaviour 21): a click on a white square moves the cursor there; the 1995 program ignored clicks.
            if (const auto click = platform_.keyboard.takeClick()) {
                clickX = static_cast<std::int16_t>(click->x);
                clickY = static_cast<std::int16_t>(click->y);
                moveToClickedCell();
                keepSession();
            }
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
