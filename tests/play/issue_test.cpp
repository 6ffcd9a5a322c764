// The issue as a value: checks of what a maker fills, the tables computed
// from the pattern, and the built-in issue 6.
#include <gtest/gtest.h>

#include <stdexcept>

#include "play/builtin_issue.hpp"
#include "play/issue.hpp"
#include "support/sample_issues.hpp"

namespace kwirl {
namespace {

TEST(Issue, BuiltInIsIssueSixWithItsCompileTimeTables) {
    const Issue& six = builtInIssue();
    EXPECT_TRUE(six.builtIn());
    EXPECT_EQ(six.tables().cellCount, 125);
    EXPECT_EQ(six.tables().acrossCount, 29);
    EXPECT_EQ(six.tables().downCount, 29);
    EXPECT_EQ(six.tables().numberCount, 50);
    EXPECT_EQ(six.content().label, "VOL I - 6");
    EXPECT_EQ(six.content().acrossClues.front(), "Farmer's harvest");
    // Cell 1 is row 1 column 3, its solution letter C; cell 125 row 13 column 11.
    EXPECT_EQ(builtInTables.row[1], 1);
    EXPECT_EQ(builtInTables.column[1], 3);
    EXPECT_EQ(builtInTables.solution[1], 'C');
    EXPECT_EQ(builtInTables.column[125], 11);
    // A content equal to the built-in one is another issue all the same.
    const Issue copy(six.content());
    EXPECT_FALSE(copy.builtIn());
    EXPECT_EQ(issueKey(copy.content()), issueKey(six.content()));
}

TEST(Issue, SmallerGridSitsInTheMiddleOfTheBoard) {
    const Issue mini(test::miniIssue());
    const IssueTables& t = mini.tables();
    EXPECT_EQ(t.top, 4);
    EXPECT_EQ(t.left, 4);
    EXPECT_EQ(t.cellCount, 21);
    // Cell 1 is puzzle row 1 column 2: board row 5, column 6.
    EXPECT_EQ(t.row[1], 5);
    EXPECT_EQ(t.column[1], 6);
    EXPECT_TRUE(t.isBlack(5, 5));  // the puzzle's black corner
    EXPECT_TRUE(t.isBlack(1, 1));  // around the puzzle
    EXPECT_TRUE(t.isBlack(7, 4));
    EXPECT_FALSE(t.isBlack(7, 5));
    // Numbers: 1 C(at), 2 A, 3 T, 4 H(ouse), 5 E, 6 A(rise), 7 T(ears), 8 S(ns).
    EXPECT_EQ(t.numberCount, 8);
    EXPECT_EQ(t.acrossNumbers[5], 8);
    EXPECT_EQ(t.downNumbers[5], 5);
    EXPECT_EQ(t.acrossCount, 5);
    EXPECT_EQ(t.downCount, 5);
    EXPECT_EQ(t.acrossNumbers[2], 4);
    EXPECT_EQ(t.downNumbers[4], 4);
    EXPECT_EQ(t.downLength[4], 3);  // H A T
}

TEST(Issue, MovesWrapWithinThePuzzle) {
    const Issue mini(test::miniIssue());
    const IssueTables& t = mini.tables();
    // Row 1 holds cells 1-3: right from 3 wraps to 1, left from 1 to 3.
    EXPECT_EQ(t.right[3], 1);
    EXPECT_EQ(t.left_[1], 3);
    // Column 1 of the puzzle holds cells 4, 9, 14: up from 4 wraps to 14, down from 14 to 4.
    EXPECT_EQ(t.up[4], 14);
    EXPECT_EQ(t.down[14], 4);
    // Every move stays on a white cell of the puzzle, and up undoes down.
    for (int cell = 1; cell <= t.cellCount; ++cell) {
        const auto i = static_cast<std::size_t>(cell);
        EXPECT_EQ(t.up[t.down[i]], cell);
        EXPECT_EQ(t.left_[t.right[i]], cell);
        EXPECT_EQ(t.row[t.right[i]], t.row[i]);
        EXPECT_EQ(t.column[t.down[i]], t.column[i]);
    }
}

TEST(Issue, QuickGridKeepsItsUncheckedSquares) {
    const Issue quick(test::quickIssue());
    const IssueTables& t = quick.tables();
    EXPECT_EQ(t.cellCount, 169 - 36);
    EXPECT_EQ(t.acrossCount, 7);  // the odd rows only: even rows are single squares
    EXPECT_EQ(t.downCount, 7);
    // Row 2's white squares belong to no Across entry; moving right along it skips the blocks.
    const int second = t.cellOf(2, 1);
    EXPECT_EQ(t.cellOf(2, 3), t.right[static_cast<std::size_t>(second)]);
    EXPECT_EQ(t.number[static_cast<std::size_t>(second)], 0);
}

TEST(Issue, ProblemsAreNamed) {
    struct Case {
        const char* what;
        void (*spoil)(IssueContent&);
        const char* words;
    };
    const Case cases[] = {
        {"too wide",
         [](IssueContent& c) {
             c.width = 15;
             c.height = 15;
         },
         "kwirl plays crosswords of up to 13\u00d713 squares; this one is 15\u00d715"},
        {"no squares", [](IssueContent& c) { c.width = 0; }, "this one is 0\u00d75"},
        {"short squares", [](IssueContent& c) { c.squares.pop_back(); }, "the grid has 24 squares, not 25"},
        {"lower case", [](IssueContent& c) { c.squares[1] = 'c'; }, "other than a letter A to Z"},
        {"digit", [](IssueContent& c) { c.squares[1] = '1'; }, "other than a letter A to Z"},
        {"an Across clue missing", [](IssueContent& c) { c.acrossClues.pop_back(); },
         "the grid has 5 Across entries but 4 Across clues"},
        {"a Down clue too many", [](IssueContent& c) { c.downClues.emplace_back("extra"); },
         "the grid has 5 Down entries but 6 Down clues"},
        {"all black", [](IssueContent& c) { c.squares = std::string(25, '#'); }, "no Across or no Down entry"},
    };
    for (const Case& c : cases) {
        IssueContent content = test::miniIssue();
        EXPECT_FALSE(issueProblem(content)) << c.what;
        c.spoil(content);
        const auto problem = issueProblem(content);
        ASSERT_TRUE(problem) << c.what;
        EXPECT_NE(problem->find(c.words), std::string::npos) << c.what << ": " << *problem;
        EXPECT_THROW(Issue{content}, std::invalid_argument) << c.what;
    }
}

TEST(Issue, KeyFollowsTheContentOnly) {
    const IssueContent mini = test::miniIssue();
    EXPECT_EQ(issueKey(mini), issueKey(test::miniIssue()));
    EXPECT_EQ(issueKey(mini).size(), 32U);
    EXPECT_NE(issueKey(test::elevenIssue()), issueKey(mini));
    // Every field counts, the published marks, rebus squares and a missing solution among them.
    struct Change {
        const char* what;
        void (*change)(IssueContent&);
    };
    const Change changes[] = {
        {"a clue", [](IssueContent& c) { c.acrossClues[0] += "!"; }},
        {"a square", [](IssueContent& c) { c.squares[1] = 'B'; }},
        {"a clue moved to the next",
         [](IssueContent& c) { c.acrossClues[0] += c.acrossClues[1], c.acrossClues[1] = ""; }},
        {"the label", [](IssueContent& c) { c.label += "."; }},
        {"the date", [](IssueContent& c) { c.date += "."; }},
        {"the title", [](IssueContent& c) { c.title += "."; }},
        {"the notice", [](IssueContent& c) { c.notice += "."; }},
        {"a circle", [](IssueContent& c) { c.marks.assign(25, 0), c.marks[1] = 1; }},
        {"no marks written out", [](IssueContent& c) { c.marks.assign(25, 0); }},
        {"a rebus square", [](IssueContent& c) { c.rebus.assign(25, ""), c.rebus[1] = "CAT"; }},
        {"no solution", [](IssueContent& c) { c.hasSolution = false; }},
    };
    for (const Change& c : changes) {
        IssueContent other = mini;
        c.change(other);
        EXPECT_NE(issueKey(other), issueKey(mini)) << c.what;
    }
}

TEST(Issue, KeyIsWrittenOutForAFixedCrossword) {
    // 128 bits of the SHA-256 of the mini crossword's fields: a change of
    // what the key covers or of how it is hashed renames every player's
    // progress file, and must come with a takeover of the old names.
    EXPECT_EQ(issueKey(test::miniIssue()), "1bca3a1ce3662c86993f36bfa5b03f20");
    // The earlier program's name of the same crossword, which the takeover looks for.
    EXPECT_EQ(formerIssueKey(test::miniIssue()), "8a5e9e9757af12f6");
}

}  // namespace
}  // namespace kwirl
