/*
 * Declares the options to CLI11 with local variables bound to them, lets it parse, then checks the
 * values and copies them into a CommandLine that carries one Action. Trouble arrives in two ways:
 * CLI11's exceptions are reworded by parseErrorLine, while the program's own checks throw
 * BadValue; both end in failed() with status 2. Help and version requests also arrive as
 * exceptions, but become text to print. The checks run in a fixed order, with the key script file
 * read last, so nothing is read from it for a line already refused. Help text goes through
 * wrapHelp, whose width the caller gets from helpColumnsFor.
 */
#include "program/command_line.hpp"

#include <sys/stat.h>

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "frontend/messages.hpp"

namespace fs = std::filesystem;

namespace kwirl {

namespace {

// The longest key script --keys-file reads: far more than any game needs,
// and a bound on what an endless source such as /dev/zero can take.
constexpr std::size_t maxScriptBytes = std::size_t{64} << 20;

// What every answer to a command line the program cannot read ends with.
constexpr const char* seeHelp = "; see kwirl --help";

// wrapHelp treats each line of this text by itself, so its layout matters. A key and its
// description need at least two spaces between them, and the key itself may hold single spaces
// only: the first run of two spaces after the indent marks where the description starts. On a
// narrow terminal the rest of a broken line goes on a line of its own and is not joined to the
// next.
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
  F3              the solver's aids on and off (off: the 1995 rules)

With the solver's aids on:
  A-Z             type the letter; the cursor moves on to the next empty
                  square of the word, from its last square to the next clue
  Backspace       empty the square and move back
  Tab, Shift+Tab  next / previous clue (Across, then Down); + and - step
                  through the clues of the active direction, moving the cursor
  click           on the cursor's own square: switch Across and Down
  F6 F7 F8        check the square / the word / the grid: a wrong letter is
                  struck through in red until it is changed
  Shift+F6 F7 F8  reveal the square / the word / the grid (in magenta)
  F4              pencil on and off: pencilled letters are dark grey
  The clue panel follows the cursor, the active word is yellow, the clock in
  the top right runs while the game has the focus, and the side panel says
  what was checked or revealed, and when the crossword is solved.

The progress file:
  kwirl6.sav in the game's folder: the current folder, the folder named by
  --game-dir, or with --user-game-dir $XDG_DATA_HOME/kwirl (by default
  ~/.local/share/kwirl). The next start there offers the saved game. A
  crossword opened from a FILE keeps its own, kwirl-KEY.sav, KEY following
  from the crossword's content.

Exit status:
  0  the game ended normally
  1  a failure: among others a save that failed, or a game folder already in
     use by another kwirl
  2  a bad command line or key script)";

// An option's value that is not of its kind: one line naming what was expected.
struct BadValue {
    // Holds the reason without the "kwirl: " prefix, which readCommandLine adds where it catches
    // this.
    std::string message;
};

// Added (behaviour 23): a value of the wrong kind says what the option needs.
BadValue badValue(const std::string& option, const std::string& wanted, const std::string& got) {
    // For example, --scale 20 gives: --scale needs a whole number from 1 to 16, got "20".
    return {option + " needs " + wanted + ", got " + quotedForMessage(got)};
}

// The keyboard flags byte: decimal, or hexadecimal after "0x". A leading 0
// is a decimal digit like any other, never octal.
// Added (behaviour 23): the byte is decimal or 0x hex, never octal.
std::optional<std::uint8_t> flagsByte(const std::string& text) {
    // The size test asks for at least one digit after the prefix; a bare "0x" goes on to the
    // decimal reading below.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        const std::string digits = text.substr(2);
        // Checked before std::stoul, which by itself would accept a sign or leading blanks and
        // throws on text without digits or a value too large. Four digits at most keep the value
        // within 65535, so "0x00ff" gives 255, "0x100" is refused below as 256, and "0x000ff" is
        // refused here for its five digits.
        if (digits.size() > 4 || digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            return std::nullopt;
        const unsigned long value = std::stoul(digits, nullptr, 16);
        if (value > 255) return std::nullopt;
        return static_cast<std::uint8_t>(value);
    }
    // The bounds passed here are what makes the narrowing cast below lossless.
    const auto value = decimalNumber(text, 0, 255);
    if (!value) return std::nullopt;
    return static_cast<std::uint8_t>(*value);
}

// Reads a key script file whole, refusing what is not a readable file's
// text or is longer than maxScriptBytes.
// Added (behaviour 24): an unreadable or endless key script file is one line and status 2.
std::string readKeysFile(const std::string& path) {
    // Builds the error but leaves the throw to the caller, so each exit can close the file first
    // where one is open.
    const auto fail = [&path](const std::string& why) {
        return BadValue{"cannot read the key script " + quotedForMessage(path, 0) + ": " + why};
    };
    std::FILE* file = std::fopen(path.c_str(), "rb");
    // The text for errno is fetched before the message is put together, so no later call can
    // change the reason.
    if (file == nullptr) throw fail(std::strerror(errno));
    std::string text;
    // A plain file is read into a string of its own size, held once.
    struct stat status {};
    // The size is a hint for the reservation alone; the loop below decides what is read. A pipe, a
    // device or a file that reports size 0 skips it and the string grows as needed. The cap keeps
    // a huge file from reserving more than one byte over the limit.
    if (::fstat(::fileno(file), &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0)
        text.reserve(std::min(static_cast<std::size_t>(status.st_size), maxScriptBytes + 1));
    char buffer[65536];
    for (;;) {
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, file);
        text.append(buffer, got);
        // Tested after each block, so an endless source stops at most one 64 KiB buffer past the
        // limit. A script of exactly 64 MiB is still accepted.
        if (text.size() > maxScriptBytes) {
            std::fclose(file);
            throw fail("longer than 64 MiB");
        }
        // A short read means the end or an error, told apart below. A file whose size is a
        // multiple of the buffer takes one more read, which gets 0 bytes and ends the loop.
        if (got < sizeof buffer) break;
    }
    // The error flag and errno are both taken before fclose, which ends the use of the stream and
    // may set errno itself.
    const bool failed = std::ferror(file) != 0;
    const int error = errno;
    std::fclose(file);
    // EIO stands in when the stream reports an error but errno holds none, so the line never gives
    // "Success" as its reason.
    if (failed) throw fail(std::strerror(error != 0 ? error : EIO));
    return text;
}

// The option of `app` that an error of CLI11's names: the longest of the
// options' names found in its text, followed by neither a letter nor "-".
std::optional<std::string> optionNamed(const CLI::App& app, const std::string& text) {
    std::optional<std::string> found;
    for (const CLI::Option* option : app.get_options()) {
        // CLI11 gives names without their dashes, so they are put back to match its message text.
        // The FILE positional has neither a long nor a short name and so is never the answer.
        std::vector<std::string> names = option->get_lnames();
        for (std::string& name : names) name = "--" + name;
        for (const std::string& name : option->get_snames()) names.push_back("-" + name);
        for (const std::string& name : names) {
            // Goes on past a match that is only the start of a longer name, as a whole match may
            // follow later in the text.
            for (auto at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
                const std::size_t after = at + name.size();
                // In a text naming --keys-file, "--keys" is found too but is followed by "-", so
                // it does not count; likewise "--shot" in "--shots-dir" is followed by a letter.
                const bool whole = after == text.size() ||
                                   (text[after] != '-' && std::isalnum(static_cast<unsigned char>(text[after])) == 0);
                if (whole && (!found || name.size() > found->size())) found = name;
            }
        }
    }
    return found;
}

// A list of what the player typed, each quoted: "a", "a" and "b", "a", "b" and "c".
std::string quotedList(const std::vector<std::string>& items) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The last item is joined by " and ", those between by a comma; a single item gets
        // neither.
        if (i > 0) out += i + 1 == items.size() ? " and " : ", ";
        out += quotedForMessage(items[i]);
    }
    return out;
}

