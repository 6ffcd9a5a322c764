// The quit sequence and the exit screen.
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "flow/game.hpp"
#include "play/publisher.hpp"
#include "play/side_panel.hpp"

namespace kwirl {

void Game::quitSequence() {
    Screen& s = screen();
    // Kept (behaviour 4): the question cannot be cancelled; only "Y" and "N", in either case, answer it.
    static constexpr std::string_view question[] = {"         ", " Want To ", "  Save?  ",
                                                    "         ", "   Y/N   ", "         "};
    events().shown(ShownScreen::saveQuestion, question);
    const std::string answer = askInSidePanel(platform(), events(), question, "YN");
    if (answer == "Y") saveProgress();
    // Added (behaviour 45): the quit ends the unfinished session; "N" leaves the progress file as the last "Y" did.
    platform().session().end();
    restoreLockState();
    s.setTextMode();
    drawExitScreen();
    s.locate(24, 1);
    // Mended (behaviour 12): a save that failed ends the program with status 1, once the exit screen is up.
    platform().endProgram(saveFailure() ? 1 : 0);
}

void Game::drawExitScreen() {
    Screen& s = screen();
    const std::string shade(80, '\xB2');
    const std::string rule(38, '\xCD');
    s.setColour(2, 4);
    for (int row = 1; row <= 24; ++row) {
        s.locate(row, 1);
        s.print(shade, false);
    }
    s.setColour(7, 4);
    s.locate(3, 21);
    s.print(" \xC9" + rule + "\xBB", false);
    s.print(" ", true);
    for (int row = 4; row <= 11; ++row) {
        s.locate(row, 21);
        s.print(" \xBA", false);
        s.printSpaces(38);
        s.print("\xBA", false);
        s.print(" ", true);
    }
    s.locate(12, 21);
    s.print(" \xC8" + rule + "\xBC", false);
    s.print(" ", true);

    s.setColour(12, 9);
    const std::string_view lines[] = {
        "      The VELTROSIA Crossword     ",
        "       Published Every Monday     ",
        "                by                ",
        exitPublisherLines[0],
        exitPublisherLines[1],
        exitPublisherLines[2],
        exitPublisherLines[3],
        exitPublisherLines[4],
    };
    for (int i = 0; i < 8; ++i) {
        s.locate(4 + i, 25);
        s.print(lines[i], true);
    }
    s.setColour(15, 9);
    s.locate(14, 17);
    constexpr std::string_view welcome = "            Your Comments Are Welcome              ";
    s.print(welcome, true);
    std::vector<std::string_view> told(std::begin(lines), std::end(lines));
    told.push_back(welcome);
    events().shown(ShownScreen::exit, told);
}

}  // namespace kwirl
