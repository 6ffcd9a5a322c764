// kwirl: the VELTROSIA Crossword. With no arguments it opens the game
// window; --headless runs it from a key script for tests and screenshots.
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "formats/crossword_reader.hpp"
#include "formats/ipuz.hpp"
#include "formats/puz.hpp"
#include "frontend/messages.hpp"
#include "headless/headless.hpp"
#include "program/game_folders.hpp"
#include "program/window_loader.hpp"

namespace fs = std::filesystem;

namespace {

// The longest key script --keys-file reads: far more than any game needs,
// and a bound on what an endless source such as /dev/zero can take.
constexpr std::size_t maxScriptBytes = std::size_t{64} << 20;

constexpr const char* helpFooter = R"(Keys in the game:
  arrow keys      move the cursor; it jumps black squares and wraps within
                  its row or column
  A-Z             type that letter (either case) into the cell under the cursor
  space bar       empty the cell
  + / -           next / previous clue of the active direction
  [ or ]          switch between Across and Down
  \ or /          show the solution until any key is pressed
  Esc             quit; answer Y to save your letters and the cursor cell
  C / R           at the start, continue the saved game or renew the grid
  F11, Alt+Enter  full screen on and off (in the window)

The progress file:
  kwirl6.sav in the game's folder: the current folder, the folder named by
  --game-dir, or with --user-game-dir $XDG_DATA_HOME/kwirl (by default
  ~/.local/share/kwirl). The next start there offers the saved game.

Exit status:
  0  the game ended normally
  1  a failure: among others a save that failed, or a game folder already in
     use by another kwirl
  2  a bad command line or key script)";

// An option's value that is not of its kind: one line naming what was expected.
struct BadValue {
    std::string message;
};

// Added (behaviour 23): a value of the wrong kind says what the option needs.
BadValue badValue(const std::string& option, const std::string& wanted, const std::string& got) {
    return {option + " needs " + wanted + ", got " + kwirl::quotedForMessage(got)};
}

// The keyboard flags byte: decimal, or hexadecimal after "0x". A leading 0
// is a decimal digit like any other, never octal.
// Added (behaviour 23): the byte is decimal or 0x hex, never octal.
std::optional<std::uint8_t> flagsByte(const std::string& text) {
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        const std::string digits = text.substr(2);
        if (digits.size() > 4 || digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            return std::nullopt;
        const unsigned long value = std::stoul(digits, nullptr, 16);
        if (value > 255) return std::nullopt;
        return static_cast<std::uint8_t>(value);
    }
    const auto value = kwirl::decimalNumber(text, 0, 255);
    if (!value) return std::nullopt;
    return static_cast<std::uint8_t>(*value);
}

