// The solver's aids: the switch, typing that moves on, Backspace, Tab, the
// clue and the active word following the cursor, check, reveal, pencil, the
// clock, the solved notice and their file beside the progress file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "play/aids.hpp"
#include "play/puzzle.hpp"
#include "save/aids_file.hpp"
#include "support/sample_issues.hpp"
#include "support/test_support.hpp"

namespace kwirl {
namespace {

using test::GameRun;
using test::snapshot;
using test::textAt;

// Issue 6's Across answers in clue order, and the two squares no Across entry has (cells 45 and 81, Down 17).
const std::vector<std::string> acrossAnswers = {
    "CROP", "FLAG",  "CRANE", "LINES",  "CHANCE",  "EATING", "HID",   "ELDER", "SEA", "ILL",
    "HAM",  "PLEA",  "EGO",   "SAKE",   "GRANDMA", "FADE",   "RID",   "PALE",  "ALE", "RED",
    "SIP",  "RHYME", "RAG",   "TATTOO", "ACTIVE",  "SHELL",  "SHAVE", "SALE",  "HOPE"};

std::string allAcross() {
    std::string keys;
    for (const std::string& answer : acrossAnswers) keys += answer;
    return keys;
}

// The colour of a cell's square away from its letter, its number and the cursor: its upper right corner.
int squareColour(GameRun& run, int cell) {
    const IssueTables& t = run.game().tables();
    const int x = cursorXOfColumn(t.column[static_cast<std::size_t>(cell)]) + 12;
    const int units = cursorYOfRow[t.row[static_cast<std::size_t>(cell)]] - 17;
    return run.pixel(x, playAreaPixelRow(units));
}

// How many pixels of a square not under the cursor are red: the wrong letter's slash.
int redPixels(GameRun& run, int cell) {
    const IssueTables& t = run.game().tables();
    const int x0 = cursorXOfColumn(t.column[static_cast<std::size_t>(cell)]);
    const int y0 = cursorYOfRow[t.row[static_cast<std::size_t>(cell)]];
    int red = 0;
    for (int y = playAreaPixelRow(y0 - 19); y <= playAreaPixelRow(y0 + 3); ++y)
        for (int x = x0 - 9; x <= x0 + 13; ++x) red += run.pixel(x, y) == 4 ? 1 : 0;
    return red;
}

std::vector<std::string> states(GameRun& run, int first, int last) {
    std::vector<std::string> out;
    for (int cell = first; cell <= last; ++cell)
        out.push_back(cellStateName(run.game().cellLetters(cell).empty(),
                                    run.game().cellMarks.at(static_cast<std::size_t>(cell))));
    return out;
}

TEST(AidsSwitchTest, OffByDefaultAndTheSwitchTwiceGivesThe1995ScreenBack) {
    GameRun plain(" ");
    GameRun twice(" {F3}{F3}");
    EXPECT_EQ(plain.game().aidsOn, 0);
    EXPECT_EQ(twice.game().aidsOn, 0);
    EXPECT_EQ(snapshot(twice.screen()), snapshot(plain.screen()));
    // Off, the aids' keys are the ignored keys they always were.
    GameRun ignored(" {Tab}{Shift+Tab}{Backspace}{F4}{F6}{F7}{F8}{Shift+F6}{Shift+F7}{Shift+F8}");
    EXPECT_EQ(snapshot(ignored.screen()), snapshot(plain.screen()));
    EXPECT_EQ(ignored.game().cellMarks.size(), 0U);
}

TEST(AidsSwitchTest, OnTheKeyHelpTheClockAndTheActiveWordShow) {
    GameRun on(" {F3}");
    EXPECT_EQ(on.game().aidsOn, 1);
    EXPECT_TRUE(textAt(on.screen(), 26, 46, "F6 F7 F8", 14));
    EXPECT_TRUE(textAt(on.screen(), 26, 54, " Check Square/Word/Grid", 7));
    EXPECT_TRUE(textAt(on.screen(), 2, 72, "  Time  ", 2));
    EXPECT_TRUE(textAt(on.screen(), 3, 72, " 0:00:00", 2));
    EXPECT_TRUE(textAt(on.screen(), 20, 49, "         Aids On          ", 14));
    // Across 1 (cells 1 to 4) in the active word's yellow, Across 5 grey.
    for (int cell = 1; cell <= 4; ++cell) EXPECT_EQ(squareColour(on, cell), 14) << cell;
    EXPECT_EQ(squareColour(on, 5), 7);
    GameRun off(" {F3}{F3}");
    EXPECT_EQ(squareColour(off, 1), 7);
}

TEST(AidsSwitchTest, OffTheMarksAreKeptButDrawnAsIn1995) {
    // Every square revealed (magenta, 5), then the aids off: every letter blue, none magenta.
    GameRun off(" {F3}{Shift+F8}{F3}");
    EXPECT_TRUE(test::pixelsOf(off.screen(), 5).empty());
    EXPECT_FALSE(test::pixelsOf(off.screen(), 1).empty());
    EXPECT_EQ(off.game().cellMarks.at(125), aidMark::revealed | aidMark::helped);
    GameRun again(" {F3}{Shift+F8}{F3}{F3}");
    EXPECT_FALSE(test::pixelsOf(again.screen(), 5).empty());
    EXPECT_EQ(squareColour(again, 125), 7);  // the cursor's word is 1 Across
}

struct MoveCase {
    const char* keys;
    int cell;
    bool across;
    int index;  // of the active direction
};

TEST(AidsTypingTest, TheCursorMovesAsSolversExpect) {
    const MoveCase cases[] = {
        {"a", 2, true, 1},                                    // on to the next square
        {"abcd", 5, true, 2},                                 // from the word's last square to the next clue
        {"{Right}{Right}{Right}x", 5, true, 2},               // the last square, the word's others empty
        {"{Right}{Right}c{Left}{Left}{Left}ab", 4, true, 1},  // over a filled square to the next empty one
        {"abcd{Shift+Tab}x", 2, true, 1},                     // a full word: the next square
        {"]a", 10, false, 1},                                 // Down 1: cells 1, 10, 21
        {"{Tab}", 5, true, 2},
        {"{Shift+Tab}", 104, false, 29},  // from Across 1 back to the last Down clue, 46 Down
        {"{Shift+Tab}{Tab}", 1, true, 1},
        {"-{Tab}", 1, false, 1},  // from 50 Across on to 1 Down
        {"+", 5, true, 2},
        {"-", 122, true, 29},
        {"ab{Backspace}", 2, true, 1},        // on an empty square: back, and that square emptied
        {"ab{Left}{Backspace}", 1, true, 1},  // on a letter: emptied, and back
        {"{Backspace}", 124, false, 29},      // from Across 1's first square to 46 Down's last
        {"{Down}", 10, true, 3},              // the clue follows the square: 9 Across
        {"{click:69,115}", 21, true, 5},
        {"{click:69,115}{click:69,115}", 21, false, 1},  // a click on the cursor's square turns to Down
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.keys);
        GameRun run(std::string(" {F3}") + c.keys);
        ASSERT_FALSE(run.result.ended);
        EXPECT_EQ(run.game().currentCell, c.cell);
        EXPECT_EQ(run.game().acrossActive, c.across ? 1 : 0);
        EXPECT_EQ(c.across ? run.game().acrossIndex : run.game().downIndex, c.index);
    }
}

TEST(AidsTypingTest, BackspaceEmptiesAndLeavesOtherSquares) {
    GameRun run(" {F3}abc{Backspace}{Backspace}");
    EXPECT_EQ(run.game().cellLetters(1), "A");
    EXPECT_EQ(run.game().cellLetters(2), "");
    EXPECT_EQ(run.game().cellLetters(3), "");
    EXPECT_EQ(run.game().currentCell, 2);
}

TEST(AidsTypingTest, TheCluePanelShowsTheCursorsWordsInBothDirections) {
    // Cell 14 is in 10 Across (index 4) and 5 Down (index 5).
    GameRun run(" {F3}{Tab}{Tab}{Tab}");
    EXPECT_EQ(run.game().currentCell, 14);
    EXPECT_EQ(run.game().acrossIndex, 4);
    EXPECT_EQ(run.game().downIndex, 5);
    EXPECT_TRUE(textAt(run.screen(), 24, 4, "10", 14));
    EXPECT_TRUE(textAt(run.screen(), 28, 4, " 5", 8));
}

TEST(AidsTypingTest, TheAcrossAnswersInClueOrderSolveTheGrid) {
    GameRun run(" {F3}" + allAcross());
    // After the last Across the cursor goes to the first empty square of a Down clue, 17 Down's cell 45.
    EXPECT_EQ(run.game().currentCell, 45);
    EXPECT_EQ(run.game().downActive, 1);
    EXPECT_EQ(run.game().solved, 0);
    GameRun solved(" {F3}" + allAcross() + "it");
    EXPECT_EQ(solved.game().cellLetters(81), "T");
    EXPECT_EQ(solved.game().solved, 1);
    EXPECT_TRUE(solved.game().gridSolved());
    EXPECT_TRUE(textAt(solved.screen(), 9, 49, "         SOLVED!          ", 14));
    EXPECT_TRUE(textAt(solved.screen(), 13, 49, "       Time 0:00:00       ", 14));
    EXPECT_TRUE(textAt(solved.screen(), 15, 49, "    0 Squares Checked     ", 14));
}

TEST(AidsCheckTest, CheckMarksWrongLettersUntilTheyChange) {
    // 1 Across is CROP: "CXOX" has two wrong letters.
    GameRun word(" {F3}cxox{Shift+Tab}{F7}");
    EXPECT_EQ(states(word, 1, 4), (std::vector<std::string>{"ink", "wrong", "ink", "wrong"}));
    EXPECT_TRUE(textAt(word.screen(), 20, 49, "1 Across: 2 Wrong Letters ", 14));
    // The red slash in the wrong squares only; the word stays yellow round it.
    EXPECT_GT(redPixels(word, 2), 10);
    EXPECT_GT(redPixels(word, 4), 10);
    EXPECT_EQ(redPixels(word, 3), 0);
    EXPECT_EQ(squareColour(word, 2), 14);
    GameRun mended(" {F3}cxox{Shift+Tab}{F7}{Right}r");
    EXPECT_EQ(states(mended, 1, 4), (std::vector<std::string>{"ink", "ink", "ink", "wrong"}));
    GameRun square(" {F3}cx{F6}");
    EXPECT_EQ(states(square, 1, 3), (std::vector<std::string>{"ink", "ink", "empty"}));  // the empty cell 3 checked
    GameRun grid(" {F3}cx{Down}q{F8}");
    EXPECT_EQ(states(grid, 1, 3), (std::vector<std::string>{"ink", "wrong", "empty"}));
    EXPECT_EQ(grid.game().cellLetters(12), "Q");
    EXPECT_EQ(states(grid, 12, 12), (std::vector<std::string>{"wrong"}));
}

TEST(AidsCheckTest, RevealShowsTheAnswerAndKeepsIt) {
    GameRun word(" {F3}{Shift+F7}");
    EXPECT_EQ(word.game().cellLetters(1) + word.game().cellLetters(2) + word.game().cellLetters(3) +
                  word.game().cellLetters(4),
              "CROP");
    EXPECT_EQ(states(word, 1, 5), (std::vector<std::string>{"revealed", "revealed", "revealed", "revealed", "empty"}));
    // A revealed letter stays whatever is typed over it, and Backspace leaves it.
    GameRun over(" {F3}{Shift+F7}{Shift+Tab}zz{Backspace}");
    EXPECT_EQ(over.game().cellLetters(1) + over.game().cellLetters(2), "CR");
    GameRun square(" {F3}c{Shift+F6}");
    EXPECT_EQ(states(square, 1, 3), (std::vector<std::string>{"ink", "revealed", "empty"}));
    GameRun grid(" {F3}{Shift+F8}");
    EXPECT_EQ(grid.game().solved, 1);
    EXPECT_TRUE(textAt(grid.screen(), 16, 49, "   125 Squares Revealed   ", 14));
}

TEST(AidsPencilTest, PencilledLettersAreDarkGreyUntilInkedOver) {
    GameRun pencil(" {F3}{F4}c");
    EXPECT_EQ(states(pencil, 1, 1), (std::vector<std::string>{"pencil"}));
    EXPECT_EQ(pencil.game().pencilOn, 1);
    EXPECT_FALSE(test::pixelsOf(pencil.screen(), 8).empty());
    GameRun inked(" {F3}{F4}c{F4}{Left}c");
    EXPECT_EQ(states(inked, 1, 1), (std::vector<std::string>{"ink"}));
}

struct ClockCase {
    const char* keys;
    long long seconds;
};

TEST(AidsClockTest, RunsOnlyWithTheFocusOutsideTheSolutionAndUntilSolved) {
    const ClockCase cases[] = {
        {"{wait:5000}{idle}", 5},
        {"{wait:5999}{idle}", 5},
        {"{wait:2000}{idle}{wait:3000}{idle}", 5},
        {"{blur}{wait:5000}{idle}{focus}{idle}", 0},
        {"{wait:1000}{idle}{blur}{wait:5000}{idle}{focus}{wait:1000}{idle}", 2},
        {"\\{wait:5000}x{idle}", 0},
        {"{Shift+F8}{wait:5000}{idle}", 0},
    };
    for (const ClockCase& c : cases) {
        SCOPED_TRACE(c.keys);
        GameRun run(std::string(" {F3}") + c.keys);
        EXPECT_EQ(run.game().clockMilliseconds / 1000, c.seconds);
    }
    GameRun shown(" {F3}{wait:3723000}{idle}");
    EXPECT_TRUE(textAt(shown.screen(), 3, 72, " 1:02:03", 2));
    // Without the aids there is no clock.
    GameRun off(" {wait:5000}{idle}");
    EXPECT_EQ(off.game().clockMilliseconds, 0);
}

TEST(AidsFileTest, SavingAndResumingKeepsMarksClockAndPencil) {
    test::TempDir folder;
    GameRun first(" {F3}cxo{F8}{F4}{wait:42000}{idle}{Esc}y", folder.path());
    ASSERT_TRUE(first.result.ended);
    // The progress file is the 1995 one; the aids' file beside it.
    std::string cells = "CXO" + std::string(122, '\xFF');
    EXPECT_EQ(test::readFile(folder.path() / "kwirl6.sav"), cells + "\r\n 4 \r\n");
    EXPECT_EQ(test::readFile(folder.path() / "kwirl6.aids"),
              "KWIRL AIDS 1\r\n" + cells + "\r\n" + "8a8" + std::string(122, '0') + "\r\n42000 0 1\r\n");
    GameRun again(" c{F3}", folder.path());
    EXPECT_EQ(states(again, 1, 4), (std::vector<std::string>{"ink", "wrong", "ink", "empty"}));
    EXPECT_EQ(again.game().clockMilliseconds, 42000);
    EXPECT_EQ(again.game().pencilOn, 1);
    EXPECT_TRUE(textAt(again.screen(), 3, 72, " 0:00:42", 2));
    // Renewing forgets them, as it forgets the letters.
    GameRun renewed(" r{F3}", folder.path());
    EXPECT_EQ(renewed.game().clockMilliseconds, 0);
    EXPECT_EQ(states(renewed, 1, 2), (std::vector<std::string>{"empty", "empty"}));
}

TEST(AidsFileTest, AGameWithoutAidsWritesNoAidsFileAndLeavesLastErrorAlone) {
    test::TempDir folder;
    GameRun run(" abc{Esc}y", folder.path());
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "kwirl6.sav"));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "kwirl6.aids"));
    // Continued, the missing aids' file is looked for, and lastError stays the 1995 program's: none.
    GameRun again(" c", folder.path());
    EXPECT_EQ(again.game().resumed, 1);
    EXPECT_EQ(again.game().lastError(), 0);
    EXPECT_TRUE(again.game().cellMarks.empty());
}

