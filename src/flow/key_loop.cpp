#include "flow/game.hpp"

#include "play/aids.hpp"

namespace kwirl {

void Game::keyLoop() {
    restartClock();
    inKeyLoop_ = true;
    for (;;) {
        if (aidsOn == 1) tickClock();
        pressedKey = upperCase(platform_.keyboard.readKeyNoWait());
        const std::uint32_t said = aidsMessages;
        const std::int16_t cellBefore = currentCell;
        if (aidKey()) {
            // The aids' keys, and the switch; with the aids off the 1995 keys below are all there is.
            if (aidsMessages != said)
                events().played(PlayEvent::aid);
            else if (pressedKey.size() == 1 && pressedKey >= "A" && pressedKey <= "Z")
                events().played(PlayEvent::letter);
            else if (currentCell != cellBefore)
                events().played(PlayEvent::moved);
            else
                events().played(PlayEvent::emptied);
        } else if (pressedKey == "\\" || pressedKey == "/") {
            inKeyLoop_ = false;
            showSolution();
            inKeyLoop_ = true;
            // The clock stood still while the solution was shown.
            restartClock();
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
            followCursor();
            events().played(PlayEvent::moved);
        } else if (pressedKey == keyDown) {
            eraseCursor();
            moveDown();
            followCursor();
            events().played(PlayEvent::moved);
        } else if (pressedKey == keyRight) {
            eraseCursor();
            moveRight();
            followCursor();
            events().played(PlayEvent::moved);
        } else if (pressedKey == keyLeft) {
            eraseCursor();
            moveLeft();
            followCursor();
            events().played(PlayEvent::moved);
        } else if (pressedKey == escKey) {
            // Kept (behaviour 3): Esc leaves the loop for good; the quit sequence never leads back to the grid.
            inKeyLoop_ = false;
            return;
        } else if (pressedKey == " ") {
            spaceKey();
            if (aidsOn == 1) {
                cellMarks[static_cast<std::size_t>(currentCell)] &= aidMark::helped;
                drawAidCell(currentCell);
            }
            events().played(PlayEvent::emptied);
        } else if (pressedKey >= "A" && pressedKey <= "Z") {
            // Byte order: "" and the two-code keys sort before "A", codes above 90 after "Z".
            letterKey();
            events().played(PlayEvent::letter);
        } else if (issue_.hasRebus() && pressedKey == extendedKey(scanCode::insert)) {
            events().played(rebusKey());
        } else if (issue_.hasRebus() && pressedKey.size() == 1 && pressedKey[0] > ' ' && pressedKey[0] <= '~') {
            // Added (behaviour 101): in a crossword with rebus squares a digit or a sign is typed as a letter is.
            letterKey();
            events().played(PlayEvent::letter);
        } else if (pressedKey.empty()) {
            // Added (behaviour 21): a click on a white square moves the cursor there; the 1995 program ignored clicks.
            if (const auto click = platform_.keyboard.takeClick()) {
                clickX = static_cast<std::int16_t>(click->x);
                clickY = static_cast<std::int16_t>(click->y);
                const BoardSquare square = boardSquareAtPixel(clickX, clickY);
                const bool onCursor = square.row != 0 && tables().cellOf(square.row, square.column) == currentCell;
                // Added (behaviour 92): with the aids on, a click on the cursor's own square switches Across and Down.
                if (aidsOn == 1 && onCursor) std::swap(acrossActive, downActive);
                moveToClickedCell();
                followCursor();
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

PlayEvent Game::rebusKey() {
    // Added (behaviour 101): Insert starts a rebus: the keys typed show in the side panel, Enter puts them in the
    // square, Esc leaves the square as it was.
    Screen& s = screen();
    std::string typed;
    auto show = [&] {
        s.setColour(14);
        s.locate(9, 53);
        std::string line = " Rebus: " + typed + "_";
        line.resize(24, ' ');
        s.print(line, false);
        // Added (behaviour 112): the entry is told as it opens and after each key, and when it closes.
        const std::string told = "Rebus: " + typed;
        const std::string_view lines[] = {told};
        events().shown(ShownScreen::rebusEntry, lines);
    };
    show();
    for (;;) {
        const std::string key = upperCase(platform_.keyboard.waitForKey());
        if (key == "\r") break;
        if (key == escKey) {
            drawSidePanel();
            events().shown(ShownScreen::play, {});
            return PlayEvent::rebusLeft;
        }
        if (key == "\b") {
            if (!typed.empty()) typed.pop_back();
        } else if (key.size() == 1 && key[0] > ' ' && key[0] <= '~' && typed.size() < 12) {
            typed += key;
        }
        show();
    }
    drawSidePanel();
    events().shown(ShownScreen::play, {});
    if (typed.empty()) {
        spaceKey();
        return PlayEvent::emptied;
    }
    pressedKey = typed;
    letterKey();
    return PlayEvent::letter;
}

void Game::toggleClues() {
    std::swap(acrossActive, downActive);
    showToggledClues();
    followCursor();
}

}  // namespace kwirl
