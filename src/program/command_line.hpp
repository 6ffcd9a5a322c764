#pragma once
// The command line: the arguments read into what the run is to do, without
// running anything, so that every answer to a bad command line can be tested
// on its own.
#include <filesystem>
#include <optional>
#include <string>

#include "headless/headless.hpp"
#include "window/window.hpp"

namespace kwirl {

// What a run does once the command line is read.
enum class Action {
    window,      // open the game window (the default)
    headless,    // play a key script without a window
    exportIpuz,  // write the issue as an .ipuz crossword and exit
    exportPuz,   // write the issue as an Across Lite .puz crossword and exit
    print,       // print `CommandLine::output` (the help or the version) and exit 0
    fail,        // print `CommandLine::error` and exit with `CommandLine::status`
};

struct CommandLine {
    Action action = Action::window;
    HeadlessOptions headless;  // for Action::headless: the script read, shot and report
    WindowOptions window;      // for Action::window
    std::string exportFile;    // for the exports: a file name, or "-" for standard output
    std::string puzzleFile;    // a crossword file to play instead of issue 6; empty for none
    // The game's folder: `folder` (the current one, or --game-dir's), or
    // the player's data folder when `userGameDir` is set.
    std::filesystem::path folder = ".";
    bool userGameDir = false;
    // The solver's aids: --aids (true) or --no-aids (false); nothing: the kept choice.
    std::optional<bool> aids;
    bool resetAids = false;  // --reset-aids: forget the kept choice, play by the 1995 rules
    std::string output;      // Action::print: the text for standard output
    std::string error;       // Action::fail: one line, "kwirl: " first, no newline
    int status = 0;          // Action::fail: 2 for a bad command line
};

// Reads the arguments as main() has them (argv[0] first). A key script of
// --keys-file is read here, since a script that cannot be read is a bad
// command line. The help is wrapped to `helpColumns` (helpColumnsFor).
// Never throws for anything the player can type.
CommandLine readCommandLine(int argc, const char* const* argv, int helpColumns = 80);

// The width the help is wrapped to: on a terminal, COLUMNS when it is a
// number, else the terminal's own width (`terminalColumns`, 0 when unknown),
// else 80; 80 when the help goes to a file or a pipe. Never under 40.
int helpColumnsFor(bool toTerminal, const char* columnsVariable, int terminalColumns);

// `text` with every line longer than `columns` broken at spaces; the lines
// that follow keep the first line's indent, or the column its description
// starts at (after a run of two spaces or more), as a help's options do.
std::string wrapHelp(const std::string& text, int columns);

}  // namespace kwirl