// CLI11's own errors said in the program's words, the player's text quoted,
// in one line that sends the player to the help.
// Added (behaviour 40): a command line the program cannot read is one line in its own words, naming kwirl --help.
std::string parseErrorLine(const CLI::App& app, const CLI::ParseError& error) {
    const std::string what = error.what();
    std::string line;
    if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) {
        std::vector<std::string> options;
        std::vector<std::string> words;
        // After "--" every argument is a word, even one that starts with "-".
        bool afterSeparator = false;
        // Sorts the leftovers into options and words. The first "--" is dropped as the separator,
        // and a second one counts as a word.
        for (const std::string& extra : app.remaining()) {
            if (extra == "--" && !afterSeparator)
                afterSeparator = true;
            else
                (extra.starts_with("-") && !afterSeparator ? options : words).push_back(extra);
        }
        if (!options.empty())
            line = (options.size() == 1 ? "unknown option " : "unknown options ") + quotedList(options);
        // Both kinds can be reported at once, as in: kwirl: unknown option "--foo", and unexpected
        // argument "x"; see kwirl --help.
        if (!words.empty()) {
            if (!line.empty()) line += ", and ";
            line += (words.size() == 1 ? "unexpected argument " : "unexpected arguments ") + quotedList(words);
        }
        // Reached when the leftovers hold nothing to quote, such as a lone "--".
        if (line.empty()) line = "unexpected arguments";
    } else if (const auto option = optionNamed(app, what);
               option && dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr) {
        // The three cases are told apart by fragments of CLI11's English message, since they share
        // one exception type. A CLI11 release that words them differently would send them to the
        // last branch, so check these when changing the library.
        if (what.find("missing") != std::string::npos)
            line = *option + " needs a value";
        else if (what.find("At Most") != std::string::npos)
            line = *option + " is given more than once";
        else
            line = *option + " takes no value";
    } else if (option && dynamic_cast<const CLI::ConversionError*>(&error) != nullptr) {
        // `option` was set in the condition above and is still in scope here. When no option was
        // recognised in the message, both branches are passed over and the general line below is
        // used.
        line = *option + " is given a value it cannot take";
    } else {
        // Errors with no wording of their own show CLI11's text, quoted.
        line = "cannot read the command line: " + quotedForMessage(what, 0);
    }
    return "kwirl: " + line + seeHelp;
}

