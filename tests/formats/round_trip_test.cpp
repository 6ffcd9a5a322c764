// Issue 6 exported as .puz and as .ipuz and opened again: the same game,
// pixel for pixel on the play screen and in the solution view, and the same
// letters and cursor saved, under the opened crossword's own progress file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "formats/crossword_reader.hpp"
#include "formats/ipuz.hpp"
#include "formats/puz.hpp"
#include "save/progress_name.hpp"
#include "support/test_support.hpp"

namespace kwirl {
namespace {

using test::GameRun;
using test::snapshot;
using test::TempDir;

struct Export {
    const char* name;
    std::string bytes;
};

Issue reopened(const Export& file) {
    const OpenedCrossword opened = openCrosswordBytes(file.bytes, file.name);
    EXPECT_TRUE(opened.issue) << opened.refusal;
    return opened.issue.value_or(builtInIssue());
}

TEST(RoundTrip, ExportedIssueSixPlaysAsIssueSix) {
    const Export exports[] = {{"six.puz", issueAsPuz(std::nullopt)}, {"six.ipuz", issueAsIpuz(std::nullopt).dump(2)}};
    // Moves, letters over letters and a number, clue keys both ways, the solution view.
    const std::string play = std::string(test::leaveTitle) +
                             "C{right}RO{left}{left}{down}{down}Z{up}+++[--{right}{right}{right}{right}{right}"
                             "{right}{right}{right}{right}{right}{right}{right}Q {down}{down}{down}E]+";
    for (const Export& file : exports) {
        SCOPED_TRACE(file.name);
        const Issue issue = reopened(file);
        EXPECT_FALSE(issue.builtIn());
        EXPECT_TRUE(issue.isIssueSix());
        for (const std::string& keys : {std::string(test::leaveTitle), play, play + "\\", play + "\\ /"}) {
            TempDir sixDir;
            TempDir openedDir;
            GameRun six(keys, sixDir.path());
            GameRun again(keys, openedDir.path(), issue);
            EXPECT_TRUE(snapshot(six.screen()) == snapshot(again.screen())) << keys;
            EXPECT_EQ(six.game().currentCell, again.game().currentCell);
        }
        // The title screen too.
        TempDir titleSix;
        TempDir titleOpened;
        GameRun sixTitle("", titleSix.path());
        GameRun openedTitle("", titleOpened.path(), issue);
        EXPECT_TRUE(snapshot(sixTitle.screen()) == snapshot(openedTitle.screen()));

        // Saved: the same 125 letters and cursor, under the crossword's own name.
        TempDir sixDir;
        TempDir openedDir;
        GameRun six(play + "{esc}Y", sixDir.path());
        GameRun again(play + "{esc}Y", openedDir.path(), issue);
        ASSERT_TRUE(six.result.ended && again.result.ended);
        const std::string sixFile = test::readFile(sixDir / "kwirl6.sav");
        EXPECT_EQ(sixFile.size(),
                  125U + 2 + 5 + 2 - (six.game().currentCell < 100 ? 1 : 0) - (six.game().currentCell < 10 ? 1 : 0));
        EXPECT_NE(progressFileNameOf(issue), "kwirl6.sav");
        EXPECT_FALSE(std::filesystem::exists(openedDir / "kwirl6.sav"));
        EXPECT_EQ(test::readFile(openedDir / progressFileNameOf(issue)), sixFile);
    }
}

}  // namespace
}  // namespace kwirl
