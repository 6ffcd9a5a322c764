// Crosswords other than issue 6, played through the whole game: a 5 by 5,
// an 11 by 11 and a 13 by 13 with unchecked squares, built in code.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "play/builtin_issue.hpp"
#include "play/issue.hpp"
#include "play/side_panel.hpp"
#include "render/code_page.hpp"
#include "save/progress_name.hpp"
#include "support/sample_issues.hpp"
#include "support/test_support.hpp"

namespace kwirl {
namespace {

using test::GameRun;
using test::TempDir;
using test::textAt;

struct Sample {
    const char* name;
    IssueContent content;
};

std::vector<Sample> samples() {
    return {{"5x5", test::miniIssue()}, {"11x11", test::elevenIssue()}, {"13x13", test::quickIssue()}};
}

// The square at puzzle row r, column c of `content`, '#' outside the puzzle.
char squareOf(const IssueContent& content, int r, int c) {
    if (r < 1 || c < 1 || r > content.height || c > content.width) return '#';
    return content.squares[static_cast<std::size_t>((r - 1) * content.width + c - 1)];
}

// A pixel inside board square (row, column), right of its letter and number
// and above its cursor bar.
std::uint8_t squarePixel(const GameRun& run, int row, int column) {
    return run.pixel(34 + 24 * (column - 1), playAreaPixelRow(27 + 24 * (row - 1)));
}

// Black pixels in the top-left corner of a board square, where its number stands.
int numberPixels(const GameRun& run, int row, int column) {
    int count = 0;
    for (int x = 13 + 24 * (column - 1); x <= 22 + 24 * (column - 1); ++x)
        for (int y = playAreaPixelRow(17 + 24 * (row - 1)); y <= playAreaPixelRow(27 + 24 * (row - 1)); ++y)
            count += run.pixel(x, y) == 0 ? 1 : 0;
    return count;
}

TEST(OtherIssue, BoardShowsThePatternInTheMiddleWithItsNumbers) {
    for (const Sample& sample : samples()) {
        TempDir dir;
        const Issue issue(sample.content);
        GameRun run(test::leaveTitle, dir.path(), issue);
        const int top = (13 - sample.content.height) / 2;
        const int left = (13 - sample.content.width) / 2;
        for (int row = 1; row <= 13; ++row)
            for (int column = 1; column <= 13; ++column) {
                const bool black = squareOf(sample.content, row - top, column - left) == '#';
                EXPECT_EQ(squarePixel(run, row, column), black ? 0 : 7)
                    << sample.name << " square " << row << "," << column;
                if (black) continue;
                const int cell = issue.tables().cellOf(row, column);
                EXPECT_EQ(numberPixels(run, row, column) > 0,
                          issue.tables().number[static_cast<std::size_t>(cell)] != 0)
                    << sample.name << " number in " << row << "," << column;
            }
        // The game starts on cell 1, the puzzle's first white square.
        EXPECT_EQ(run.game().currentCell, 1) << sample.name;
        EXPECT_EQ(run.game().cursorX, 21 + 24 * (issue.tables().column[1] - 1)) << sample.name;
    }
}

TEST(OtherIssue, MovesWrapWithinThePuzzle) {
    // The 5x5 "#CAT#": cell 1 is board row 5, column 6.
    struct Case {
        const char* keys;
        int row, column;
    };
    const Case cases[] = {
        {"{right}{right}{right}", 5, 6},  // the three white squares of the first row, round
        {"{left}", 5, 8},
        {"{up}", 9, 6},  // column 2 wraps to the puzzle's last row
        {"{down}{down}{down}{down}{down}", 5, 6},
        {"{down}{left}{left}", 6, 9},  // row 2 "HOUSE" wraps to its last square
    };
    const Issue mini(test::miniIssue());
    for (const Case& c : cases) {
        TempDir dir;
        GameRun run(std::string(test::leaveTitle) + c.keys, dir.path(), mini);
        const int cell = run.game().currentCell;
        EXPECT_EQ(mini.tables().row[static_cast<std::size_t>(cell)], c.row) << c.keys;
        EXPECT_EQ(mini.tables().column[static_cast<std::size_t>(cell)], c.column) << c.keys;
        // The bar stands under the cell on the board.
        EXPECT_EQ(run.pixel(run.game().cursorX + 6, playAreaPixelRow(run.game().cursorY)), 4) << c.keys;
    }
}

TEST(OtherIssue, ClueKeysStepThroughTheIssuesClues) {
    const Issue mini(test::miniIssue());
    struct Case {
        const char* keys;
        int row;
        const char* number;
        const char* text;
        int colour;
    };
    // Across numbers 1 4 6 7 8, Down 1 2 3 4 5.
    const Case cases[] = {
        {"-", 24, " 8", "Across 8", 14}, {"+++++", 24, " 1", "Across 1", 14}, {"++", 24, " 6", "Across 6", 14},
        {"[-", 28, " 5", "Down 5", 14},  {"]+[++", 28, " 2", "Down 2", 8},    {"]+[++", 24, " 6", "Across 6", 14},
    };
    for (const Case& c : cases) {
        TempDir dir;
        GameRun run(std::string(test::leaveTitle) + c.keys, dir.path(), mini);
        EXPECT_TRUE(textAt(run.screen(), c.row, 4, c.number, c.colour)) << c.keys;
        EXPECT_TRUE(textAt(run.screen(), c.row, 8, c.text, c.colour)) << c.keys;
    }
}

TEST(OtherIssue, SolutionViewShowsTheIssuesSolution) {
    TempDir dir;
    const Issue mini(test::miniIssue());
    GameRun run(std::string(test::leaveTitle) + "\\", dir.path(), mini);
    ASSERT_TRUE(run.game().solutionRows.has_value());
    const auto& rows = *run.game().solutionRows;
    EXPECT_EQ(rows(1), " 0000000000000000000000000 ");
    EXPECT_EQ(rows(4), " 0 0 0 0 0 0 0 0 0 0 0 0 0 ");
    EXPECT_EQ(rows(5), " 0 0 0 0 0 C A T 0 0 0 0 0 ");
    EXPECT_EQ(rows(6), " 0 0 0 0 H O U S E 0 0 0 0 ");
    EXPECT_EQ(rows(9), " 0 0 0 0 0 S N S 0 0 0 0 0 ");
    EXPECT_EQ(rows(13), " 0000000000000000000000000 ");
    // Letters show in yellow on the ruled grid; a black square's place is grey.
    auto yellowIn = [&](int row, int column) {
        int count = 0;
        for (int x = (51 + 2 * column - 1) * 8; x < (51 + 2 * column) * 8; ++x)
            for (int y = (5 + row - 1) * 16; y < (5 + row) * 16; ++y) count += run.pixel(x, y) == 14 ? 1 : 0;
        return count;
    };
    EXPECT_GT(yellowIn(5, 6), 10);
    EXPECT_GT(yellowIn(6, 5), 10);
    EXPECT_EQ(yellowIn(5, 5), 0);
    for (const auto& [row, column] : {std::pair{5, 5}, std::pair{1, 1}, std::pair{13, 13}, std::pair{9, 9}}) {
        const int x0 = (51 + 2 * column - 1) * 8;
        const int y0 = (5 + row - 1) * 16;
        for (int x = x0; x < x0 + 8; ++x)
            for (int y = y0 + 2; y < y0 + 14; ++y) EXPECT_EQ(run.pixel(x, y), 7) << row << "," << column;
    }
}

TEST(OtherIssue, LongClueIsShownWholeInTheSidePanelWhileActive) {
    const Issue eleven(test::elevenIssue());
    const std::string clue = eleven.content().acrossClues[0];
    const auto panel = panelClueLines("1 Across", clue);
    const std::string ad = "        ATTENTION         ";
    struct Case {
        const char* keys;
        bool whole;
    };
    const Case cases[] = {
        {"", true},                      // Across 1 active from the start
        {"+", false},                    // Across 2 fits its line: the advertisement is back
        {"+-", true},                    // and Across 1 again
        {"[", false},                    // Down 1 active, Across 1 grey on its line
        {"[]", true},    {"\\ ", true},  // after the solution view, the side panel is drawn with the clue
        {"+\\ ", false},
    };
    for (const Case& c : cases) {
        TempDir dir;
        GameRun run(std::string(test::leaveTitle) + c.keys, dir.path(), eleven);
        for (int i = 0; c.whole && i < 14; ++i)
            EXPECT_TRUE(textAt(run.screen(), 7 + i, 49, panel[static_cast<std::size_t>(i)], 14))
                << c.keys << " row " << 7 + i;
        EXPECT_EQ(textAt(run.screen(), 8, 49, ad, 14), !c.whole) << c.keys;
    }
    // The clue line shows its start and a chevron.
    TempDir dir;
    GameRun run(test::leaveTitle, dir.path(), eleven);
    EXPECT_TRUE(textAt(run.screen(), 24, 8, clue.substr(0, 31) + "\xAF", 14));
    // Every word of the clue is on the panel.
    std::string shown;
    for (const auto& line : panel) shown += line;
    for (const char* word : {"A", "clue", "thirty-two", "characters", "whole"})
        EXPECT_NE(shown.find(word), std::string::npos) << word;
    EXPECT_NE(panel[1].find("1 Across"), std::string::npos);
}

TEST(OtherIssue, WrapBreaksAtSpacesAndSplitsLongWords) {
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"one two three", {"one two", "three"}},
        {"exactly ten", {"exactly", "ten"}},
        {"abcdefghij klm", {"abcdefghij", "klm"}},  // a word that fills the line exactly
        {"abcdefghijklmno", {"abcdefghij", "klmno"}},
        {"  spaced   out  ", {"spaced out"}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(wrapText(c.text, 10), c.lines) << c.text;
}

TEST(OtherIssue, TextsOutsideAsciiUseTheCodePageGlyphs) {
    struct Case {
        const char* utf8;
        const char* shown;
    };
    const Case cases[] = {
        {"Caf\u00e9", "Caf\x82"},
        {"gr\u00fc\u00dfe",
         "gr\x81\xE1"
         "e"},
        {"Se\u00f1or \u00d1", "Se\xA4or \xA5"},
        {"\u201cbitte\u201d \u2018so\u2019", "\"bitte\" 'so'"},
        {"a \u2014 b \u2013 c", "a - b - c"},
        {"\u00a9 1995", "(C) 1995"},
        {"\u20ac5, \u65e5\u672c", "?5, ??"},
        {"tab\there", "tab?here"},
        {"bad \xC3 byte \xFF", "bad ? byte ?"},
        {"overlong \xC0\xAF", "overlong ??"},
        {"plain ASCII!", "plain ASCII!"},
    };
    for (const Case& c : cases) EXPECT_EQ(codePage437(c.utf8), c.shown) << c.utf8;
    // On the clue line.
    TempDir dir;
    const Issue eleven(test::elevenIssue());
    GameRun run(std::string(test::leaveTitle) + "+", dir.path(), eleven);
    EXPECT_TRUE(textAt(run.screen(), 24, 8,
                       "Caf\x82 cr\x8Ame, \"bitte\" - gr\x81\xE1"
                       "e",
                       14));
}

TEST(OtherIssue, TitleScreenAndHeaderShowTheIssuesTexts) {
    TempDir dir;
    IssueContent content = test::miniIssue();
    GameRun title("", dir.path(), Issue(content));
    EXPECT_TRUE(textAt(title.screen(), 3, 5, "Mini", 15));
    EXPECT_TRUE(textAt(title.screen(), 3, 60, "      May 1, 2026", 15));
    EXPECT_TRUE(textAt(title.screen(), 14, 41, "Tiny Test", 15));
    EXPECT_TRUE(textAt(title.screen(), 15, 39, "By A. Tester", 15));
    EXPECT_FALSE(textAt(title.screen(), 18, 37, "You may copy and", 15));

    GameRun play(test::leaveTitle, dir.path(), Issue(content));
    EXPECT_TRUE(textAt(play.screen(), 3, 42, " Mini            May 1, 2026 ", 2));

    // Long texts are cut to their places at a word's end; an empty title is the publication's.
    content.label = std::string(60, 'L');
    content.date = "Thursday, the twenty-fourth of December";
    content.title.clear();
    content.notice = "Copyright 2026 by a setter whose name goes on and on";
    GameRun longTitle("", dir.path(), Issue(content));
    EXPECT_TRUE(textAt(longTitle.screen(), 3, 5, std::string(40, 'L') + " ", 15));
    EXPECT_TRUE(textAt(longTitle.screen(), 3, 47, content.date.substr(0, 30), 15));
    EXPECT_TRUE(textAt(longTitle.screen(), 14, 36, "VELTROSIA Crossword", 15));
    EXPECT_TRUE(textAt(longTitle.screen(), 15, 28, " Copyright 2026 by a setter whose ", 15));
    GameRun longPlay(test::leaveTitle, dir.path(), Issue(content));
    EXPECT_TRUE(textAt(longPlay.screen(), 3, 42, " " + std::string(13, 'L') + " Thursday, the ", 2));
}

TEST(OtherIssue, BannerStaysBetweenTheBoardAndTheSidePanel) {
    for (const Sample& sample : samples()) {
        TempDir dir;
        IssueContent content = sample.content;
        content.notice = "Copyright 2026 by a setter whose name goes on and on and on";
        GameRun run(test::leaveTitle, dir.path(), Issue(content));
        int red = 0;
        for (int y = 59; y < 22 * 16; ++y)  // down to the clue panel
            for (int x = 325; x <= 351; ++x) {
                const auto colour = run.pixel(x, y);
                const bool inside = x >= 326 && x <= 340 && y >= 119 && y <= 347;
                if (colour == 4) ++red;
                if (!inside) {
                    EXPECT_EQ(colour, 7) << sample.name << " " << x << "," << y;
                }
            }
        EXPECT_GT(red, 200) << sample.name;
    }
}

TEST(OtherIssue, ProgressIsKeptPerIssue) {
    TempDir dir;
    const Issue mini(test::miniIssue());
    const Issue quick(test::quickIssue());
    const std::filesystem::path miniFile = dir / progressFileNameOf(mini);
    const std::filesystem::path quickFile = dir / progressFileNameOf(quick);
    EXPECT_EQ(progressFileNameOf(builtInIssue()), "kwirl6.sav");
    EXPECT_EQ(progressFileNameOf(mini), "kwirl-" + issueKey(mini.content()) + ".sav");
    EXPECT_NE(miniFile, quickFile);

    GameRun saved(std::string(test::leaveTitle) + "CA{right}{esc}Y", dir.path(), mini);
    ASSERT_TRUE(saved.result.ended);
    // 21 cell bytes ("A" typed over "C" in cell 1), the line end, " 2 " and the
    // line end; issue 6's file is not made.
    EXPECT_EQ(test::readFile(miniFile), "A" + std::string(20, '\xFF') + "\r\n 2 \r\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "kwirl6.sav"));

    GameRun resumed(std::string(test::leaveTitle) + "C", dir.path(), mini);
    EXPECT_EQ(resumed.game().resumed, 1);
    EXPECT_EQ(resumed.game().cellLetters(1), "A");
    EXPECT_EQ(resumed.game().cellLetters(2), "");
    EXPECT_EQ(resumed.game().currentCell, 2);

    // Issue 6 in the same folder finds no game of its own.
    GameRun six(test::leaveTitle, dir.path());
    EXPECT_EQ(six.game().hasSavedLetters, 0);

    // Another issue's file under this issue's name counts as no saved game.
    std::filesystem::copy_file(miniFile, quickFile);
    GameRun other(test::leaveTitle, dir.path(), quick);
    EXPECT_EQ(other.game().hasSavedLetters, 0);
    EXPECT_EQ(other.game().resumed, 0);
    std::filesystem::remove(quickFile);
    GameRun sixSaved(std::string(test::leaveTitle) + "Q{esc}Y", dir.path());
    ASSERT_TRUE(std::filesystem::exists(dir / "kwirl6.sav"));
    std::filesystem::copy_file(dir / "kwirl6.sav", quickFile);
    GameRun sixInQuick(test::leaveTitle, dir.path(), quick);
    EXPECT_EQ(sixInQuick.game().hasSavedLetters, 0);
    std::filesystem::remove(miniFile);
    std::filesystem::copy_file(dir / "kwirl6.sav", miniFile);
    GameRun sixInMini(test::leaveTitle, dir.path(), mini);
    EXPECT_EQ(sixInMini.game().hasSavedLetters, 0);
}

}  // namespace
}  // namespace kwirl