// The version, with the copyright and licence lines of the GNU convention:
// the program built with the console font is under the GPL version 2.
constexpr const char* versionFooter =
    "Copyright (C) 2026 The kwirl developers\n"
    "License GPLv2: GNU GPL version 2 "
    "<https://gnu.org/licenses/old-licenses/gpl-2.0.html>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.";

CommandLine failed(std::string message, int status) {
    // Starts from a fresh CommandLine, so nothing half read from the refused arguments reaches the
    // caller.
    CommandLine result;
    result.action = Action::fail;
    result.error = std::move(message);
    result.status = status;
    return result;
}

}  // namespace

int helpColumnsFor(bool toTerminal, const char* columnsVariable, int terminalColumns) {
    constexpr int standard = 80, narrowest = 40;
    // Decided before COLUMNS is looked at: a shell may export that variable even when the help
    // goes to a file.
    if (!toTerminal) return standard;
    if (columnsVariable != nullptr) {
        // A COLUMNS that is not a number from 1 to 10000 falls through to the terminal's own
        // width. A valid but small one is raised, so 20 gives 40.
        if (const auto columns = decimalNumber(columnsVariable, 1, 10000)) {
            return std::max(narrowest, static_cast<int>(*columns));
        }
    }
    if (terminalColumns > 0) return std::max(narrowest, terminalColumns);
    return standard;
}

