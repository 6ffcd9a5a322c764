#include "formats/report.hpp"

#include <iostream>

#include "formats/output_file.hpp"
#include "frontend/text_screen.hpp"
#include "play/aids.hpp"

namespace kwirl {

nlohmann::json stateReport(const Game& game, const Platform& platform, bool ended, std::optional<int> exitStatus) {
    nlohmann::json report;
    report["ended"] = ended;
    report["exitStatus"] = exitStatus ? nlohmann::json(*exitStatus) : nlohmann::json(nullptr);
    const bool text = platform.screen.mode() == ScreenMode::text;
    report["screenMode"] = text ? "text" : "graphics";
    report["currentCell"] = game.currentCell;
    report["cursorX"] = game.cursorX;
    report["cursorY"] = game.cursorY;
    std::string letters;
    for (int cell = 1; cell <= game.tables().cellCount; ++cell)
        letters += game.cellLetters(cell).empty() ? "." : game.cellLetters(cell);
    report["cellLetters"] = letters;
    // A crossword with rebus squares: each cell's whole entry too, the letters above holding them run together.
    if (game.issue().hasRebus()) {
        nlohmann::json entries = nlohmann::json::array();
        for (int cell = 1; cell <= game.tables().cellCount; ++cell) entries.push_back(game.cellLetters(cell));
        report["cellEntries"] = entries;
    }
    // Added (behaviour 92): the aids' state: each cell's, the clock and whether the grid is solved.
    // Only a run that had the aids, so that the 1995 game's report is as it was.
    if (game.aidsOn == 1 || !game.cellMarks.empty()) {
        report["aids"] = game.aidsOn == 1;
        nlohmann::json states = nlohmann::json::array();
        for (int cell = 1; cell <= game.tables().cellCount; ++cell) {
            const auto i = static_cast<std::size_t>(cell);
            states.push_back(
                cellStateName(game.cellLetters(cell).empty(), i < game.cellMarks.size() ? game.cellMarks[i] : 0));
        }
        report["cellStates"] = states;
        report["clockSeconds"] = game.clockMilliseconds / 1000;
        report["pencil"] = game.pencilOn == 1;
        report["solved"] = game.gridSolved();
    }
    report["acrossActive"] = game.acrossActive;
    report["downActive"] = game.downActive;
    report["acrossIndex"] = game.acrossIndex;
    report["downIndex"] = game.downIndex;
    report["resumed"] = game.resumed;
    report["hasSavedLetters"] = game.hasSavedLetters;
    report["lastError"] = game.lastError();
    report["keyboardFlags"] = platform.keyboard.readFlags();
    if (text) report["textScreen"] = textScreenRows(platform.screen);
    return report;
}

void writeReport(const std::string& path, const nlohmann::json& report) {
    writeOutputFile(path, report.dump(2) + '\n', "the report", std::cout);
}

}  // namespace kwirl