// Reads a key script file whole, refusing what is not a readable file's
// text or is longer than maxScriptBytes.
// Added (behaviour 24): an unreadable or endless key script file is one line and status 2.
std::string readKeysFile(const std::string& path) {
    const auto fail = [&path](const std::string& why) {
        return BadValue{"cannot read the key script " + kwirl::quotedForMessage(path, 0) + ": " + why};
    };
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) throw fail(std::strerror(errno));
    std::string text;
    // A plain file is read into a string of its own size, held once.
    struct stat status {};
    if (::fstat(::fileno(file), &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0)
        text.reserve(std::min(static_cast<std::size_t>(status.st_size), maxScriptBytes + 1));
    char buffer[65536];
    for (;;) {
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, file);
        text.append(buffer, got);
        if (text.size() > maxScriptBytes) {
            std::fclose(file);
            throw fail("longer than 64 MiB");
        }
        if (got < sizeof buffer) break;
    }
    const bool failed = std::ferror(file) != 0;
    const int error = errno;
    std::fclose(file);
    if (failed) throw fail(std::strerror(error != 0 ? error : EIO));
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{
        "kwirl - the VELTROSIA Crossword, VOL I - 6, March 20, 1995.\n"
        "Solve the weekly crossword from the keyboard. With no options the game opens in a window.",
        "kwirl"};
    app.set_version_flag("--version", std::string("kwirl ") + KWIRL_VERSION);
    app.footer(helpFooter);
    app.get_formatter()->column_width(28);

    bool headless = false;
    std::string keys;
    std::string keysFile;
    std::string shot;
    std::string report;
    std::string flags = "0";
    std::string scale;
    bool fullscreen = false;
    std::string gameDir;
    bool userGameDir = false;
    std::string ipuzFile;
    std::string puzFile;
    bool pixelPerfect = false;
    std::string puzzleFile;
    bool resetWindow = false;

    auto* headlessOption =
        app.add_flag("--headless", headless, "Run without a window, typing the keys of a key script");
    auto* keysOption =
        app.add_option("--keys", keys, "Key script for --headless (see the README)")->option_text("SCRIPT");
    auto* keysFileOption =
        app.add_option("--keys-file", keysFile, "Read the key script from FILE (at most 64 MiB)")->option_text("FILE");
    auto* shotOption =
        app.add_option("--shot", shot, "With --headless: write the final screen to FILE.png")->option_text("FILE.png");
    auto* reportOption = app.add_option("--report", report,
                                        "With --headless: write the final state to FILE.json (- for standard output)")
                             ->option_text("FILE.json");
    auto* flagsOption = app.add_option("--keyboard-flags", flags,
                                       "With --headless: the keyboard flags byte at start (decimal or 0x hex)")
                            ->option_text("BYTE");
    auto* scaleOption =
        app.add_option(
               "--scale", scale,
               "Window scale, a whole number from 1 to 16 (default: as the window was left, or as large as fits)")
            ->option_text("N");
    app.add_flag("--fullscreen", fullscreen, "Start the window full screen (F11 or Alt+Enter toggles)");
    app.add_flag("--pixel-perfect", pixelPerfect,
                 "Enlarge the picture by whole factors only, with black borders, instead of filling the window");
    // Added (behaviour 65): the window opens as it was left unless --reset-window says otherwise.
    app.add_flag("--reset-window", resetWindow,
                 "Open the window at its default size and place, not as it was left (it is kept in "
                 "$XDG_STATE_HOME/kwirl/window, by default ~/.local/state/kwirl/window)");
    auto* gameDirOption = app.add_option("--game-dir", gameDir,
                                         "The game's folder, where the progress file is (default: the current folder)")
                              ->option_text("DIR");
    auto* userGameDirOption =
        app.add_flag("--user-game-dir", userGameDir,
                     "Keep the game in $XDG_DATA_HOME/kwirl (default ~/.local/share/kwirl), created when missing");
    auto* exportOption =
        app.add_option("--export-ipuz", ipuzFile,
                       "Write the issue as an .ipuz crossword to FILE (- for standard output), with the letters "
                       "of the progress file in the game's folder, and exit")
            ->option_text("FILE");
    auto* exportPuzOption =
        app.add_option("--export-puz", puzFile,
                       "Write the issue as an Across Lite .puz crossword to FILE (- for standard output), with the "
                       "letters of the progress file in the game's folder, and exit")
            ->option_text("FILE");

    // Added (behaviour 58): a crossword file to play instead of issue 6, in the window, headless or to export.
    auto* puzzleOption =
        app.add_option("FILE", puzzleFile,
                       "A crossword file (.puz, .ipuz or .xd, up to 13x13 squares) to play instead of issue 6")
            ->option_text("FILE");

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ArgumentMismatch& e) {
        // CLI11 says "--scale: 1 required TEXT missing": say it as a player would.
        const std::string what = e.what();
        const auto colon = what.find(':');
        if (what.rfind("--", 0) == 0 && colon != std::string::npos && what.find("missing") != std::string::npos)
            std::cerr << "kwirl: " << what.substr(0, colon) << " needs a value\n";
        else
            std::cerr << "kwirl: " << what << '\n';
        return 2;
    } catch (const CLI::ParseError& e) {
        std::cerr << "kwirl: " << e.what() << '\n';
        return 2;
    }

    kwirl::HeadlessOptions options;
    kwirl::WindowOptions window;
    try {
        const auto nonEmpty = [](CLI::Option* option, const std::string& value, const char* wanted) {
            if (option->count() > 0 && value.empty()) throw badValue(option->get_name(), wanted, value);
        };
        nonEmpty(keysFileOption, keysFile, "a file name");
        nonEmpty(shotOption, shot, "a file name");
        nonEmpty(reportOption, report, "a file name, or - for standard output");
        nonEmpty(exportOption, ipuzFile, "a file name, or - for standard output");
        nonEmpty(exportPuzOption, puzFile, "a file name, or - for standard output");
        nonEmpty(gameDirOption, gameDir, "a folder");
        if (scaleOption->count() > 0) {
            const auto value = kwirl::decimalNumber(scale, 1, 16);
            if (!value) throw badValue("--scale", "a whole number from 1 to 16", scale);
            window.scale = static_cast<int>(*value);
        }
        const auto byte = flagsByte(flags);
        if (!byte) throw badValue("--keyboard-flags", "a byte, 0 to 255 in decimal or 0x00 to 0xFF", flags);
        options.keyboardFlags = *byte;
        if (!headless && (keysOption->count() > 0 || keysFileOption->count() > 0 || shotOption->count() > 0 ||
                          reportOption->count() > 0 || flagsOption->count() > 0))
            throw BadValue{"--keys, --keys-file, --shot, --report and --keyboard-flags need --headless"};
        const auto exclusive = [](CLI::Option* first, CLI::Option* second) {
            if (first->count() > 0 && second->count() > 0)
                throw BadValue{first->get_name() + " and " + second->get_name() + " cannot go together"};
        };
        exclusive(keysOption, keysFileOption);
        exclusive(gameDirOption, userGameDirOption);
        exclusive(exportOption, headlessOption);
        exclusive(exportPuzOption, headlessOption);
        exclusive(exportOption, exportPuzOption);
        if (gameDirOption->count() > 0) {
            std::error_code error;
            if (!fs::is_directory(gameDir, error)) throw badValue("--game-dir", "an existing folder", gameDir);
        }
    } catch (const BadValue& bad) {
        std::cerr << "kwirl: " << bad.message << '\n';
        return 2;
    }

    fs::path directory = ".";
    if (gameDirOption->count() > 0) directory = gameDir;
    if (userGameDir) {
        try {
            directory = kwirl::userGameDirectory();
        } catch (const std::runtime_error& error) {
            std::cerr << "kwirl: " << error.what() << '\n';
            return 1;
        }
    }

    // The opened crossword: refused with one line naming the file, and status 2.
    std::optional<kwirl::Issue> issue;
    if (puzzleOption->count() > 0) {
        kwirl::OpenedCrossword opened = kwirl::openCrosswordFile(puzzleFile);
        if (!opened.issue) {
            std::cerr << "kwirl: " << opened.refusal << '\n';
            return 2;
        }
        if (!opened.notice.empty()) std::cerr << "kwirl: " << opened.notice << '\n';
        issue.emplace(std::move(*opened.issue));
    }
    const kwirl::Issue& played = issue ? *issue : kwirl::builtInIssue();

    if (exportOption->count() > 0) return kwirl::exportIpuz(ipuzFile, directory, std::cout, std::cerr, played);
    if (exportPuzOption->count() > 0) return kwirl::exportPuz(puzFile, directory, std::cout, std::cerr, played);

    if (headless) {
        try {
            options.script = keysFileOption->count() > 0 ? readKeysFile(keysFile) : std::move(keys);
        } catch (const BadValue& bad) {
            std::cerr << "kwirl: " << bad.message << '\n';
            return 2;
        }
        if (shotOption->count() > 0) options.shotPath = shot;
        if (reportOption->count() > 0) options.reportPath = report;
        options.directory = directory;
        if (issue) {
            options.issue = *issue;
            options.puzzleFile = puzzleFile;
        }
        return kwirl::runHeadlessCommand(std::move(options));
    }
    window.fullscreen = fullscreen;
    window.directory = directory;
    window.pixelPerfect = pixelPerfect;
    window.issue = &played;
    window.resetWindow = resetWindow;
#ifdef KWIRL_HAVE_WINDOW
    return kwirl::runWindowModule(window);
#else
    std::cerr << "kwirl: this build has no game window; use --headless\n";
    return 1;
#endif
}
