// The command line read into what the run is to do, without running it:
// each option lands where the run takes it from.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "program/command_line.hpp"

namespace kwirl {
namespace {

// Calls readCommandLine in the test's own process and checks the CommandLine it returns, along
// with the two helpers that choose a width for the help text and wrap it. Most tests go through
// read, which puts the program name in front as argv[0] and passes no width. The help tests
// compare texts by longest line and by sequence of words, so rewording the help seldom means
// editing them. Refusals come back as values too: an action of fail, with a status and a one-line
// error.
CommandLine read(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "kwirl");
    std::vector<const char*> argv;
    // The pointers refer into the strings of arguments, so the program name has to be inserted
    // first: a later insertion could move the strings and leave argv dangling.
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    return readCommandLine(static_cast<int>(argv.size()), argv.data());
}

TEST(ReadCommandLineTest, NoArgumentsOpenTheWindowInTheCurrentFolder) {
    const CommandLine command = read({});
    EXPECT_EQ(command.action, Action::window);
    EXPECT_EQ(command.folder, ".");
    EXPECT_FALSE(command.userGameDir);
    // An absent scale stays empty instead of becoming some default number, so the caller can tell
    // "not given" from a chosen value.
    EXPECT_FALSE(command.window.scale.has_value());
    EXPECT_FALSE(command.window.fullscreen);
    EXPECT_FALSE(command.window.pixelPerfect);
    EXPECT_FALSE(command.window.resetWindow);
}

TEST(ReadCommandLineTest, EachOptionLandsWhereTheRunTakesIt) {
    const CommandLine window =
        read({"--scale", "3", "--fullscreen", "--pixel-perfect", "--reset-window", "--game-dir", "/"});
    EXPECT_EQ(window.action, Action::window);
    EXPECT_EQ(window.window.scale, 3);
    EXPECT_TRUE(window.window.fullscreen);
    EXPECT_TRUE(window.window.pixelPerfect);
    EXPECT_TRUE(window.window.resetWindow);
    EXPECT_EQ(window.folder, "/");

    const CommandLine headless = read({"--headless", "--keys", " a{Esc}n", "--shot", "s.png", "--report", "-",
                                       "--keyboard-flags", "0x21", "--user-game-dir"});
    EXPECT_EQ(headless.action, Action::headless);
    // The key script arrives exactly as typed, with its leading space and with {Esc} not yet
    // turned into a key.
    EXPECT_EQ(headless.headless.script, " a{Esc}n");
    EXPECT_EQ(headless.headless.shotPath, "s.png");
    EXPECT_EQ(headless.headless.reportPath, "-");
    // The value is given in hexadecimal and must come out as 33; a decimal-only reading would stop
    // at the 0.
    EXPECT_EQ(headless.headless.keyboardFlags, 0x21);
    EXPECT_TRUE(headless.userGameDir);

    const CommandLine ipuz = read({"--export-ipuz", "out.ipuz"});
    EXPECT_EQ(ipuz.action, Action::exportIpuz);
    EXPECT_EQ(ipuz.exportFile, "out.ipuz");
    const CommandLine puz = read({"--export-puz", "-"});
    EXPECT_EQ(puz.action, Action::exportPuz);
    EXPECT_EQ(puz.exportFile, "-");
}

// At the top level aids has three states: empty, true and false. The headless copy is a plain
// bool, so giving no switch and giving --no-aids both end as false there.
TEST(ReadCommandLineTest, TheAidsSwitchLandsForTheWindowAndTheHeadlessRun) {
    EXPECT_FALSE(read({}).aids.has_value());
    EXPECT_FALSE(read({}).resetAids);
    EXPECT_EQ(read({"--aids"}).aids, true);
    EXPECT_EQ(read({"--no-aids"}).aids, false);
    EXPECT_TRUE(read({"--reset-aids"}).resetAids);
    EXPECT_TRUE(read({"--headless", "--aids"}).headless.aids);
    EXPECT_FALSE(read({"--headless"}).headless.aids);
    EXPECT_FALSE(read({"--headless", "--no-aids"}).headless.aids);
    // The first element spells out its type because the loop deduces the list's type from it; the
    // bare braces after it could not supply one. The error must name the two options in the order
    // they were given.
    for (const std::vector<std::string>& both :
         {std::vector<std::string>{"--aids", "--no-aids"}, {"--aids", "--reset-aids"}, {"--no-aids", "--reset-aids"}}) {
        const CommandLine command = read(both);
        EXPECT_EQ(command.action, Action::fail) << both[0] << " " << both[1];
        EXPECT_EQ(command.error, "kwirl: " + both[0] + " and " + both[1] + " cannot go together");
    }
}

TEST(ReadCommandLineTest, HelpAndVersionArePrintedNotRun) {
    const CommandLine help = read({"--help"});
    EXPECT_EQ(help.action, Action::print);
    EXPECT_TRUE(help.output.starts_with("kwirl - the VELTROSIA Crossword")) << help.output;
    EXPECT_NE(help.output.find("Exit status:"), std::string::npos);
    const CommandLine version = read({"--version"});
    EXPECT_EQ(version.action, Action::print);
    // The whole text is compared, so any change to the notice has to be made here too.
    // KWIRL_VERSION must expand to a string literal, since it is joined to its neighbours at
    // compile time.
    EXPECT_EQ(version.output, "kwirl " KWIRL_VERSION
                              "\n"
                              "Copyright (C) 2026 The kwirl developers\n"
                              "License GPLv2: GNU GPL version 2 <https://gnu.org/licenses/old-licenses/gpl-2.0.html>.\n"
                              "This is free software: you are free to change and redistribute it.\n"
                              "There is NO WARRANTY, to the extent permitted by law.\n");
}

// The words of a text, in order, whatever its line breaks and indents.
std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string word; in >> word;) out.push_back(word);
    return out;
}

