// The command line read into what the run is to do, without running it:
// each option lands where the run takes it from.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program/command_line.hpp"

namespace kwirl {
namespace {

CommandLine read(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "kwirl");
    std::vector<const char*> argv;
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    return readCommandLine(static_cast<int>(argv.size()), argv.data());
}

TEST(ReadCommandLineTest, NoArgumentsOpenTheWindowInTheCurrentFolder) {
    const CommandLine command = read({});
    EXPECT_EQ(command.action, Action::window);
    EXPECT_EQ(command.folder, ".");
    EXPECT_FALSE(command.userGameDir);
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
    EXPECT_EQ(headless.headless.script, " a{Esc}n");
    EXPECT_EQ(headless.headless.shotPath, "s.png");
    EXPECT_EQ(headless.headless.reportPath, "-");
    EXPECT_EQ(headless.headless.keyboardFlags, 0x21);
    EXPECT_TRUE(headless.userGameDir);

    const CommandLine ipuz = read({"--export-ipuz", "out.ipuz"});
    EXPECT_EQ(ipuz.action, Action::exportIpuz);
    EXPECT_EQ(ipuz.exportFile, "out.ipuz");
    const CommandLine puz = read({"--export-puz", "-"});
    EXPECT_EQ(puz.action, Action::exportPuz);
    EXPECT_EQ(puz.exportFile, "-");
}

TEST(ReadCommandLineTest, TheAidsSwitchLandsForTheWindowAndTheHeadlessRun) {
    EXPECT_FALSE(read({}).aids.has_value());
    EXPECT_FALSE(read({}).resetAids);
    EXPECT_EQ(read({"--aids"}).aids, true);
    EXPECT_EQ(read({"--no-aids"}).aids, false);
    EXPECT_TRUE(read({"--reset-aids"}).resetAids);
    EXPECT_TRUE(read({"--headless", "--aids"}).headless.aids);
    EXPECT_FALSE(read({"--headless"}).headless.aids);
    EXPECT_FALSE(read({"--headless", "--no-aids"}).headless.aids);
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
    EXPECT_EQ(version.output, "kwirl " KWIRL_VERSION "\n");
}

TEST(ReadCommandLineTest, RefusalsAreOneLineWithStatus2) {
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
