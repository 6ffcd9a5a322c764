// The clue panel below the grid: one Across and one Down clue, the active
// direction in yellow and the other in dark grey.
#include "flow/game.hpp"

namespace kwirl {

namespace {

constexpr int acrossLine = 24;
constexpr int downLine = 28;

void clearClueLine(Screen& s, int row) {
    s.locate(row, 4);
    s.print("  ", false);
    s.locate(row, 8);
    s.print(std::string(32, ' '), false);
}

void printClue(Screen& s, int row, int number, const std::string& text) {
    s.locate(row, 4);
    s.printNumber2(number);
    s.locate(row, 8);
    s.print(text, false);
}

}  // namespace

void Game::updateAcrossNumber() { acrossNumber = static_cast<std::int16_t>(acrossNumbers(acrossIndex)); }

void Game::updateDownNumber() { downNumber = static_cast<std::int16_t>(downNumbers(downIndex)); }

void Game::showAcrossActive() {
    Screen& s = screen();
    clearClueLine(s, downLine);
    s.setColour(8);
    printClue(s, downLine, downNumber, downClues(downIndex));
    s.setColour(14);
    clearClueLine(s, acrossLine);
    printClue(s, acrossLine, acrossNumber, acrossClues(acrossIndex));
}

void Game::showDownActive() {
    Screen& s = screen();
    clearClueLine(s, acrossLine);
    s.setColour(8);
    printClue(s, acrossLine, acrossNumber, acrossClues(acrossIndex));
    s.setColour(14);
    clearClueLine(s, downLine);
    printClue(s, downLine, downNumber, downClues(downIndex));
}

// Kept (behaviour 1): the clue keys change only the panel, never the cursor; moving and typing never change the panel.
void Game::nextClue() {
    if (acrossActive == 1 && downActive == 0) {
        if (++acrossIndex > clueCount) acrossIndex = 1;
        updateAcrossNumber();
        showAcrossActive();
    } else if (acrossActive == 0 && downActive == 1) {
        if (++downIndex > clueCount) downIndex = 1;
        updateDownNumber();
        showDownActive();
    }
}

void Game::previousClue() {
    if (acrossActive == 1 && downActive == 0) {
        if (--acrossIndex < 1) acrossIndex = clueCount;
        updateAcrossNumber();
        showAcrossActive();
    } else if (acrossActive == 0 && downActive == 1) {
        if (--downIndex < 1) downIndex = clueCount;
        updateDownNumber();
        showDownActive();
    }
}

void Game::showToggledClues() {
    if (acrossActive == 1 && downActive == 0) {
        updateAcrossNumber();
        showAcrossActive();
    }
    if (downActive == 1 && acrossActive == 0) {
        updateDownNumber();
        showDownActive();
    }
    screen().setColour(14);
}

}  // namespace kwirl
