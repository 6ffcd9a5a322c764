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
        } else if (issue_.hasRebus() && pressedKey == extendedKey(scanCode::insert)) {
            rebusKey();
        } else if (issue_.hasRebus() && pressedKey.size() == 1 && pressedKey[0] > ' ' && pressedKey[0] <= '~') {
            // Added (behaviour 69): in a crossword with rebus squares a digit or a sign is typed as a letter is.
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

void Game::rebusKey() {
    // Added (behaviour 69): Insert starts a rebus: the keys typed show in the side panel, Enter puts them in the
    // square, Esc leaves the square as it was.
    Screen& s = screen();
    std::string typed;
    auto show = [&] {
        s.setColour(14);
        s.locate(9, 53);
        std::string line = " Rebus: " + typed + "_";
        line.resize(24, ' ');
        s.print(line, false);
    };
    show();
    for (;;) {
        const std::string key = upperCase(platform_.keyboard.waitForKey());
        if (key == "\r") break;
        if (key == escKey) {
            drawSidePanel();
            return;
        }
        if (key == "\b") {
            if (!typed.empty()) typed.pop_back();
        } else if (key.size() == 1 && key[0] > ' ' && key[0] <= '~' && typed.size() < 12) {
            typed += key;
        }
        show();
    }
    drawSidePanel();
    if (typed.empty()) {
        spaceKey();
        return;
    }
    pressedKey = typed;
    letterKey();
}

void Game::toggleClues() {
    std::swap(acrossActive, downActive);
    showToggledClues();
}

}  // namespace kwirl
