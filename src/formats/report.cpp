/*
 * Gathers the state of a game and its platform into one JSON object, and separately writes such an
 * object out as indented text ending in a newline.
 */
#include "formats/report.hpp"

#include <iostream>

#include "formats/output_file.hpp"
#include "frontend/text_screen.hpp"

namespace kwirl {

nlohmann::json stateReport(const Game& game, const Platform& platform, bool ended, std::optional<int> exitStatus) {
    nlohmann::json report;
    report["ended"] = ended;
    // The key is present either way: null marks a run without an exit status, which keeps it
    // distinct from status 0.
    report["exitStatus"] = exitStatus ? nlohmann::json(*exitStatus) : nlohmann::json(nullptr);
    const bool text = platform.screen.mode() == ScreenMode::text;
    report["screenMode"] = text ? "text" : "graphics";
    report["currentCell"] = game.currentCell;
    report["cursorX"] = game.cursorX;
    report["cursorY"] = game.cursorY;
    std::string letters;
    // Cells count from 1, so cellCount itself is included. An empty cell adds a dot: A, empty, B
    // gives "A.B".
    for (int cell = 1; cell <= game.tables().cellCount; ++cell)
        letters += game.cellLetters(cell).empty() ? "." : game.cellLetters(cell);
    report["cellLetters"] = letters;
    report["acrossActive"] = game.acrossActive;
    report["downActive"] = game.downActive;
    report["acrossIndex"] = game.acrossIndex;
    report["downIndex"] = game.downIndex;
    report["resumed"] = game.resumed;
    report["hasSavedLetters"] = game.hasSavedLetters;
    report["lastError"] = game.lastError();
    report["keyboardFlags"] = platform.keyboard.readFlags();
    // In graphics mode this key is absent, not null.
    if (text) report["textScreen"] = textScreenRows(platform.screen);
    return report;
}

void writeReport(const std::string& path, const nlohmann::json& report) {
    writeOutputFile(path, report.dump(2) + '\n', "the report", std::cout);
}

}  // namespace kwirl
