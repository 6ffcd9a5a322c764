#pragma once
// The headless runner: the real game with keys from a script and the
// screen kept in memory, for tests and screenshots.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "flow/game.hpp"
#include "frontend/key_script.hpp"
#include "platform/platform.hpp"

namespace kwirl {

struct RunResult {
    bool ended = false;             // the program ended by itself
    std::optional<int> exitStatus;  // its exit status, when it did
};

class HeadlessRun {
public:
    // Throws ScriptError for a bad script.
    explicit HeadlessRun(std::string_view script, std::uint8_t keyboardFlags = 0,
                         std::filesystem::path directory = ".");
    RunResult run();

    Game& game() { return game_; }
    Platform& platform() { return platform_; }
    const Screen& screen() const { return platform_.screen; }

private:
    Platform platform_;
    Game game_;
    ScriptKeySource source_;
};

struct HeadlessOptions {
    std::string script;
    std::optional<std::string> shotPath;
    std::optional<std::string> reportPath;
    std::uint8_t keyboardFlags = 0;
};

// The `--headless` command: takes the folder's lock (FolderLock), runs,
// writes the final screenshot and report, and returns the exit status (2
// for a bad script, 1 when another copy holds the folder). HeadlessRun
// itself takes no lock, so that tests may run many games side by side.
int runHeadlessCommand(const HeadlessOptions& options);

// Says on standard error what went wrong in the run: the error that ended
// the program, or why the save failed.
void reportSaveFailure(const Game& game);

}  // namespace kwirl