TEST(AidsFileTest, TheFileIsTakenOnlyForTheLettersItWasSavedWith) {
    const std::string cells = "AB";
    const std::vector<std::uint8_t> marks = {0, 2, 13};
    const std::string bytes = aidsFileBytes(cells, marks, 1234, true, false);
    EXPECT_EQ(bytes, "KWIRL AIDS 1\r\nAB\r\n2d\r\n1234 1 0\r\n");
    const auto saved = readAidsBytes(bytes, cells);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->marks, marks);
    EXPECT_EQ(saved->clock, 1234);
    EXPECT_TRUE(saved->solved);
    EXPECT_FALSE(saved->pencil);
    const std::vector<std::string> refused = {
        "KWIRL AIDS 1\r\nAC\r\n2d\r\n1234 1 0\r\n",   // other letters
        "KWIRL AIDS 2\r\nAB\r\n2d\r\n1234 1 0\r\n",   // another heading
        "KWIRL AIDS 1\r\nAB\r\n2D\r\n1234 1 0\r\n",   // not a mark
        "KWIRL AIDS 1\r\nAB\r\n2\r\n1234 1 0\r\n",    // a mark short
        "KWIRL AIDS 1\r\nAB\r\n2d\r\n-1 1 0\r\n",     // a clock below 0
        "KWIRL AIDS 1\r\nAB\r\n2d\r\n1234 2 0\r\n",   // not a flag
        "KWIRL AIDS 1\r\nAB\r\n2d\r\n1234 1 0\r\nx",  // more after
        "KWIRL AIDS 1\r\nAB\r\n2d\r\n1234 1 0",       // no last line end
    };
    for (const std::string& bad : refused) EXPECT_FALSE(readAidsBytes(bad, cells)) << bad;
    EXPECT_EQ(aidsFileNameOf("kwirl6.sav"), "kwirl6.aids");
    EXPECT_EQ(aidsFileNameOf("kwirl-0123.sav"), "kwirl-0123.aids");
}

TEST(AidsOtherCrosswordTest, WithoutASolutionThereIsNoCheckNorReveal) {
    test::TempDir folder;
    IssueContent content = test::miniIssue();
    content.hasSolution = false;
    for (char& c : content.squares)
        if (c != '#') c = 'A';
    const Issue issue(content);
    GameRun run(" {F3}b{F8}{Shift+F8}", folder.path(), issue);
    EXPECT_TRUE(textAt(run.screen(), 26, 45, " No Solution With This Crossword:  ", 7));
    EXPECT_EQ(run.game().cellMarks, std::vector<std::uint8_t>(run.game().cellMarks.size(), 0));
    EXPECT_EQ(run.game().solved, 0);
}

TEST(AidsClockTest, ClockTextTable) {
    EXPECT_EQ(clockText(0), "0:00:00");
    EXPECT_EQ(clockText(59999), "0:00:59");
    EXPECT_EQ(clockText(60000), "0:01:00");
    EXPECT_EQ(clockText(3600000), "1:00:00");
    EXPECT_EQ(clockText(100LL * 3600000), "99:00:00");
    EXPECT_EQ(clockText(-5), "0:00:00");
}

}  // namespace
}  // namespace kwirl