std::string wrapHelp(const std::string& text, int columns) {
    // At least 1, so that the unsigned width cannot come from a zero or negative number.
    const auto width = static_cast<std::size_t>(std::max(columns, 1));
    std::string out;
    std::size_t start = 0;
    // The test is <= so that an empty text, or one ending in a line end, still gives its last,
    // empty line.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        const bool lastLine = end == std::string::npos;
        if (lastLine) end = text.size();
        const std::string line = text.substr(start, end - start);
        // A line that fits is copied untouched, trailing blanks included.
        if (line.size() <= width) {
            out += line;
        } else {
            // The hanging indent: where the description starts when that leaves it
            // room (20 columns), else a little in from the line's own indent.
            const std::size_t own = std::min(line.find_first_not_of(' '), line.size());
            // With no description column found, the lines that follow keep the line's own indent.
            // For a line of blanks `own` is the line's length, so the loop below has nothing to
            // do.
            std::size_t indent = own;
            std::size_t textStart = own;  // the first line up to here is kept whole
            const std::size_t gap = line.find("  ", own);
            // An unindented line is taken as prose, so a double space in it does not start a
            // description column.
            if (own > 0 && gap != std::string::npos) {
                const std::size_t description = line.find_first_not_of(' ', gap);
                if (description != std::string::npos) {
                    textStart = description;
                    // With the description at column 28, a width of 80 leaves room and the lines
                    // that follow start at 28. At width 40, 28 + 20 is too much, so an option
                    // indented by 2 continues at min(2 + 4, 20) = 6.
                    indent = description + 20 <= width ? description : std::min(own + 4, width / 2);
                }
            }
            std::string current = line.substr(0, textStart);
            bool empty = true;  // nothing of the description on `current` yet
            std::size_t at = textStart;
            while (at < line.size()) {
                const std::size_t space = line.find(' ', at);
                const std::size_t wordEnd = space == std::string::npos ? line.size() : space;
                const std::string word = line.substr(at, wordEnd - at);
                // Steps over one space after the word; any further spaces show up as empty words
                // on the next rounds.
                at = wordEnd == line.size() ? wordEnd : wordEnd + 1;
                // Keeps runs of spaces inside the text as they were, but drops them at the start
                // of a line.
                if (word.empty()) {
                    if (!empty) current += ' ';
                    continue;
                }
                // The 1 is the space before the word. The first word on a line is never sent on,
                // so a word wider than the whole width gets a line to itself instead of looping.
                // For a new line at width 40 and indent 6, a word of 38 letters starts at column 2
                // and one of 50 at column 0.
                if (!empty && current.size() + 1 + word.size() > width) {
                    while (!current.empty() && current.back() == ' ') current.pop_back();
                    out += current + '\n';
                    // A word too long for the indent goes as far left as it needs.
                    current.assign(indent + word.size() > width ? width - std::min(word.size(), width) : indent, ' ');
                    empty = true;
                }
                if (!empty) current += ' ';
                current += word;
                empty = false;
            }
            while (!current.empty() && current.back() == ' ') current.pop_back();
            out += current;
        }
        // Leaves before adding a line end, so the result ends as the text did.
        if (lastLine) break;
        out += '\n';
        start = end + 1;
    }
    return out;
}

