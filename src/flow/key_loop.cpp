#include "flow/game.hpp"

#include "play/aids.hpp"

namespace kwirl {

void Game::keyLoop() {
    restartClock();
    for (;;) {
        if (aidsOn == 1) tickClock();
        pressedKey = upperCase(platform_.keyboard.readKeyNoWait());
        if (aidKey()) {
            // The aids' keys, and the switch; with the aids off the 1995 keys below are all there is.
        } else if (pressedKey == "\\" || pressedKey == "/") {
            showSolution();
            // The clock stood still while the solution was shown.
            restartClock();
        } else if (pressedKey == "+") {
            nextClue();
        } else if (pressedKey == "-") {
            previousClue();
        } else if (pressedKey == "[" || pressedKey == "]") {
            toggleClues();
        } else if (pressedKey == keyUp) {
            eraseCursor();
            moveUp();
            followCursor();
        } else if (pressedKey == keyDown) {
            eraseCursor();
            moveDown();
            followCursor();
        } else if (pressedKey == keyRight) {
            eraseCursor();
            moveRight();
            followCursor();
        } else if (pressedKey == keyLeft) {
            eraseCursor();
            moveLeft();
            followCursor();
        } else if (pressedKey == escKey) {
            // Kept (behaviour 3): Esc leaves the loop for good; the quit sequence never leads back to the grid.
            return;
        } else if (pressedKey == " ") {
            spaceKey();
            if (aidsOn == 1) {
                cellMarks[static_cast<std::size_t>(currentCell)] &= aidMark::helped;
                drawAidCell(currentCell);
            }
        } else if (pressedKey >= "A" && pressedKey <= "Z") {
            // Byte order: "" and the two-code keys sort before "A", codes above 90 after "Z".
            letterKey();
        } else if (pressedKey.empty()) {
            // Added (behaviour 21): a click on a white square moves the cursor there; the 1995 program ignored clicks.
            if (const auto click = platform_.keyboard.takeClick()) {
                clickX = static_cast<std::int16_t>(click->x);
                clickY = static_cast<std::int16_t>(click->y);
                const BoardSquare square = boardSquareAtPixel(clickX, clickY);
                const bool onCursor = square.row != 0 && tables().cellOf(square.row, square.column) == currentCell;
                // Added (behaviour 72): with the aids on, a click on the cursor's own square switches Across and Down.
                if (aidsOn == 1 && onCursor) std::swap(acrossActive, downActive);
                moveToClickedCell();
                followCursor();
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
    followCursor();
}

}  // namespace kwirl
