// A click on a white square moves the cursor there, as the arrows draw a
// move; anywhere else, and outside the key loop, a click does nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/game.hpp"
#include "play/puzzle.hpp"
#include "support/test_support.hpp"

namespace kwirl {
namespace {

using test::GameRun;

bool black(int r, int c) {
    return blockPattern[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)] == '#';
}

// Screen pixel row of a play-window row, as the play window maps it.
int pixelRow(int units) {
    const int scaled = 420 * units;
    int y = scaled / 479;
    const int rest = scaled % 479;
    if (2 * rest > 479 || (2 * rest == 479 && y % 2 == 1)) ++y;
    return 59 + y;
}

// The middle of a square of the grid and a point just inside its corner, in screen pixels.
int middleX(int c) { return 23 + 24 * (c - 1); }
int middleY(int r) { return pixelRow(27 + 24 * (r - 1)); }

TEST(CellAtPixel, EveryWhiteSquareFromItsMiddleAndCornersAndNothingElse) {
    int cell = 0;
    for (int r = 1; r <= gridSize; ++r)
        for (int c = 1; c <= gridSize; ++c) {
            const int left = 13 + 24 * (c - 1), right = 10 + 24 * c;  // inside the lines at 11 + 24k (12 and 323 frame)
            const int top = pixelRow(15 + 24 * (r - 1) + (r == 1 ? 1 : 0)) + 1, bottom = pixelRow(15 + 24 * r) - 1;
            const int expected = black(r, c) ? 0 : ++cell;
            for (const auto& [x, y] : std::vector<std::pair<int, int>>{
                     {middleX(c), middleY(r)}, {left, top}, {right, top}, {left, bottom}, {right, bottom}})
                EXPECT_EQ(cellAtPixel(x, y), expected) << "row " << r << " column " << c << " at " << x << "," << y;
        }
    EXPECT_EQ(cell, cellCount);
    // The grid lines, the frame and everything off the board.
    EXPECT_EQ(cellAtPixel(35, middleY(1)), 0);            // a line between two columns
    EXPECT_EQ(cellAtPixel(middleX(3), pixelRow(39)), 0);  // a line between two rows
    EXPECT_EQ(cellAtPixel(12, middleY(3)), 0);            // the frame
    EXPECT_EQ(cellAtPixel(middleX(3), 20), 0);            // the top band
    EXPECT_EQ(cellAtPixel(500, 200), 0);                  // the side panel
    EXPECT_EQ(cellAtPixel(middleX(3), 470), 0);           // the clue panel
}

std::string click(int x, int y) { return "{click:" + std::to_string(x) + "," + std::to_string(y) + "}"; }

TEST(Click, MovesTheCursorToTheSquareAsAMoveDrawsIt) {
    // Row 3, column 9 (cell 25): right of the black square in column 7.
    GameRun clicked(" " + click(middleX(9), middleY(3)));
    EXPECT_EQ(clicked.game().currentCell, cellAt(3, 9));
    // The same screen as the arrows give: from cell 1 (row 1, column 3) down
    // twice and right five times, over the black square.
    GameRun moved(" {Down}{Down}{Right}{Right}{Right}{Right}{Right}");
    ASSERT_EQ(moved.game().currentCell, cellAt(3, 9));
    EXPECT_EQ(test::snapshot(clicked.screen()), test::snapshot(moved.screen()));
    EXPECT_EQ(clicked.game().acrossIndex, 1);
    EXPECT_EQ(clicked.game().acrossActive, 1);
}

TEST(Click, OnABlackSquareOrOffTheGridChangesNothing) {
    GameRun before(" ");
    for (const std::string& where :
         {click(middleX(1), middleY(1)), click(middleX(7), middleY(3)), click(500, 200), click(35, middleY(1))}) {
        GameRun run(" " + where);
        EXPECT_EQ(run.game().currentCell, 1) << where;
        EXPECT_EQ(test::snapshot(run.screen()), test::snapshot(before.screen())) << where;
    }
}

TEST(Click, IsNoKeyOnTheTitleOrAtTheQuestions) {
    // On the title the click is dropped and the next key leaves it.
    GameRun title(click(middleX(9), middleY(3)) + " ");
    EXPECT_EQ(title.game().currentCell, 1);
    // At the save question a click answers nothing; the next key does.
    GameRun quit(" {Right}{Esc}" + click(middleX(9), middleY(3)) + "n");
    ASSERT_TRUE(quit.result.ended);
    EXPECT_EQ(quit.game().currentCell, 2);
    // A click in the solution view closes nothing; the key after it does, and play goes on.
    GameRun solution(" /" + click(middleX(9), middleY(3)) + "x");
    EXPECT_EQ(solution.game().currentCell, 1);
    GameRun after(" /x");
    EXPECT_EQ(test::snapshot(solution.screen()), test::snapshot(after.screen()));
}

TEST(Click, KeysAndClicksAreTakenInTheOrderTheyCame) {
    GameRun run(" " + click(middleX(9), middleY(3)) + "e" + click(middleX(3), middleY(1)) + "k");
    EXPECT_EQ(run.game().cellLetters(cellAt(3, 9)), "E");
    EXPECT_EQ(run.game().cellLetters(1), "K");
    EXPECT_EQ(run.game().currentCell, 1);
}

}  // namespace
}  // namespace kwirl
