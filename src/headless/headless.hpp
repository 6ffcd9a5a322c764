#pragma once
// The headless runner: the real game with keys from a script and the
// screen kept in memory, for tests and screenshots.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "flow/game.hpp"
#include "headless/key_script.hpp"
#include "platform/platform.hpp"

namespace kwirl {

struct RunResult {
    bool ended = false;             // the program ended by itself
    std::optional<int> exitStatus;  // its exit status, when it did
};

class HeadlessRun {
public:
    // Throws ScriptError for a bad script. The run keeps the script's text
    // and plays `issue`, issue 6 unless another is given.
    explicit HeadlessRun(std::string script, std::uint8_t keyboardFlags = 0, std::filesystem::path directory = ".",
                         const Issue& issue = builtInIssue());
    explicit HeadlessRun(std::string_view script, std::uint8_t keyboardFlags = 0, std::filesystem::path directory = ".",
                         const Issue& issue = builtInIssue())
        : HeadlessRun(std::string(script), keyboardFlags, std::move(directory), issue) {}
    explicit HeadlessRun(const char* script, std::uint8_t keyboardFlags = 0, std::filesystem::path directory = ".",
                         const Issue& issue = builtInIssue())
        : HeadlessRun(std::string(script), keyboardFlags, std::move(directory), issue) {}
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
    std::filesystem::path directory = ".";  // the game's folder, where the progress file is
    // An opened crossword and the file it came from; issue 6 when there is none.
    std::optional<Issue> issue;
    std::string puzzleFile;
};

// The `--headless` command: takes the folder's lock (FolderLock), runs,
// writes the final screenshot and report, and returns the exit status (2
// for a bad script, 1 when another copy holds the folder). HeadlessRun
// itself takes no lock, so that tests may run many games side by side. It
// takes the options whole, so that a long script is held once.
int runHeadlessCommand(HeadlessOptions options);

}  // namespace kwirl
