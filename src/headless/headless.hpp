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
    // Throws ScriptError for a bad script. The run keeps the script's text.
    // `folder`: the game folder's descriptor (the lock's), or -1 to open
    // `directory`; the script's shots go under `shotsDirectory`. It plays
    // `issue`, issue 6 unless another is given.
    explicit HeadlessRun(std::string script, std::uint8_t keyboardFlags = 0, std::filesystem::path directory = ".",
                         int folder = -1, std::filesystem::path shotsDirectory = ".",
                         const Issue& issue = builtInIssue());
    explicit HeadlessRun(std::string_view script, std::uint8_t keyboardFlags = 0, std::filesystem::path directory = ".",
                         int folder = -1, std::filesystem::path shotsDirectory = ".",
                         const Issue& issue = builtInIssue())
        : HeadlessRun(std::string(script), keyboardFlags, std::move(directory), folder, std::move(shotsDirectory),
                      issue) {}
    explicit HeadlessRun(const char* script, std::uint8_t keyboardFlags = 0, std::filesystem::path directory = ".",
                         int folder = -1, std::filesystem::path shotsDirectory = ".",
                         const Issue& issue = builtInIssue())
        : HeadlessRun(std::string(script), keyboardFlags, std::move(directory), folder, std::move(shotsDirectory),
                      issue) {}
    ~HeadlessRun();
    HeadlessRun(const HeadlessRun&) = delete;
    HeadlessRun& operator=(const HeadlessRun&) = delete;
    RunResult run();
    // Who hears the game's events during the run (a Narration in the tests).
    void reportTo(GameEvents& events) { source_.reportTo(&events); }

    Game& game() { return game_; }
    Platform& platform() { return platform_; }
    const Screen& screen() const { return platform_.screen; }

private:
    void writeShot(const std::string& name);

    Platform platform_;
    Game game_;
    ScriptKeySource source_;
    std::filesystem::path shotsDirectory_;
    int shotsFolder_ = -1;
    int shotsFolderError_ = 0;
};

struct HeadlessOptions {
    std::string script;
    std::optional<std::string> shotPath;
    std::optional<std::string> reportPath;
    // Where the script's shots go: this folder, else the folder of shotPath, else the current folder.
    std::optional<std::filesystem::path> shotsDirectory;
    std::uint8_t keyboardFlags = 0;
    bool aids = false;                      // the solver's aids on for this run (--aids)
    std::filesystem::path directory = ".";  // the game's folder, where the progress file is
    // An opened crossword and the file it came from; issue 6 when there is none.
    std::optional<Issue> issue;
    std::string puzzleFile;
};

// The `--headless` command: checks the script, takes the folder's lock
// (FolderLock), runs, writes the final screenshot and report, and returns
// the exit status (2 for a bad script, 1 when another copy holds the
// folder). HeadlessRun
// itself takes no lock, so that tests may run many games side by side. It
// takes the options whole, so that a long script is held once.
int runHeadlessCommand(HeadlessOptions options);

}  // namespace kwirl
