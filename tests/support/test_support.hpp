#pragma once
// Shared helpers of the tests: a scratch directory, a headless game run in
// it, and checks of text cells on the screen's pixels.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "headless/headless.hpp"

namespace kwirl::test {

// A fresh directory under the system's temporary directory, removed at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Runs the real game headless with a key script in a directory (a fresh one
// unless given) until the program ends or the script runs out.
struct GameRun {
    explicit GameRun(std::string_view script, std::uint8_t keyboardFlags = 0);
    GameRun(std::string_view script, const std::filesystem::path& directory, std::uint8_t keyboardFlags = 0);
    // Plays `issue` instead of issue 6, in `directory`.
    GameRun(std::string_view script, const std::filesystem::path& directory, const Issue& issue);
    std::unique_ptr<TempDir> ownDirectory;
    std::unique_ptr<HeadlessRun> run;
    RunResult result;
    Game& game() { return run->game(); }
    const Screen& screen() const { return run->screen(); }
    std::uint8_t pixel(int x, int y) const { return run->screen().pixel(x, y); }
};

// The script that leaves the title and answers nothing else: any key.
inline constexpr std::string_view leaveTitle = " ";

// Whether the text cells from (row, column) on show `text` in colour
// `foreground` on black, pixel for pixel, on the graphics screen.
::testing::AssertionResult textAt(const Screen& screen, int row, int column, std::string_view text, int foreground);

// Pixels of the graphics screen, row by row, for comparing whole screens.
std::vector<std::uint8_t> snapshot(const Screen& screen);

// Every pixel of the graphics screen that has the colour, as (x, y).
using PixelSet = std::set<std::pair<int, int>>;
PixelSet pixelsOf(const Screen& screen, int colour);

// A path quoted for the shell.
std::string shellQuoted(const std::filesystem::path& path);

// What a shell command did: its exit status (-1 when it did not exit) and its output.
struct Command {
    int status = -1;
    std::string out;
    std::string err;
};
// Runs a shell command, keeping its output in files under `scratch`.
Command runCommand(const std::string& command, const std::filesystem::path& scratch);

// A checker script run by node on a file: `node SCRIPT PREFIX FILE`, with
// the npm packages of `packages`' package-lock.json installed into PREFIX.
// The tests' set-up installs them first (the ctest fixture of
// tests/support/npm-modules.sh), so that the checks run with the registry
// unreachable; a test program started on its own installs them on first
// use, with the same script. When they cannot be installed the run fails
// with npm's message: the tests that need the packages fail, they do not
// skip.
struct NodeChecker {
    std::filesystem::path script;
    std::filesystem::path packages;  // the folder of package.json and package-lock.json
    std::filesystem::path prefix;

    Command run(const std::filesystem::path& file, const std::filesystem::path& scratch) const;
    // The run ended with status 0; `summary` is its standard output as JSON.
    ::testing::AssertionResult passes(const std::filesystem::path& file, nlohmann::json& summary) const;
};

// Reads a whole file as bytes.
std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace kwirl::test