CommandLine readCommandLine(int argc, const char* const* argv, int helpColumns) {
    CLI::App app{
        "kwirl - the VELTROSIA Crossword, VOL I - 6, March 20, 1995.\n"
        "Solve the weekly crossword from the keyboard. With no options the game opens in a window.",
        "kwirl"};
    // Added (behaviour 90): --version gives the copyright and the licence; --help fits the terminal.
    app.set_version_flag("--version", std::string("kwirl ") + KWIRL_VERSION + "\n" + versionFooter);
    app.footer(helpFooter);
    // The column where CLI11 starts the descriptions; wrapHelp finds it again from the spaces and
    // hangs the wrapped lines under it.
    app.get_formatter()->column_width(28);

    // CLI11 keeps references to this object's fields and to the locals below and writes through
    // them while parsing, so they must stay in place until parse() has returned.
    CommandLine result;
    bool headless = false;
    std::string keys;
    std::string keysFile;
    std::string shot;
    std::string report;
    // A valid default, because the value is converted below whether or not the option was given.
    std::string flags = "0";
    // Taken as text, not as a number, so that a bad value is refused by the check below in the
    // program's own words.
    std::string scale;
    std::string gameDir;
    std::string ipuzFile;
    std::string puzFile;

    // The option pointers are kept for count(), which tells an option that was given from one
    // whose variable still holds its default. The app owns them.
    auto* headlessOption =
        app.add_flag("--headless", headless, "Run without a window, typing the keys of a key script");
    auto* keysOption =
        app.add_option("--keys", keys, "Key script for --headless (see the README)")->option_text("SCRIPT");
    auto* keysFileOption =
        app.add_option("--keys-file", keysFile, "Read the key script from FILE (at most 64 MiB)")->option_text("FILE");
    auto* shotOption =
        app.add_option("--shot", shot, "With --headless: write the final screen to FILE.png")->option_text("FILE.png");
    std::string shotsDir;
    auto* shotsDirOption =
        app.add_option("--shots-dir", shotsDir,
                       "With --headless: the folder of the key script's {shot:NAME} files (default: the folder of "
                       "--shot's file, else the current folder)")
            ->option_text("DIR");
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
    app.add_flag("--fullscreen", result.window.fullscreen, "Start the window full screen (F11 or Alt+Enter toggles)");
    app.add_flag("--pixel-perfect", result.window.pixelPerfect,
                 "Enlarge the picture by whole factors only, with black borders, instead of filling the window");
    // Added (behaviour 65): the window opens as it was left unless --reset-window says otherwise.
    app.add_flag("--reset-window", result.window.resetWindow,
                 "Open the window at its default size and place, not as it was left (it is kept in "
                 "$XDG_STATE_HOME/kwirl/window, by default ~/.local/state/kwirl/window)");
    auto* gameDirOption = app.add_option("--game-dir", gameDir,
                                         "The game's folder, where the progress file is (default: the current folder)")
                              ->option_text("DIR");
    auto* userGameDirOption =
        app.add_flag("--user-game-dir", result.userGameDir,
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
    // Two separate flags, so that "neither was given" stays distinct and `result.aids` can be left
    // empty.
    bool aidsFlag = false;
    bool noAidsFlag = false;
    // Added (behaviour 92): the solver's aids, off by default; the window keeps the player's choice.
    auto* aidsOption = app.add_flag("--aids", aidsFlag,
                                    "Play with the solver's aids (the cursor moves on, check, reveal, pencil, a "
                                    "clock); the window keeps the choice in $XDG_CONFIG_HOME/kwirl/aids");
    auto* noAidsOption =
        app.add_flag("--no-aids", noAidsFlag, "Play by the 1995 rules, without the aids; the window keeps the choice");
    auto* resetAidsOption = app.add_flag("--reset-aids", result.resetAids,
                                         "Forget the kept choice of the aids: the 1995 rules, now and from then on");
    // Added (behaviour 58): a crossword file to play instead of issue 6, in the window, headless or to export.
    auto* fileOption =
        app.add_option("FILE", result.puzzleFile,
                       "A crossword file (.puz, .ipuz or .xd, up to 13x13 squares) to play instead of issue 6; "
                       "with --export-ipuz or --export-puz, the crossword to write")
            ->type_name("");

    // The help and version exceptions derive from ParseError, so their handlers must come before
    // it; otherwise both would be answered as bad command lines.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        result.action = Action::print;
        result.output = wrapHelp(app.help(), helpColumns);
        return result;
    } catch (const CLI::CallForVersion& version) {
        result.action = Action::print;
        // The exception's text is the string given to set_version_flag, which has no line end of
        // its own. Unlike the help, it is not wrapped.
        result.output = std::string(version.what()) + "\n";
        return result;
    } catch (const CLI::ParseError& error) {
        return failed(parseErrorLine(app, error), 2);
    }

    try {
        // Looks at count() first, as an option that was not given is empty too. --keys is not
        // checked here, so an empty script is allowed.
        const auto nonEmpty = [](CLI::Option* option, const std::string& value, const char* wanted) {
            if (option->count() > 0 && value.empty()) throw badValue(option->get_name(), wanted, value);
        };
        nonEmpty(keysFileOption, keysFile, "a file name");
        nonEmpty(shotOption, shot, "a file name");
        nonEmpty(reportOption, report, "a file name, or - for standard output");
        nonEmpty(exportOption, ipuzFile, "a file name, or - for standard output");
        nonEmpty(exportPuzOption, puzFile, "a file name, or - for standard output");
        nonEmpty(gameDirOption, gameDir, "a folder");
        // Mended (behaviour 73): an empty crossword file name is refused, not taken for no file (issue 6).
        nonEmpty(fileOption, result.puzzleFile, "a crossword file's name");
        // Without --scale the window options keep their own default.
        if (scaleOption->count() > 0) {
            const auto value = decimalNumber(scale, 1, 16);
            if (!value) throw badValue("--scale", "a whole number from 1 to 16", scale);
            result.window.scale = static_cast<int>(*value);
        }
        // Runs even without --headless; a --keyboard-flags given without it is refused just below.
        const auto byte = flagsByte(flags);
        if (!byte) throw badValue("--keyboard-flags", "a byte, 0 to 255 in decimal or 0x00 to 0xFF", flags);
        result.headless.keyboardFlags = *byte;
        // Tests whether the options were given, not their values, so --keyboard-flags 0 needs
        // --headless although 0 is the default. The aids' flags are not listed, as they work in
        // the window too.
        if (!headless && (keysOption->count() > 0 || keysFileOption->count() > 0 || shotOption->count() > 0 ||
                          reportOption->count() > 0 || flagsOption->count() > 0 || shotsDirOption->count() > 0))
            throw BadValue{"--keys, --keys-file, --shot, --shots-dir, --report and --keyboard-flags need --headless"};
        // The first clash found ends the checks, so the order of the calls decides which pair is
        // named.
        const auto exclusive = [](CLI::Option* first, CLI::Option* second) {
            if (first->count() > 0 && second->count() > 0)
                throw BadValue{first->get_name() + " and " + second->get_name() + " cannot go together"};
        };
        exclusive(keysOption, keysFileOption);
        exclusive(aidsOption, noAidsOption);
        exclusive(aidsOption, resetAidsOption);
        exclusive(noAidsOption, resetAidsOption);
        if (aidsFlag) result.aids = true;
        if (noAidsFlag) result.aids = false;
        exclusive(gameDirOption, userGameDirOption);
        // Together with the check above, this also keeps the key script options out of an export:
        // they need --headless, which an export refuses.
        exclusive(exportOption, headlessOption);
        exclusive(exportPuzOption, headlessOption);
        exclusive(exportOption, exportPuzOption);
        if (shotsDirOption->count() > 0) {
            // The overload with an error code does not throw, so a folder that is missing or
            // cannot be examined becomes the same one-line answer.
            std::error_code error;
            if (!fs::is_directory(shotsDir, error)) throw badValue("--shots-dir", "an existing folder", shotsDir);
        }
        if (gameDirOption->count() > 0) {
            std::error_code error;
            if (!fs::is_directory(gameDir, error)) throw badValue("--game-dir", "an existing folder", gameDir);
            // Without --game-dir the folder stays ".", the current one.
            result.folder = gameDir;
        }
        // The exclusions above leave at most one of these three modes. With none of them,
        // `result.action` keeps its default and the window opens.
        if (exportOption->count() > 0) {
            result.action = Action::exportIpuz;
            result.exportFile = ipuzFile;
        } else if (exportPuzOption->count() > 0) {
            result.action = Action::exportPuz;
            result.exportFile = puzFile;
        } else if (headless) {
            result.action = Action::headless;
            // Reading the file is the last step that can refuse the line. Its BadValue is caught
            // below like the others, so an unreadable script also gives status 2.
            result.headless.script = keysFileOption->count() > 0 ? readKeysFile(keysFile) : std::move(keys);
            if (shotOption->count() > 0) result.headless.shotPath = shot;
            if (reportOption->count() > 0) result.headless.reportPath = report;
            if (shotsDirOption->count() > 0) result.headless.shotsDirectory = fs::path(shotsDir);
            // A headless run takes the aids from this flag alone, so a choice kept by the window
            // cannot change what a script does.
            result.headless.aids = aidsFlag;
        }
    } catch (const BadValue& bad) {
        // These lines name the option and what it needs, so they go without the pointer to --help
        // that parseErrorLine adds.
        return failed("kwirl: " + bad.message, 2);
    }
    return result;
}

}  // namespace kwirl
