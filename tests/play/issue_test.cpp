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
    EXPECT_EQ(builtInIssue().tables().row[1], 1);
    EXPECT_EQ(builtInIssue().tables().column[1], 3);
    EXPECT_EQ(builtInIssue().tables().solution[1], 'C');
    EXPECT_EQ(builtInIssue().tables().column[125], 11);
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
             c.width = 26;
             c.height = 5;
         },
         "kwirl plays crosswords of up to 25\u00d725 squares; this one is 26\u00d75"},
        {"too tall",
         [](IssueContent& c) {
             c.width = 5;
             c.height = 26;
         },
         "this one is 5\u00d726"},
        {"a star without a rebus", [](IssueContent& c) { c.squares[1] = '*'; }, "other than a letter A to Z"},
        {"a short rebus list", [](IssueContent& c) { c.rebus.assign(24, ""); },
         "the rebus list has 24 squares, not 25"},
        {"a long marks list", [](IssueContent& c) { c.marks.assign(26, 0); }, "the marks list has 26 squares, not 25"},
        {"a rebus on a black square",
         [](IssueContent& c) {
             c.rebus.assign(25, "");
             c.rebus[0] = "AB";
         },
         "a black square has a rebus"},
        {"a rebus its square does not begin",
         [](IssueContent& c) {
             c.rebus.assign(25, "");
             c.rebus[1] = "HEART";  // the square holds C
         },
         "not the rebus's first"},
        {"a sign rebus under a letter",
         [](IssueContent& c) {
             c.rebus.assign(25, "");
             c.rebus[1] = "&";
         },
         "not the rebus's first"},
        {"a lower-case rebus",
         [](IssueContent& c) {
             c.rebus.assign(25, "");
             c.rebus[1] = "Cat";
         },
         "other than capitals, digits and signs"},
        {"a rebus with a space",
         [](IssueContent& c) {
             c.rebus.assign(25, "");
             c.rebus[1] = "C T";
         },
         "other than capitals, digits and signs"},
        {"a rebus of 13 characters",
         [](IssueContent& c) {
             c.rebus.assign(25, "");
             c.rebus[1] = "CABCDEFGHIJKL";
         },
         "a rebus of 13 characters is longer than 12"},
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

TEST(Issue, RebusSquaresHoldTheirWholeAnswer) {
    IssueContent content = test::miniIssue();
    content.rebus.assign(25, "");
    content.rebus[1] = "CAT";    // cell 1
    content.rebus[5] = "HOUSE";  // cell 4
    content.rebus[12] = "1";     // cell 11, a digit
    content.squares[12] = '*';
    content.rebus[23] = "CABCDEFGHIJK";  // 12 characters, the longest
    content.squares[23] = 'C';
    content.rebus[7] = "U";  // one letter: no rebus
    ASSERT_FALSE(issueProblem(content)) << *issueProblem(content);
    const Issue issue(content);
    EXPECT_TRUE(issue.hasRebus());
    struct Case {
        int cell;
        const char* answer;
        bool rebus;
    };
    for (const Case c : {Case{1, "CAT", true}, Case{2, "A", false}, Case{4, "HOUSE", true}, Case{6, "U", false},
                         Case{11, "1", true}, Case{20, "N", false}, Case{21, "CABCDEFGHIJK", true}}) {
        EXPECT_EQ(issue.answer(c.cell), c.answer) << "cell " << c.cell;
        EXPECT_EQ(issue.isRebus(c.cell), c.rebus) << "cell " << c.cell;
    }
    EXPECT_FALSE(Issue(test::miniIssue()).hasRebus());
    // The key tells a rebus issue from the same grid without rebus squares,
    // and leaves the key of an issue without them as it was.
    EXPECT_NE(issueKey(content), issueKey(test::miniIssue()));
    IssueContent empty = test::miniIssue();
    const std::string plainKey = issueKey(empty);
    empty.rebus.assign(25, "");
    EXPECT_NE(issueKey(empty), plainKey);
}

// Grids of every shape: the board they sit on, their numbering and the
// entries through each cell, and the moves. The black squares stand at
// every fourth row and column (0-based row and column 3, 7, 11, ...); the
// figures are counted by hand from that pattern.
// The size check alone, at its edges: 1 to 25 squares each way play.
TEST(Issue, GridSizesFromOneToTwentyFivePlay) {
    struct Case {
        int width, height;
        const char* words;  // nullptr: the size plays
    };
    const Case cases[] = {
        {1, 1, nullptr},
        {1, 25, nullptr},
        {25, 1, nullptr},
        {25, 25, nullptr},
        {0, 5, "kwirl plays crosswords of up to 25\u00d725 squares; this one is 0\u00d75"},
        {5, 0, "kwirl plays crosswords of up to 25\u00d725 squares; this one is 5\u00d70"},
        {-1, 3, "kwirl plays crosswords of up to 25\u00d725 squares; this one is -1\u00d73"},
        {26, 25, "kwirl plays crosswords of up to 25\u00d725 squares; this one is 26\u00d725"},
        {25, 26, "kwirl plays crosswords of up to 25\u00d725 squares; this one is 25\u00d726"},
    };
    for (const Case& c : cases) {
        const auto problem = gridSizeProblem(c.width, c.height);
        if (c.words == nullptr)
            EXPECT_FALSE(problem) << c.width << "x" << c.height << ": " << problem.value_or("");
        else
            EXPECT_EQ(problem.value_or("none"), c.words) << c.width << "x" << c.height;
    }
}

