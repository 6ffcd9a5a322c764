// Rebus squares: typed with Insert and Enter or, for one digit or sign, by
// its own key; shown in the square; kept in the version 2 progress file and
// resumed; the solution view of a large grid shows them in red.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "play/issue.hpp"
#include "save/progress_format.hpp"
#include "save/progress_name.hpp"
#include "support/sample_issues.hpp"
#include "support/test_support.hpp"

namespace kwirl {
namespace {

using test::GameRun;
using test::TempDir;

// The 5 by 5 mini with a rebus "CAT" in cell 1, "1" in cell 11 and "&" in cell 12.
IssueContent rebusMini() {
    IssueContent c = test::miniIssue();
    c.rebus.assign(25, "");
    c.rebus[1] = "CAT";
    c.rebus[12] = "1";
    c.squares[12] = '*';
    c.rebus[13] = "&";
    c.squares[13] = '*';
    return c;
}

TEST(Rebus, TypedWithInsertAndByItsOwnKeySavedInVersionTwoAndResumed) {
    TempDir dir;
    const Issue issue(rebusMini());
    // Cell 1: Insert, "CAT", Enter; cell 12 (two rows below cell 3): "1"; cell 13: "&";
    // cell 2: "cow" then Backspace and "W" makes "COW"; cell 3: Insert, Esc keeps "T".
    const std::string keys = std::string(test::leaveTitle) +
                             "{ins}CAT{enter}{right}{ins}co{backspace}W{enter}{right}T{ins}XY{esc}"
                             "{down}{down}1{right}&{esc}Y";
    GameRun run(keys, dir.path(), issue);
    ASSERT_TRUE(run.result.ended);
    const Game& game = run.game();
    EXPECT_EQ(game.cellLetters(1), "CAT");
    EXPECT_EQ(game.cellLetters(2), "CW");
    EXPECT_EQ(game.cellLetters(3), "T");
    EXPECT_EQ(game.cellLetters(12), "1");
    EXPECT_EQ(game.cellLetters(13), "&");
    const std::string file = test::readFile(dir / progressFileNameOf(issue));
    std::string expected = "KWIRL PROGRESS 2\r\nCAT\r\nCW\r\nT\r\n";
    for (int cell = 4; cell <= 21; ++cell) expected += cell == 12 ? "1\r\n" : cell == 13 ? "&\r\n" : "\r\n";
    EXPECT_EQ(file, expected + " 13 \r\n");

    GameRun resumed(std::string(test::leaveTitle) + "C", dir.path(), issue);
    EXPECT_EQ(resumed.game().resumed, 1);
    EXPECT_EQ(resumed.game().cellLetters(1), "CAT");
    EXPECT_EQ(resumed.game().cellLetters(12), "1");
    EXPECT_EQ(resumed.game().cellLetters(13), "&");
    EXPECT_EQ(resumed.game().currentCell, 13);
}

TEST(Rebus, DigitsAndInsertAreIgnoredWithoutRebusSquares) {
    TempDir dir;
    const Issue issue(test::miniIssue());
    GameRun run(std::string(test::leaveTitle) + "1{ins}AB{enter}", dir.path(), issue);
    // "1" and Insert do nothing; "A" and "B" are letters typed into cell 1 in turn.
    EXPECT_EQ(run.game().cellLetters(1), "B");
}

TEST(Rebus, VersionTwoFileIsReadOnlyAsASaveWritesIt) {
    const std::string good = "KWIRL PROGRESS 2\r\nCAT\r\n\r\n1\r\n 2 \r\n";
    const auto saved = readRebusProgressBytes(good, 3);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->entries, (std::vector<std::string>{"CAT", "", "1"}));
    EXPECT_EQ(saved->cursorCell, 2);
    EXPECT_EQ(rebusProgressBytes(saved->entries, 2), good);
    const char* bad[] = {
        "KWIRL PROGRESS 1\r\nCAT\r\n\r\n1\r\n 2 \r\n",            // another version
        "KWIRL PROGRESS 2\r\nCAT\r\n\r\n 2 \r\n",                 // a cell short
        "KWIRL PROGRESS 2\r\nCaT\r\n\r\n1\r\n 2 \r\n",            // lower case
        "KWIRL PROGRESS 2\r\nC T\r\n\r\n1\r\n 2 \r\n",            // a space
        "KWIRL PROGRESS 2\r\nCATCATCATCATC\r\n\r\n1\r\n 2 \r\n",  // 13 characters
        "KWIRL PROGRESS 2\r\nCAT\r\n\r\n1\r\n 4 \r\n",            // no cell 4
        "KWIRL PROGRESS 2\r\nCAT\n\r\n1\r\n 2 \r\n",              // a lone LF
        "CAT\xFF\xFF\r\n 2 \r\n",                                 // the first format
    };
    for (const char* bytes : bad) EXPECT_FALSE(readRebusProgressBytes(bytes, 3)) << bytes;
    EXPECT_EQ(longestRebusProgressFileOf(3), 16U + 2 + 3 * 14 + 7);
}

// A 21 by 21 grid with rebus squares, typed whole and seen in the solution view.
TEST(Rebus, LargeGridTypedWholeAndShownInTheSolution) {
    IssueContent c = test::patternIssue(21, 21);
    c.rebus.assign(c.squares.size(), "");
    c.rebus[0] = std::string(1, c.squares[0]) + "EART";
    c.rebus[22] = "7";
    c.squares[22] = '*';
    const Issue issue(c);
    TempDir dir;
    std::string keys(test::leaveTitle);
    const IssueTables& t = issue.tables();
    for (int cell = 1; cell <= t.cellCount; ++cell) {
        const std::string answer = issue.answer(cell);
        keys += answer.size() == 1 ? answer : "{ins}" + answer + "{enter}";
        keys += "{right}";
        if (cell == t.cellCount || t.row[static_cast<std::size_t>(cell) + 1] != t.row[static_cast<std::size_t>(cell)])
            keys += "{down}";
    }
    GameRun run(keys + "{esc}Y", dir.path(), issue);
    for (int cell = 1; cell <= t.cellCount; ++cell) EXPECT_EQ(run.game().cellLetters(cell), issue.answer(cell)) << cell;
    GameRun resumed(std::string(test::leaveTitle) + "C", dir.path(), issue);
    for (int cell = 1; cell <= t.cellCount; ++cell)
        EXPECT_EQ(resumed.game().cellLetters(cell), issue.answer(cell)) << cell;
}

}  // namespace
}  // namespace kwirl