// Counts bytes without the newline, so a character outside ASCII would count as more than one
// column. An empty text gives 0.
std::size_t longestLine(const std::string& text) {
    std::size_t longest = 0;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) longest = std::max(longest, line.size());
    return longest;
}

// Output that is not a terminal gets 80 whatever else is known. On a terminal a positive number in
// columns wins over terminalColumns; an unset, empty, non-numeric or negative one falls back to
// it, and 0 there means unknown, hence 80. The result is never below 40: "12" and a 20-column
// terminal both give 40.
TEST(HelpColumnsTest, TerminalsWidthOr80) {
    struct Case {
        bool terminal;
        const char* columns;
        int terminalColumns;
        int expected;
    };
    for (const Case& c :
         {Case{false, "50", 120, 80}, Case{false, nullptr, 0, 80}, Case{true, "50", 120, 50}, Case{true, "132", 0, 132},
          Case{true, nullptr, 100, 100}, Case{true, "", 100, 100}, Case{true, "wide", 0, 80}, Case{true, "-5", 70, 70},
          Case{true, "12", 0, 40}, Case{true, nullptr, 20, 40}, Case{true, nullptr, 0, 80}})
        EXPECT_EQ(helpColumnsFor(c.terminal, c.columns, c.terminalColumns), c.expected)
            << c.terminal << " " << (c.columns ? c.columns : "(unset)") << " " << c.terminalColumns;
}

TEST(HelpColumnsTest, LongLinesBreakAtSpacesUnderTheirDescription) {
    struct Case {
        const char* text;
        int columns;
        const char* expected;
    };
    // A line may fill the width exactly: "  three four" is 12 of 12. The description after "
    // --opt X  " starts at column 11, so its continuations are indented by 11. Beside
    // --a-long-option only 5 of 30 columns remain, so the indent drops to the line's own 2 plus 4.
    // The 29-character path fits in 30 only behind a single space, and the "b" after it returns to
    // the indent of 7.
    for (const Case& c : {
             // Short lines, blank lines and the last line's missing newline stay as they are.
             Case{"ab cd\n\n  ef", 10, "ab cd\n\n  ef"},
             // A line's own indent carries on.
             Case{"  one two three four", 12, "  one two\n  three four"},
             // An option's description goes on under itself.
             Case{"  --opt X  alpha beta gamma delta epsilon zeta eta theta iota", 32,
                  "  --opt X  alpha beta gamma\n           delta epsilon zeta\n           eta theta iota"},
             // Too little room beside the option: a little in from the line's indent.
             Case{"  --a-long-option VALUE  alpha beta gamma delta", 30,
                  "  --a-long-option VALUE  alpha\n      beta gamma delta"},
             // A word longer than the line stands alone; one too long for the
             // indent goes as far left as it needs.
             Case{"x abcdefghijklmnop y", 8, "x\nabcdefghijklmnop\ny"},
             Case{"  --o  a $XDG_STATE_HOME/kwirl/window, b", 30, "  --o  a\n $XDG_STATE_HOME/kwirl/window,\n       b"},
             // Lines without an indent wrap from the left.
             Case{"Solve the weekly crossword from the keyboard.", 20,
                  "Solve the weekly\ncrossword from the\nkeyboard."},
         })
        EXPECT_EQ(wrapHelp(c.text, c.columns), c.expected) << c.text;
}

TEST(HelpColumnsTest, TheHelpFitsItsWidthAndKeepsEveryWord) {
    const std::string standard = read({"--help"}).output;
    // Exactly 80, not at most: this shows that 80 is the width when none is passed, and it needs
    // at least one help line that fills it.
    EXPECT_EQ(longestLine(standard), 80U);
    for (const int columns : {40, 57, 80, 132}) {
        std::vector<const char*> argv{"kwirl", "--help"};
        const std::string help = readCommandLine(2, argv.data(), columns).output;
        EXPECT_LE(longestLine(help), static_cast<std::size_t>(columns)) << help;
        // Wrapping may change only the white space; a word dropped, split or moved shows up here.
        EXPECT_EQ(words(help), words(standard)) << columns;
        // This 35-character ending has to stay on one line even at 40 columns.
        EXPECT_TRUE(help.ends_with("2  a bad command line or key script\n")) << columns;
    }
}

TEST(ReadCommandLineTest, RefusalsAreOneLineWithStatus2) {
    // In turn: an unknown option, a missing value, a repeated option, a value that is not a
    // number, a key file that is a device without an end, and an argument holding a line break,
    // which the error must not pass on raw.
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"--bogus"},
                                                      {"--scale"},
                                                      {"--scale", "1", "--scale", "2"},
                                                      {"--scale", "x"},
                                                      {"--headless", "--keys-file", "/dev/zero"},
                                                      {"--unknown\nline"}}) {
        const CommandLine command = read(arguments);
        EXPECT_EQ(command.action, Action::fail) << arguments[0];
        EXPECT_EQ(command.status, 2) << arguments[0];
        EXPECT_TRUE(command.error.starts_with("kwirl: ")) << command.error;
        EXPECT_EQ(command.error.find_first_of("\n\r\033"), std::string::npos) << command.error;
    }
}

}  // namespace
}  // namespace kwirl