TEST(Issue, GridsOfEveryShapeAreNumberedAndMovedOver) {
    struct Entry {
        int number, row, column, length;  // board row and column of the first cell
    };
    struct Case {
        int width, height;
        int boardColumns, boardRows, top, left;
        bool large;
        int cells, across, down, numbers;
        Entry lastAcross, lastDown;
        int lastCellColumn;  // on the board; the last cell is in the puzzle's last row
    };
    const Case cases[] = {
        {13, 7, 13, 13, 3, 0, false, 88, 9, 16, 24, {24, 10, 1, 13}, {22, 8, 12, 3}, 13},
        {7, 5, 13, 13, 4, 3, false, 34, 6, 7, 12, {12, 9, 4, 7}, {7, 5, 10, 5}, 10},
        {12, 12, 13, 13, 0, 0, false, 135, 18, 18, 35, {35, 12, 9, 3}, {30, 9, 12, 3}, 11},
        {15, 16, 15, 16, 0, 0, true, 228, 28, 24, 51, {51, 16, 13, 3}, {45, 13, 12, 3}, 15},
        {21, 25, 21, 25, 0, 0, true, 495, 49, 46, 94, {94, 25, 1, 21}, {86, 21, 20, 3}, 21},
    };
    for (const Case& c : cases) {
        const std::string shape = std::to_string(c.width) + "x" + std::to_string(c.height);
        std::string squares;
        for (int r = 0; r < c.height; ++r)
            for (int col = 0; col < c.width; ++col) squares += r % 4 == 3 && col % 4 == 3 ? '#' : 'E';
        const IssueTables t = makeIssueTables(c.width, c.height, squares);
        EXPECT_EQ(t.boardColumns, c.boardColumns) << shape;
        EXPECT_EQ(t.boardRows, c.boardRows) << shape;
        EXPECT_EQ(t.top, c.top) << shape;
        EXPECT_EQ(t.left, c.left) << shape;
        EXPECT_EQ(t.large(), c.large) << shape;
        EXPECT_EQ(t.cellCount, c.cells) << shape;
        EXPECT_EQ(t.acrossCount, c.across) << shape;
        EXPECT_EQ(t.downCount, c.down) << shape;
        EXPECT_EQ(t.numberCount, c.numbers) << shape;
        const auto check = [&](const char* what, const ClueTable& numbers, const ClueTable& first,
                               const ClueTable& length, int index, const Entry& e) {
            const auto i = static_cast<std::size_t>(index);
            EXPECT_EQ(numbers[i], e.number) << shape << " " << what;
            EXPECT_EQ(t.row[first[i]], e.row) << shape << " " << what;
            EXPECT_EQ(t.column[first[i]], e.column) << shape << " " << what;
            EXPECT_EQ(length[i], e.length) << shape << " " << what;
            EXPECT_EQ(t.number[first[i]], e.number) << shape << " " << what;
        };
        check("last Across", t.acrossNumbers, t.acrossFirstCell, t.acrossLength, c.across, c.lastAcross);
        check("last Down", t.downNumbers, t.downFirstCell, t.downLength, c.down, c.lastDown);
        // The puzzle's corners are its first and last cells; around it, black.
        EXPECT_EQ(t.cellOf(c.top + 1, c.left + 1), 1) << shape;
        EXPECT_EQ(t.cellOf(c.top + c.height, c.lastCellColumn), c.cells) << shape;
        EXPECT_TRUE(t.isBlack(c.top + 1, c.left)) << shape;  // row or column 0 is off the board: black
        EXPECT_TRUE(t.isBlack(c.top, c.left + 1)) << shape;
        EXPECT_TRUE(t.isBlack(c.top + c.height, c.left + c.width + 1)) << shape;
        EXPECT_TRUE(t.isBlack(c.top + c.height + 1, c.left + c.width)) << shape;
        // Right from the end of the first row wraps to its start; down from
        // the bottom of the first column to its top.
        EXPECT_EQ(t.right[t.cellOf(c.top + 1, c.left + c.width)], 1) << shape;
        EXPECT_EQ(t.down[t.cellOf(c.top + c.height, c.left + 1)], 1) << shape;
        for (int cell = 1; cell <= t.cellCount; ++cell) {
            const auto i = static_cast<std::size_t>(cell);
            EXPECT_EQ(t.up[t.down[i]], cell) << shape;
            EXPECT_EQ(t.left_[t.right[i]], cell) << shape;
            EXPECT_EQ(t.row[t.right[i]], t.row[i]) << shape;
            EXPECT_EQ(t.column[t.down[i]], t.column[i]) << shape;
            EXPECT_EQ(t.squareOf(cell),
                      static_cast<std::size_t>((t.row[i] - c.top - 1) * c.width + t.column[i] - c.left - 1))
                << shape;
        }
        // Each entry's cells know their entry; no cell lies in two of one direction.
        int acrossCells = 0;
        for (int index = 1; index <= t.acrossCount; ++index)
            for (int k = 0; k < t.acrossLength[static_cast<std::size_t>(index)]; ++k, ++acrossCells)
                EXPECT_EQ(
                    t.acrossEntry[t.acrossFirstCell[static_cast<std::size_t>(index)] + static_cast<std::size_t>(k)],
                    index)
                    << shape;
        int inAcross = 0;
        for (int cell = 1; cell <= t.cellCount; ++cell) inAcross += t.acrossEntry[static_cast<std::size_t>(cell)] != 0;
        EXPECT_EQ(inAcross, acrossCells) << shape;
    }
}

