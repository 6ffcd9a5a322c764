// The clue panel: one Across and one Down clue line, stepping with "+" and
// "-", switching with "[" and "]", the active line yellow and the other grey.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

#include "support/test_support.hpp"

namespace kwirl {
namespace {

using test::GameRun;
using test::textAt;

// Clue numbers by clue index, as the issue numbers its grid.
constexpr std::array<int, 30> acrossNumber = {0,  1,  5,  9,  10, 12, 13, 15, 16, 18, 19, 20, 21, 23, 25,
                                              26, 27, 30, 31, 35, 36, 37, 38, 42, 43, 45, 47, 48, 49, 50};
constexpr std::array<int, 30> downNumber = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  11, 12, 14, 17, 22,
                                            23, 24, 25, 27, 28, 29, 32, 33, 34, 38, 39, 40, 41, 44, 46};

constexpr int acrossLine = 24;
constexpr int downLine = 28;

std::string twoColumns(int number) {
    char text[8];
    std::snprintf(text, sizeof text, "%2d", number);
    return text;
}

// Whether a clue line shows the number in columns 4 and 5 and the text from
// column 8, with nothing after it up to column 39, in the colour.
::testing::AssertionResult lineShows(const GameRun& run, int row, int number, const std::string& text, int colour) {
    auto result = textAt(run.screen(), row, 4, twoColumns(number), colour);
    if (!result) return result;
    std::string field = text;
    field.resize(32, ' ');
    return textAt(run.screen(), row, 8, field, colour);
}

// Whether the panel shows these clues, the active one yellow and the other grey.
::testing::AssertionResult panelShows(GameRun& run, bool acrossActive, int acrossIndex, int downIndex) {
    Game& game = run.game();
    if (game.acrossActive != int(acrossActive) || game.downActive != int(!acrossActive) ||
        game.acrossIndex != acrossIndex || game.downIndex != downIndex)
        return ::testing::AssertionFailure() << "state: across " << game.acrossActive << " index " << game.acrossIndex
                                             << ", down " << game.downActive << " index " << game.downIndex;
    auto across = lineShows(run, acrossLine, acrossNumber[static_cast<std::size_t>(acrossIndex)],
                            game.acrossClues(acrossIndex), acrossActive ? 14 : 8);
    if (!across) return across << " (across line)";
    auto down = lineShows(run, downLine, downNumber[static_cast<std::size_t>(downIndex)], game.downClues(downIndex),
                          acrossActive ? 8 : 14);
    if (!down) return down << " (down line)";
    return ::testing::AssertionSuccess();
}

std::string repeat(char key, int count) { return std::string(static_cast<std::size_t>(count), key); }

struct PanelCase {
    std::string keys;
    bool acrossActive;
    int acrossIndex, downIndex;
};

void PrintTo(const PanelCase& c, std::ostream* os) { *os << '"' << c.keys << '"'; }

class CluePanelTest : public ::testing::TestWithParam<PanelCase> {};

TEST_P(CluePanelTest, ShowsTheCluesOfBothIndexesInTheirColours) {
    const PanelCase& c = GetParam();
    GameRun run(" " + c.keys);
    ASSERT_FALSE(run.result.ended);
    EXPECT_TRUE(panelShows(run, c.acrossActive, c.acrossIndex, c.downIndex));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, CluePanelTest,
    ::testing::Values(PanelCase{"", true, 1, 1},
                      // Across 1 back to Across 50, and round again.
                      PanelCase{"-", true, 29, 1}, PanelCase{"-+", true, 1, 1}, PanelCase{repeat('+', 28), true, 29, 1},
                      // Down 1 back to Down 46, and on to Down 1.
                      PanelCase{"[", false, 1, 1}, PanelCase{"]", false, 1, 1}, PanelCase{"[-", false, 1, 29},
                      PanelCase{"]-+", false, 1, 1}, PanelCase{"]" + repeat('+', 9), false, 1, 10},
                      // Each direction keeps its index while the other is active.
                      PanelCase{repeat('+', 15) + "[+", false, 16, 2}, PanelCase{repeat('+', 15) + "[+]", true, 16, 2},
                      PanelCase{repeat('+', 15) + "]--[", true, 16, 28}, PanelCase{"[[", true, 1, 1},
                      PanelCase{"]]", true, 1, 1}, PanelCase{"+]-[", true, 2, 29}));

TEST(CluePanelStepsTest, ShorterClueAfterALongerOneLeavesNothingBehind) {
    GameRun start(" ");
    Game& game = start.game();
    for (bool across : {true, false}) {
        SCOPED_TRACE(across ? "across" : "down");
        auto clue = [&](int i) { return across ? game.acrossClues(i) : game.downClues(i); };
        int longer = 0;
        for (int i = 1; i < 29 && !longer; ++i)
            if (clue(i).size() > clue(i + 1).size() + 4) longer = i;
        ASSERT_NE(longer, 0);
        const std::string toLonger = (across ? "" : "[") + repeat('+', longer - 1);
        GameRun onLonger(" " + toLonger);
        ASSERT_TRUE(panelShows(onLonger, across, across ? longer : 1, across ? 1 : longer));
        GameRun stepped(" " + toLonger + "+");
        EXPECT_TRUE(panelShows(stepped, across, across ? longer + 1 : 1, across ? 1 : longer + 1));
        // Back to the longer one from the other side.
        GameRun back(" " + toLonger + "+-");
        EXPECT_TRUE(panelShows(back, across, across ? longer : 1, across ? 1 : longer));
    }
}

TEST(CluePanelStepsTest, CursorAndLettersLeaveThePanelAlone) {
    const std::string panel = " +++[--";
    GameRun before(panel);
    GameRun after(panel + "{Right}{Down}abc {Left}{Up}{Up}z{Down} " + repeat('q', 3));
    EXPECT_TRUE(panelShows(after, false, 4, 28));
    // Rows 23 to 29, columns 1 to 41: the boxes and both clue lines, pixel for pixel.
    for (int y = 22 * 16; y < 29 * 16; ++y)
        for (int x = 0; x < 41 * 8; ++x)
            ASSERT_EQ(after.pixel(x, y), before.pixel(x, y)) << "(" << x << ", " << y << ")";
}

TEST(CluePanelStepsTest, ClueKeysLeaveTheCursorAndTheGridAlone) {
    const std::string grid = " {Down}{Down}q{Right}";
    GameRun before(grid);
    GameRun after(grid + "+++[--]-+[" + repeat('+', 20));
    ASSERT_TRUE(panelShows(after, false, 4, 19));
    EXPECT_EQ(after.game().currentCell, before.game().currentCell);
    // The board, frame included, pixel for pixel.
    for (int y = 72; y <= 347; ++y)
        for (int x = 11; x <= 324; ++x)
            ASSERT_EQ(after.pixel(x, y), before.pixel(x, y)) << "(" << x << ", " << y << ")";
}

}  // namespace
}  // namespace kwirl
