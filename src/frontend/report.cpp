/*
 * Collects the state of a game and its platform into a JSON object and writes such an object to a
 * file or to standard output. The two steps are separate: stateReport only reads the state, and
 * writeReport turns every failed write into an exception.
 */
#include "frontend/report.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <stdexcept>

#include "frontend/key_script.hpp"
#include "frontend/text_screen.hpp"

namespace kwirl {

nlohmann::json stateReport(const Game& game, const Platform& platform, bool ended, std::optional<int> exitStatus) {
    nlohmann::json report;
    report["ended"] = ended;
    // The key is present in either case, with null when there is no exit status.
    report["exitStatus"] = exitStatus ? nlohmann::json(*exitStatus) : nlohmann::json(nullptr);
    const bool text = platform.screen.mode() == ScreenMode::text;
    report["screenMode"] = text ? "text" : "graphics";
    report["currentCell"] = game.currentCell;
    report["cursorX"] = game.cursorX;
    report["cursorY"] = game.cursorY;
    std::string letters;
    // A dot holds the place of an empty cell, so later letters do not move forward.
    for (const std::string& letter : game.cellLetters) letters += letter.empty() ? "." : letter;
    report["cellLetters"] = letters;
    report["acrossActive"] = game.acrossActive;
    report["downActive"] = game.downActive;
    report["acrossIndex"] = game.acrossIndex;
    report["downIndex"] = game.downIndex;
    report["resumed"] = game.resumed;
    report["hasSavedLetters"] = game.hasSavedLetters;
    report["lastError"] = game.lastError();
    report["keyboardFlags"] = platform.keyboard.readFlags();
    // Added in text mode only, so readers must expect the key to be missing.
    if (text) report["textScreen"] = textScreenRows(platform.screen);
    return report;
}

void writeReport(const std::string& path, const nlohmann::json& report) {
    // Built before the file is opened, so if dump throws, an existing file is not truncated.
    const std::string text = report.dump(2) + '\n';
    if (path == "-") {
        std::cout << text << std::flush;
        if (!std::cout) throw std::runtime_error("cannot write the report to standard output");
        return;
    }
    const auto fail = [&path](int error) {
        return std::runtime_error("cannot write " + quotedForMessage(path, 0) + ": " + std::strerror(error));
    };
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) throw fail(errno);
    // Clears any older value, so that a failed write which sets no errno is reported as EIO and
    // not with an unrelated reason.
    errno = 0;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size() && std::fflush(file) == 0;
    // Saved before fclose, which may change errno. The file is closed before either throw, so a
    // failed write does not leak the handle.
    const int writeError = errno != 0 ? errno : EIO;
    const bool closed = std::fclose(file) == 0;
    if (!written) throw fail(writeError);
    // Some systems report a failed write only on closing.
    if (!closed) throw fail(errno);
}

}  // namespace kwirl