TEST(Issue, BarsEndEntriesAndNumbersButNotMoves) {
    // A 4 by 3 grid, all white, a bar right of the second square and one
    // under the fourth:
    //   1 2 | 3 .        Across: 1 and 3 (2 each), 4 and 6 (4 each)
    //   4 . .   5        Down: 1, 2 and 3 (3 each), 5 (2, under the bar);
    //   6 . .   .        the fourth square above the bar is in no Down entry
    IssueContent c;
    c.width = 4;
    c.height = 3;
    c.squares =
        "ABCD"
        "EFGH"
        "IJKL";
    c.marks.assign(12, 0);
    c.marks[1] = barRight;
    c.marks[3] = barBelow;
    c.marks[6] = markCircle | markShade;
    const IssueTables t = makeIssueTables(c.width, c.height, c.squares, c.marks);
    EXPECT_EQ(t.acrossCount, 4);
    EXPECT_EQ(t.downCount, 4);
    const int across[] = {1, 3, 4, 6};
    const int acrossLength[] = {2, 2, 4, 4};
    const int down[] = {1, 2, 3, 5};
    const int downLength[] = {3, 3, 3, 2};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(t.acrossNumbers[i + 1], across[i]) << i;
        EXPECT_EQ(t.acrossLength[i + 1], acrossLength[i]) << i;
        EXPECT_EQ(t.downNumbers[i + 1], down[i]) << i;
        EXPECT_EQ(t.downLength[i + 1], downLength[i]) << i;
    }
    // Down 5 begins under the bar, in row 2 column 4 of the board's puzzle.
    EXPECT_EQ(t.row[t.downFirstCell[4]] - t.top, 2);
    EXPECT_EQ(t.column[t.downFirstCell[4]] - t.left, 4);
    EXPECT_EQ(t.downEntry[4], 0);  // the square above the bar is in no Down entry
    // Moves go on over the bars.
    EXPECT_EQ(t.right[2], 3);
    EXPECT_EQ(t.down[4], 8);
    // The marks follow their cells.
    EXPECT_EQ(t.marks[2], barRight);
    EXPECT_EQ(t.marks[7], markCircle | markShade);
    EXPECT_EQ(t.marks[8], 0);
}

TEST(Issue, BuiltInTablesAreTheGridsOwn) {
    const IssueTables& t = builtInIssue().tables();
    for (int cell = 1; cell <= cellCount; ++cell) {
        const auto i = static_cast<std::size_t>(cell);
        EXPECT_EQ(t.row[i], cellRow(cell)) << cell;
        EXPECT_EQ(t.column[i], cellColumn(cell)) << cell;
        EXPECT_EQ(t.up[i], moveTables.up[i]) << cell;
        EXPECT_EQ(t.down[i], moveTables.down[i]) << cell;
        EXPECT_EQ(t.right[i], moveTables.right[i]) << cell;
        EXPECT_EQ(t.left_[i], moveTables.left[i]) << cell;
    }
    for (int index = 1; index <= clueCount; ++index) {
        EXPECT_EQ(t.acrossNumbers[static_cast<std::size_t>(index)], acrossNumbers(index)) << index;
        EXPECT_EQ(t.downNumbers[static_cast<std::size_t>(index)], downNumbers(index)) << index;
    }
    EXPECT_EQ(t.cellCount, cellCount);
    EXPECT_EQ(t.acrossCount, clueCount);
    EXPECT_EQ(t.downCount, clueCount);
    EXPECT_EQ(t.numberCount, 50);
    EXPECT_FALSE(t.large());
    EXPECT_TRUE(hasBuiltInPattern(t));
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
