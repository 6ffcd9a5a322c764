// kwirl: the VELTROSIA Crossword. With no arguments it opens the game
// window; --headless runs it from a key script for tests and screenshots.
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>

#include "formats/crossword_reader.hpp"
#include "formats/ipuz.hpp"
#include "formats/puz.hpp"
#include "headless/headless.hpp"
#include "program/aids_choice.hpp"
#include "program/command_line.hpp"
#include "program/game_folders.hpp"
#include "program/window_loader.hpp"

namespace {

// Writes the help or the version to standard output; 1 with one line on
// standard error when it cannot be written whole (a full disk, a closed pipe).
// Mended (behaviour 41): a help or version that cannot be written ends with status 1.
int print(const std::string& text) {
    errno = 0;
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    const bool flushed = std::fflush(stdout) == 0;
    if (written && flushed && std::ferror(stdout) == 0) return 0;
    const int error = errno != 0 ? errno : EIO;
    std::fprintf(stderr, "kwirl: cannot write to standard output: %s\n", std::strerror(error));
    return 1;
}

// The width the help is wrapped to: the terminal's, 80 for a file or a pipe.
int helpColumns() {
    const bool terminal = ::isatty(STDOUT_FILENO) == 1;
    winsize size{};
    const int terminalColumns = terminal && ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
    return kwirl::helpColumnsFor(terminal, std::getenv("COLUMNS"), terminalColumns);
}

}  // namespace

int main(int argc, char** argv) {
    kwirl::CommandLine command = kwirl::readCommandLine(argc, argv, helpColumns());
    switch (command.action) {
    case kwirl::Action::print: return print(command.output);
    case kwirl::Action::fail: std::cerr << command.error << '\n'; return command.status;
    default: break;
    }

    std::filesystem::path directory = command.folder;
    if (command.userGameDir) {
        try {
            directory = kwirl::userGameDirectory();
        } catch (const std::runtime_error& error) {
            std::cerr << "kwirl: " << error.what() << '\n';
            return 1;
        }
    }

    // The opened crossword: refused with one line naming the file, and status 2.
    std::optional<kwirl::Issue> issue;
    if (!command.puzzleFile.empty()) {
        kwirl::OpenedCrossword opened = kwirl::openCrosswordFile(command.puzzleFile);
        if (!opened.issue) {
            std::cerr << "kwirl: " << opened.refusal << '\n';
#ifdef KWIRL_HAVE_WINDOW
            // Where a window would have opened (a file manager's double-click, with no terminal to read),
            // the refusal is shown in a message box too; the status stays 2.
            if (command.action == kwirl::Action::window) {
                command.window.refusal = "kwirl: " + opened.refusal;
                kwirl::runWindowModule(command.window);
            }
#endif
            return 2;
        }
        if (!opened.notice.empty()) std::cerr << "kwirl: " << opened.notice << '\n';
        issue = std::move(opened.issue);
    }
    const kwirl::Issue& played = issue ? *issue : kwirl::builtInIssue();

    // Added (behaviour 39): an export from another folder points to the player's game, when there is one.
    const std::optional<std::filesystem::path> userFolder =
        command.userGameDir ? std::nullopt : kwirl::userGameDirectoryPath();
    switch (command.action) {
    case kwirl::Action::exportIpuz:
        return kwirl::exportIpuz(command.exportFile, directory, std::cout, std::cerr, userFolder, played);
    case kwirl::Action::exportPuz:
        return kwirl::exportPuz(command.exportFile, directory, std::cout, std::cerr, userFolder, played);
    case kwirl::Action::headless:
        command.headless.directory = directory;
        if (issue) {
            command.headless.issue = std::move(issue);
            command.headless.puzzleFile = command.puzzleFile;
        }
        return kwirl::runHeadlessCommand(std::move(command.headless));
    default: break;
    }
    command.window.directory = directory;
    command.window.issue = &played;
    // The window keeps the aids' choice: --aids and --no-aids set it, --reset-aids forgets it.
    if (command.resetAids) kwirl::resetAidsChoice();
    if (command.aids) kwirl::keepAidsChoice(*command.aids);
    command.window.aids = command.aids ? *command.aids : !command.resetAids && kwirl::readAidsChoice();
    command.window.keepAids = [](bool on) { kwirl::keepAidsChoice(on); };
#ifdef KWIRL_HAVE_WINDOW
    return kwirl::runWindowModule(command.window);
#else
    std::cerr << "kwirl: this build has no game window; use --headless\n";
    return 1;
#endif
}
