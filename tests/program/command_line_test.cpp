// The command line as a player meets it: the help, option values of the
// wrong kind, the game's folder, and the window module that only a window
// loads.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/test_support.hpp"

namespace kwirl {
namespace {

using test::Command;
using test::readFile;
using test::runCommand;
using test::shellQuoted;
using test::TempDir;

namespace fs = std::filesystem;

// Runs kwirl with the arguments (shell words) in `dir`, with `environment` (env words) first.
Command kwirl(const TempDir& dir, const std::string& arguments, const std::string& environment = "") {
    // The arguments go in unquoted on purpose, so that the shell handles the quotes, redirections
    // and command substitutions the tests put in them. Paths are quoted. Since the command changes
    // to the temporary folder first, relative file names and the default progress file end up
    // there, and the program is not started if that change fails.
    return runCommand(
        "cd " + shellQuoted(dir.path()) + " && env " + environment + " " + shellQuoted(KWIRL_BINARY) + " " + arguments,
        dir.path());
}

TEST(HelpTest, NamesTheProgramTheKeysTheProgressFileAndTheExitStatuses) {
    TempDir dir;
    const Command help = kwirl(dir, "--help");
    ASSERT_EQ(help.status, 0) << help.err;
    EXPECT_NE(help.out.find("Usage: kwirl [OPTIONS]"), std::string::npos) << help.out;
    // The usage line has to give the plain program name, not the path it was started with, so the
    // build folder must not appear anywhere in the help.
    EXPECT_EQ(help.out.find(fs::path(KWIRL_BINARY).parent_path().string()), std::string::npos);
    // The statuses are searched for with the spaces around them, so that they match the list's
    // entries and not just any digit in the text.
    for (const char* wanted :
         {"arrow keys", "A-Z", "space bar", "+ / -", "[ or ]", "\\ or /", "Esc", "C / R", "kwirl6.sav", "--game-dir",
          "--user-game-dir", "~/.local/share/kwirl", "Exit status:", "  0  ", "  1  ", "  2  ", "folder already in"})
        EXPECT_NE(help.out.find(wanted), std::string::npos) << wanted;
}

// The help fits the terminal it is shown on (COLUMNS), and is 80 columns
// wide in a file or a pipe, whatever COLUMNS says.
TEST(HelpTest, WrapsToTheTerminalAnd80Elsewhere) {
    TempDir dir;
    const auto longest = [](const std::string& text) {
        std::size_t most = 0, line = 0;
        for (const char c : text) {
            if (c == '\n' || c == '\r') {
                most = std::max(most, line);
                line = 0;
            } else {
                ++line;
            }
        }
        return std::max(most, line);
    };
    const Command piped = kwirl(dir, "--help", "COLUMNS=50");
    ASSERT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(longest(piped.out), 80U) << piped.out;
    // On a terminal (util-linux's script gives the program one).
    const Command terminal = runCommand("cd " + shellQuoted(dir.path()) + " && COLUMNS=50 script -qec " +
                                            shellQuoted(shellQuoted(KWIRL_BINARY) + " --help") + " /dev/null",
                                        dir.path());
    ASSERT_EQ(terminal.status, 0) << terminal.err;
    EXPECT_NE(terminal.out.find("Usage: kwirl [OPTIONS] [FILE]"), std::string::npos) << terminal.out;
    EXPECT_LE(longest(terminal.out), 50U) << terminal.out;
    EXPECT_GE(longest(terminal.out), 40U) << terminal.out;
}

// Each option with a value says what it wanted, in one line, with status 2.
struct BadOption {
    // The name only labels the case in the test output. The arguments are shell text, and the
    // message leaves out the "kwirl: " prefix and the newline, which the test adds.
    const char* name;
    const char* arguments;
    const char* message;
};

// Without this GoogleTest would print the struct's bytes, which are just pointer values and tell
// nothing about the case.
void PrintTo(const BadOption& c, std::ostream* out) { *out << c.name; }

class BadOptionTest : public ::testing::TestWithParam<BadOption> {};

TEST_P(BadOptionTest, SaysWhatItWanted) {
    TempDir dir;
    // Made for every case, though only some name it: a file where a folder is wanted, and a
    // readable key script for the case that gives both kinds of keys.
    test::writeFile(dir / "a-file", "x");
    const Command result = kwirl(dir, GetParam().arguments);
    EXPECT_EQ(result.status, 2);
    // The whole error output is compared, so a second line or a usage text after the message fails
    // the test too.
    EXPECT_EQ(result.err, std::string("kwirl: ") + GetParam().message + "\n");
}

constexpr const char* flagsWanted = "--keyboard-flags needs a byte, 0 to 255 in decimal or 0x00 to 0xFF, got ";

// Values just past a limit are chosen where there is one: 0 and 17 around 1 to 16, and 256 and
// 0x100 above a byte. The keyboard flag cases also pass --headless, since without it the last
// case's message would come first. /dev/zero never ends, so the program has to stop reading at its
// own limit, and printf puts a real escape byte into the argument, which the message must show as
// \x1b.
INSTANTIATE_TEST_SUITE_P(
    Values, BadOptionTest,
    ::testing::Values(
        BadOption{"ScaleWord", "--scale x", "--scale needs a whole number from 1 to 16, got \"x\""},
        BadOption{"ScaleZero", "--scale 0", "--scale needs a whole number from 1 to 16, got \"0\""},
        BadOption{"ScaleTooBig", "--scale 17", "--scale needs a whole number from 1 to 16, got \"17\""},
        BadOption{"ScaleFraction", "--scale 2.5", "--scale needs a whole number from 1 to 16, got \"2.5\""},
        BadOption{"ScaleMissing", "--scale", "--scale needs a value; see kwirl --help"},
        BadOption{"FlagsTooBig", "--headless --keyboard-flags 256",
                  "--keyboard-flags needs a byte, 0 to 255 in "
                  "decimal or 0x00 to 0xFF, got \"256\""},
        BadOption{"FlagsHexTooBig", "--headless --keyboard-flags 0x100",
                  "--keyboard-flags needs a byte, 0 to 255 in decimal or 0x00 to 0xFF, got \"0x100\""},
        BadOption{"FlagsNegative", "--headless --keyboard-flags -1",
                  "--keyboard-flags needs a byte, 0 to 255 in decimal or 0x00 to 0xFF, got \"-1\""},
        BadOption{"FlagsBareHex", "--headless --keyboard-flags 0x",
                  "--keyboard-flags needs a byte, 0 to 255 in decimal or 0x00 to 0xFF, got \"0x\""},
        BadOption{"FlagsOctalLooking", "--headless --keyboard-flags 0o7",
                  "--keyboard-flags needs a byte, 0 to 255 in decimal or 0x00 to 0xFF, got \"0o7\""},
        BadOption{"FlagsControlBytes", "--headless --keyboard-flags \"$(printf '1\\033[2J')\"",
                  "--keyboard-flags needs a byte, 0 to 255 in decimal or 0x00 to 0xFF, got \"1\\x1b[2J\""},
        BadOption{"GameDirMissing", "--game-dir no-such-folder",
                  "--game-dir needs an existing folder, got \"no-such-folder\""},
        BadOption{"GameDirFile", "--game-dir a-file", "--game-dir needs an existing folder, got \"a-file\""},
        BadOption{"GameDirEmpty", "--game-dir ''", "--game-dir needs a folder, got \"\""},
        BadOption{"GameDirTwice", "--game-dir . --user-game-dir", "--game-dir and --user-game-dir cannot go together"},
        BadOption{"ShotEmpty", "--headless --shot ''", "--shot needs a file name, got \"\""},
        BadOption{"ReportEmpty", "--headless --report ''",
                  "--report needs a file name, or - for standard output, got \"\""},
        BadOption{"KeysFileEmpty", "--headless --keys-file ''", "--keys-file needs a file name, got \"\""},
        BadOption{"KeysFileFolder", "--headless --keys-file .", "cannot read the key script \".\": Is a directory"},
        BadOption{"KeysFileEndless", "--headless --keys-file /dev/zero",
                  "cannot read the key script \"/dev/zero\": longer than 64 MiB"},
        BadOption{"KeysTwice", "--headless --keys a --keys-file a-file", "--keys and --keys-file cannot go together"},
        BadOption{"ExportEmpty", "--export-ipuz ''",
                  "--export-ipuz needs a file name, or - for standard output, got \"\""},
        BadOption{"ExportHeadless", "--headless --export-ipuz -", "--export-ipuz and --headless cannot go together"},
        BadOption{"FlagsWithoutHeadless", "--keyboard-flags 1",
                  "--keys, --keys-file, --shot, --shots-dir, --report and --keyboard-flags need --headless"}));

// What the command line parser itself refuses, said in the program's words,
// in one line with the player's text quoted, sending the player to the help.
INSTANTIATE_TEST_SUITE_P(
    Parser, BadOptionTest,
    ::testing::Values(
        BadOption{"UnknownOption", "--bogus", "unknown option \"--bogus\"; see kwirl --help"},
        BadOption{"UnknownShortOption", "-x", "unknown option \"-x\"; see kwirl --help"},
        BadOption{"UnknownOptionWithControlBytes", "\"$(printf -- '--a\nb\033[2J')\"",
                  "unknown option \"--a\\nb\\x1b[2J\"; see kwirl --help"},
        // The first word is the crossword FILE; the words after it are too many.
        BadOption{"UnknownOptionsAndWords", "--bogus x --other 'y z' w",
                  "unknown options \"--bogus\" and \"--other\", and unexpected arguments \"y z\" and \"w\"; see "
                  "kwirl --help"},
        BadOption{"SecondValue", "--scale 1 2 3", "unexpected argument \"3\"; see kwirl --help"},
        BadOption{"WordsAfterTheSeparator", "-- --x --y", "unexpected argument \"--y\"; see kwirl --help"},
        BadOption{"OptionTwice", "--scale 1 --scale 2", "--scale is given more than once; see kwirl --help"},
        BadOption{"GameDirWithoutValue", "--game-dir", "--game-dir needs a value; see kwirl --help"},
        BadOption{"ValueOfAFlag", "--headless=maybe", "--headless is given a value it cannot take; see kwirl --help"}));

// Both ways of losing the output are covered: /dev/full accepts being opened but fails when
// written to, and >&- starts the program with standard output closed. A program that ignored the
// failed write would end with status 0 and leave the player with nothing.
TEST(HelpTest, HelpAndVersionThatCannotBeWrittenEndWithStatus1) {
    TempDir dir;
    for (const char* arguments : {"--help > /dev/full", "--version > /dev/full", "--help >&-", "--version >&-"}) {
        const Command run = kwirl(dir, arguments);
        EXPECT_EQ(run.status, 1) << arguments;
        // Exactly one newline means one line of explanation; the text after the prefix is left
        // open because the reason differs between the two ways.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << arguments << ": " << run.err;
        EXPECT_TRUE(run.err.starts_with("kwirl: cannot write to standard output: ")) << arguments << ": " << run.err;
    }
}

TEST(KeyboardFlagsTest, AreDecimalOrHexadecimalNeverOctal) {
    TempDir dir;
    // The game turns NumLock (0x20) off and CapsLock (0x40) on: the rest of the byte shows through.
    const struct {
        const char* value;
        // Worked out as the value without 0x20 and with 0x40. "010" read as ten is 0x0A and
        // becomes 0x4A, where an octal reading would give 8 and so 0x48. "255" is 0xFF and loses
        // 0x20, giving 0xDF.
        int flags;
    } cases[] = {{"010", 0x4A}, {"08", 0x48}, {"0x0a", 0x4A}, {"0X1F", 0x5F}, {"255", 0xDF}, {"0", 0x40}};
    for (const auto& c : cases) {
        // The space in the key script leaves the title, and --report - writes the report to
        // standard output, where it can be parsed directly.
        const Command run = kwirl(dir, std::string("--headless --keys ' ' --report - --keyboard-flags ") + c.value);
        ASSERT_EQ(run.status, 0) << c.value << ": " << run.err;
        EXPECT_EQ(nlohmann::json::parse(run.out)["keyboardFlags"], c.flags) << c.value;
    }
}

// A game folder that cannot take the save is said in one line at the
// start, before the title's key, and the game plays all the same.
TEST(StartTest, AFolderThatCannotTakeASaveIsSaidBeforeTheTitlesKey) {
    if (::geteuid() == 0) GTEST_SKIP() << "the superuser writes into any folder";
    TempDir dir;
    fs::create_directory(dir / "read-only");
    fs::permissions(dir / "read-only", fs::perms::owner_read | fs::perms::owner_exec);
    const std::string line = "kwirl: your letters cannot be saved here: \"" +
                             (dir / "read-only" / "kwirl6.sav").string() +
                             "\": Permission denied (the game plays; --user-game-dir saves in your own folder)\n";
    const std::string folder = " --game-dir " + shellQuoted(dir / "read-only");
    // No key at all: the run ends at the title's wait, and the line is there.
    const Command title = kwirl(dir, "--headless --keys ''" + folder);
    EXPECT_EQ(title.status, 0);
    EXPECT_EQ(title.err, line);
    // It plays: a letter typed, then Esc and N, which keeps nothing and asks nothing more.
    const Command played = kwirl(dir, "--headless --keys ' a{Esc}n' --report -" + folder);
    EXPECT_EQ(played.status, 0);
    EXPECT_EQ(played.err, line);
    ASSERT_FALSE(played.out.empty()) << played.err;
    EXPECT_EQ(std::string(nlohmann::json::parse(played.out)["cellLetters"]).substr(0, 1), "A");
    // A folder that takes the save says nothing.
    const Command writable = kwirl(dir, "--headless --keys ' a{Esc}n'");
    EXPECT_EQ(writable.status, 0);
    EXPECT_EQ(writable.err, "");
    fs::permissions(dir / "read-only", fs::perms::owner_all);
}

TEST(MessagesTest, AFolderNamedWithControlBytesIsOneQuotedLine) {
    TempDir dir;
    // The name holds a real newline and a real escape byte. The command below builds the same name
    // with the shell's printf; command substitution strips newlines only at the end, so the one in
    // the middle survives.
    const std::string name = "games\nnext line \033[2J";
    fs::create_directories(dir / name / "kwirl6.sav");  // a save there cannot replace a folder
    const Command run =
        kwirl(dir, "--game-dir \"$(printf 'games\\nnext line \\033[2J')\" --headless --keys ' k{Esc}y'");
    EXPECT_EQ(run.status, 1) << run.err;
    // The folder's own newline must not split the message, and the next check makes sure that its
    // escape byte does not reach the terminal as it is.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(run.err.find('\033'), std::string::npos) << run.err;
    EXPECT_EQ(run.err,
              "kwirl: the progress could not be saved: \"games\\nnext line \\x1b[2J/kwirl6.sav\": Is a directory\n");
}

// Gives only the permission bits, without the file type or the sticky bit. A path that cannot be
// examined gives 0, which can never equal the 0700 the callers expect.
mode_t modeOf(const fs::path& path) {
    // The word struct is needed because a function of the same name hides the type.
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 0777 : 0;
}

TEST(GameDirTest, GameDirHoldsTheProgressFileForPlayAndExport) {
    TempDir dir;
    fs::create_directory(dir / "games");
    // The script leaves the title, types a K into cell 1, and answers y after Esc so that the game
    // is saved.
    const Command saved = kwirl(dir, "--game-dir games --headless --keys ' k{Esc}y'");
    ASSERT_EQ(saved.status, 0) << saved.err;
    EXPECT_TRUE(fs::exists(dir / "games" / "kwirl6.sav"));
    // The save must go to the named folder instead of the current one, not to both.
    EXPECT_FALSE(fs::exists(dir / "kwirl6.sav"));
    // The next start there offers the saved game; the export takes its letters.
    const Command resumed = kwirl(dir, "--game-dir games --headless --keys ' c' --report -");
    ASSERT_EQ(resumed.status, 0) << resumed.err;
    // One letter and 124 dots make up the grid's 125 white cells, so this also shows that nothing
    // but cell 1 was filled.
    EXPECT_EQ(nlohmann::json::parse(resumed.out)["cellLetters"], "K" + std::string(124, '.'));
    const Command exported = kwirl(dir, "--game-dir games --export-ipuz -");
    ASSERT_EQ(exported.status, 0) << exported.err;
    // Cell 1 is the first white cell of the top row.
    const auto puzzle = nlohmann::json::parse(exported.out);
    // The column is searched for in the exported solution, where black squares are "#", so the
    // test need not repeat the grid's pattern. With a top row that starts "##" this ends at 2,
    // counted from 0.
    std::size_t first = 0;
    while (first < puzzle["solution"][0].size() && puzzle["solution"][0][first] == "#") ++first;
    EXPECT_EQ(puzzle["saved"][0][first], "K");
    // The same export from the folder above finds no progress file there, so the puzzle comes
    // without the saved letters.
    const Command withoutFolder = kwirl(dir, "--export-ipuz -");
    EXPECT_FALSE(nlohmann::json::parse(withoutFolder.out).contains("saved"));
}

TEST(GameDirTest, UserGameDirIsMadeForThePlayerAlone) {
    TempDir dir;
    // The home folder is placed inside the temporary folder, so the player's real one is neither
    // read nor changed.
    const std::string home = "HOME=" + shellQuoted(dir / "home");
    fs::create_directory(dir / "home");
    // The order of the cases matters. The first makes the folders under .local, and the third ends
    // up in the same place, so it lists none as newly made.
    const struct {
        const char* name;
        std::string environment;
        fs::path folder;
        std::vector<fs::path> made;  // folders that did not exist before
    } cases[] = {
        {"default",
         "-u XDG_DATA_HOME " + home,
         dir / "home" / ".local" / "share" / "kwirl",
         {dir / "home" / ".local", dir / "home" / ".local" / "share"}},
        {"XDG_DATA_HOME",
         home + " XDG_DATA_HOME=" + shellQuoted(dir / "data" / "deep"),
         dir / "data" / "deep" / "kwirl",
         {dir / "data", dir / "data" / "deep"}},
        // A relative XDG_DATA_HOME is ignored, as the base directory rules say.
        {"relative XDG_DATA_HOME", home + " XDG_DATA_HOME=relative", dir / "home" / ".local" / "share" / "kwirl", {}},
    };
    for (const auto& c : cases) {
        const Command run = kwirl(dir, "--user-game-dir --headless --keys ' u{Esc}y'", c.environment);
        ASSERT_EQ(run.status, 0) << c.name << ": " << run.err;
        // The save begins with the letter of cell 1, so the U shows that the file in this folder
        // came from such a run.
        EXPECT_EQ(readFile(c.folder / "kwirl6.sav").substr(0, 1), "U") << c.name;
        EXPECT_EQ(modeOf(c.folder), 0700U) << c.name;
        // The parent folders the program had to make get the same mode as the game's own folder,
        // not the wider one that a plain creation would usually give.
        for (const fs::path& made : c.made) EXPECT_EQ(modeOf(made), 0700U) << c.name << ": " << made;
        // The command runs in the temporary folder, so a relative value that was followed would
        // have left its folder here.
        EXPECT_FALSE(fs::exists(dir / "relative")) << c.name;
    }
    // No home to put it in, or a file in its place: status 1 and one line.
    test::writeFile(dir / "file", "");
    // In the first case there is nothing to build a path from. In the second the data folder is a
    // regular file, and no folder can be made beneath it.
    for (const std::string& environment :
         {std::string("-u HOME -u XDG_DATA_HOME"), "XDG_DATA_HOME=" + shellQuoted(dir / "file")}) {
        const Command run = kwirl(dir, "--user-game-dir --headless --keys ' '", environment);
        EXPECT_EQ(run.status, 1) << environment;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
}

// The shared objects the dynamic loader loaded for a command, from its own trace.
std::string loadedLibraries(const TempDir& dir, const std::string& arguments) {
    // LD_DEBUG=files makes the dynamic loader report the files it handles on standard error, which
    // is joined to standard output so that grep can pick out the names. The variables are set
    // through env for the program alone. Both display variables are removed so that no window can
    // open during the test.
    return kwirl(dir, arguments + " 2>&1 | grep -o 'file=[^ ]*'", "-u DISPLAY -u WAYLAND_DISPLAY LD_DEBUG=files").out;
}

TEST(WindowModuleTest, OnlyTheWindowLoadsSdl) {
    TempDir dir;
    // One command for each way of running without a window: a headless game with its outputs, the
    // two information options, an export, and a command line that is refused.
    for (const char* arguments : {"--headless --keys ' a{Esc}n' --shot a.png --report a.json", "--version", "--help",
                                  "--export-ipuz -", "--scale x"}) {
        const std::string loaded = loadedLibraries(dir, arguments);
        // Shows that the trace works at all. An empty trace would also contain no SDL, and the
        // check after this one would then pass without having tested anything.
        EXPECT_NE(loaded.find("libpng"), std::string::npos) << arguments << " (the trace shows nothing):\n" << loaded;
        EXPECT_EQ(loaded.find("SDL"), std::string::npos) << arguments << ":\n" << loaded;
    }
    // The window itself loads its module and SDL, here to find no display.
    const std::string window = loadedLibraries(dir, "");
    // The opposite case: with no arguments the module and the library do appear, so the search for
    // their names is able to find them.
    EXPECT_NE(window.find("kwirl-window.so"), std::string::npos) << window;
    EXPECT_NE(window.find("libSDL2"), std::string::npos) << window;
}

TEST(WindowModuleTest, MissingModuleIsOneLineAndStatus1) {
    TempDir dir;
    fs::create_directory(dir / "bin");
    // Only the program is copied, so the folder it runs from has no module beside it.
    fs::copy_file(KWIRL_BINARY, dir / "bin" / "kwirl");
    test::writeFile(dir / "kwirl-window.so", "not a module");  // the current folder is never looked in
    // Started by a relative path while the current folder holds a file with the module's name. The
    // error must still say that the module is missing, not that it could not be loaded.
    const Command run = runCommand("cd " + shellQuoted(dir.path()) + " && env -u DISPLAY ./bin/kwirl", dir.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_NE(run.err.find("kwirl-window.so is missing"), std::string::npos) << run.err;
    // The headless runner needs no module.
    const Command headless =
        runCommand("cd " + shellQuoted(dir.path()) + " && ./bin/kwirl --headless --keys ' '", dir.path());
    EXPECT_EQ(headless.status, 0) << headless.err;
}

TEST(WindowModuleTest, ModuleOthersCouldHaveChangedIsNotLoaded) {
    TempDir dir;
    fs::create_directory(dir / "bin");
    fs::copy_file(KWIRL_BINARY, dir / "bin" / "kwirl");
    // Program and module are both copied, so the permissions can be changed without touching the
    // build folder.
    fs::copy_file(fs::path(KWIRL_BINARY).parent_path() / "kwirl-window.so", dir / "bin" / "kwirl-window.so");
    const std::string window = "cd " + shellQuoted(dir.path()) + " && env -u DISPLAY -u WAYLAND_DISPLAY ./bin/kwirl";
    // The starting point with unchanged permissions. It ends with status 1 as well, so the message
    // is what counts: "no display available" means that the module was loaded and got as far as
    // looking for a display.
    const Command trusted = runCommand(window, dir.path());
    EXPECT_EQ(trusted.status, 1);
    EXPECT_NE(trusted.err.find("no display available"), std::string::npos) << trusted.err;
    // The folder is tried as well as the file, because whoever may write to a folder can put
    // another file in the module's place.
    for (const fs::path& shared : {dir / "bin" / "kwirl-window.so", dir / "bin"}) {
        fs::permissions(shared, fs::perms::others_write, fs::perm_options::add);
        const Command refused = runCommand(window, dir.path());
        EXPECT_EQ(refused.status, 1) << shared;
        EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1) << refused.err;
        EXPECT_NE(refused.err.find("may be written by others"), std::string::npos) << refused.err;
        // Taken back before the next round, so that the folder is refused for its own permissions
        // and not for those left on the file.
        fs::permissions(shared, fs::perms::others_write, fs::perm_options::remove);
    }
}

TEST(WindowModuleTest, LinkedModuleIsJudgedByTheFileItReallyIs) {
    TempDir dir;
    fs::create_directory(dir / "bin");
    fs::create_directory(dir / "shared");
    fs::copy_file(KWIRL_BINARY, dir / "bin" / "kwirl");
    fs::copy_file(fs::path(KWIRL_BINARY).parent_path() / "kwirl-window.so", dir / "shared" / "kwirl-window.so");
    // A relative link is resolved from the folder it lies in, not from the current one, so this
    // leads from bin to the module in the neighbouring folder.
    fs::create_symlink("../shared/kwirl-window.so", dir / "bin" / "kwirl-window.so");
    const std::string window = "cd " + shellQuoted(dir.path()) + " && env -u DISPLAY -u WAYLAND_DISPLAY ./bin/kwirl";
    // The link's own folder is the player's; the file's folder is what counts.
    const struct {
        // The complete mode of the shared folder. It replaces the old one instead of adding to it,
        // so no case inherits bits from the one before.
        fs::perms shared;
        const char* wanted;
    } cases[] = {
        {fs::perms::owner_all | fs::perms::others_all, "shared\" may be written by others"},
        {fs::perms::owner_all | fs::perms::group_all, "shared\" may be written by others"},
        {fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec, "no display available"},
        // Others may write to a sticky folder, but not replace the player's file there.
        {fs::perms::owner_all | fs::perms::others_all | fs::perms::sticky_bit, "no display available"},
    };
    for (const auto& c : cases) {
        fs::permissions(dir / "shared", c.shared);
        const Command run = runCommand(window, dir.path());
        // Both outcomes end with status 1 and a single line, since no display can be found either
        // way. Only the wanted text tells a refused module from one that was loaded.
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_NE(run.err.find(c.wanted), std::string::npos) << static_cast<int>(c.shared) << ": " << run.err;
    }
    // A file others may write to is never trusted, sticky folder or not.
    fs::permissions(dir / "shared" / "kwirl-window.so", fs::perms::others_write, fs::perm_options::add);
    // The folder still has the sticky mode of the last case, which was accepted there, so only the
    // file's own permission can lead to this refusal.
    const Command writable = runCommand(window, dir.path());
    EXPECT_NE(writable.err.find("kwirl-window.so\" may be written by others"), std::string::npos) << writable.err;
}

// The window's state is the window's alone: the headless runner and the
// exports leave the state folder alone, and so does a window that could not
// open.
TEST(ResetWindowTest, IsAWindowOptionAndNothingElseKeepsTheWindow) {
    TempDir dir;
    fs::create_directory(dir / "home");
    // Home and state folder both lie inside the temporary folder, and the state folder is
    // deliberately not created, so that its mere existence at the end would show that a run had
    // written to it.
    const std::string environment = "-u DISPLAY -u WAYLAND_DISPLAY HOME=" + shellQuoted(dir / "home") +
                                    " XDG_STATE_HOME=" + shellQuoted(dir / "state");
    const Command help = kwirl(dir, "--help");
    EXPECT_NE(help.out.find("--reset-window"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("~/.local/state/kwirl/window"), std::string::npos) << help.out;
    // The option is accepted and the start then fails for want of a display, which shows that it
    // belongs to the window and does not end the program by itself.
    const Command window = kwirl(dir, "--reset-window", environment);
    EXPECT_EQ(window.status, 1);
    EXPECT_NE(window.err.find("no display available"), std::string::npos) << window.err;
    // The runs build on each other in one folder. The first saves a game with A in cell 1; the
    // second is offered that game, answers r to start afresh, and saves B. The exports come after
    // that, and --reset-window is also given with two of the commands that open no window.
    for (const char* arguments : {"--headless --keys ' a{Esc}y'", "--reset-window --headless --keys ' rb{Esc}y'",
                                  "--export-ipuz -", "--reset-window --export-puz out.puz"}) {
        const Command run = kwirl(dir, arguments, environment);
        EXPECT_EQ(run.status, 0) << arguments << ": " << run.err;
    }
    // B in the first place shows that the headless run given --reset-window really played and
    // saved, so the checks on the folders below are not met by runs that did nothing.
    EXPECT_EQ(readFile(dir / "kwirl6.sav").substr(0, 1), "B");
    EXPECT_FALSE(fs::exists(dir / "state"));
    // Nothing was put in the home folder either, which rules out a fallback to the default place
    // under .local.
    EXPECT_TRUE(fs::is_empty(dir / "home"));
}

}  // namespace
}  // namespace kwirl
