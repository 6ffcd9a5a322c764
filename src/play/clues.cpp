// The clue panel below the grid: one Across and one Down clue, the active
// direction in yellow and the other in dark grey.
#include "flow/game.hpp"

namespace kwirl {

namespace {

constexpr int acrossLine = 24;
constexpr int downLine = 28;

// `wide`: the grid has clue numbers of three digits.
void clearClueLine(Screen& s, int row, bool wide) {
    s.locate(row, 4);
    s.print(wide ? "   " : "  ", false);
    s.locate(row, 8);
    s.print(std::string(32, ' '), false);
}

constexpr std::size_t clueLineLength = 32;

void printClue(Screen& s, int row, int number, const std::string& text) {
    s.locate(row, 4);
    // Added (behaviour 100): a clue number of three digits takes the column after the two of 1995's.
    if (number > 99)
        s.print(std::to_string(number), false);
    else
        s.printNumber2(number);
    s.locate(row, 8);
    // Added (behaviour 56): a clue too long for its line ends in a chevron there; the side panel shows it whole while
    // active.
    if (text.size() > clueLineLength)
        s.print(text.substr(0, clueLineLength - 1) + '\xAF', false);
    else
        s.print(text, false);
}

}  // namespace

void Game::updateAcrossNumber() {
    acrossNumber = static_cast<std::int16_t>(tables().acrossNumbers[static_cast<std::size_t>(acrossIndex)]);
}

void Game::updateDownNumber() {
    downNumber = static_cast<std::int16_t>(tables().downNumbers[static_cast<std::size_t>(downIndex)]);
}

void Game::showAcrossActive() {
    Screen& s = screen();
    clearClueLine(s, downLine, tables().numberCount > 99);
    s.setColour(8);
    printClue(s, downLine, downNumber, downClues(downIndex));
    s.setColour(14);
    clearClueLine(s, acrossLine, tables().numberCount > 99);
    printClue(s, acrossLine, acrossNumber, acrossClues(acrossIndex));
    showLongClue();
}

void Game::showDownActive() {
    Screen& s = screen();
    clearClueLine(s, acrossLine, tables().numberCount > 99);
    s.setColour(8);
    printClue(s, acrossLine, acrossNumber, acrossClues(acrossIndex));
    s.setColour(14);
    clearClueLine(s, downLine, tables().numberCount > 99);
    printClue(s, downLine, downNumber, downClues(downIndex));
    showLongClue();
}

// Kept (behaviour 1): the clue keys change only the panel, never the cursor; moving and typing never change the panel.
void Game::nextClue() {
    if (acrossActive == 1 && downActive == 0) {
        if (++acrossIndex > tables().acrossCount) acrossIndex = 1;
        updateAcrossNumber();
        showAcrossActive();
    } else if (acrossActive == 0 && downActive == 1) {
        if (++downIndex > tables().downCount) downIndex = 1;
        updateDownNumber();
        showDownActive();
    }
}

void Game::previousClue() {
    if (acrossActive == 1 && downActive == 0) {
        if (--acrossIndex < 1) acrossIndex = static_cast<std::int16_t>(tables().acrossCount);
        updateAcrossNumber();
        showAcrossActive();
    } else if (acrossActive == 0 && downActive == 1) {
        if (--downIndex < 1) downIndex = static_cast<std::int16_t>(tables().downCount);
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

void Game::showLongClue() {
    const std::string& active = acrossActive == 1 ? acrossClues(acrossIndex) : downClues(downIndex);
    // The advertisement stays untouched while every clue shown fits its line.
    if (active.size() <= clueLineLength && !panelShowsClue_) return;
    printPanelLines();
}

}  // namespace kwirl
