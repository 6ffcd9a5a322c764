// The side panel right of the board, the key help and the clue boxes, as
// the play screen shows them at the start.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "play/publisher.hpp"
#include "support/test_support.hpp"

namespace kwirl {
namespace {

using test::GameRun;
using test::textAt;

// Pixel row of a play-window y.
int playY(int y) { return 59 + (y * 420 * 2 + 479) / (2 * 479); }

// The run is made on the first call and then shared by the tests, which saves playing the same
// keys again. They bind it as const and only read it, so their order does not matter.
GameRun& fresh() {
    static GameRun run(test::leaveTitle);
    return run;
}

// As wide as the panel's text area, columns 46 to 77; the side strips take the first three
// characters of it.
const std::string shade(32, '\xB2');

TEST(SidePanelTest, DoubleRedFrameAroundAGreenInterior) {
    const GameRun& run = fresh();
    // Pins the conversion to known pixels before the loops use it. For 15 the sum is (15 * 840 +
    // 479) / 958 = 13, and 59 more gives 72; the added 479 makes the division round to the nearest
    // row.
    ASSERT_EQ(playY(15), 72);
    ASSERT_EQ(playY(328), 347);
    struct Box {
        int x1, y1, x2, y2;
    };
    // The inner frame falls on pixel rows 73 and 346, right beside the outer one's 72 and 347, so
    // the two leave no gap between them.
    for (const Box& box : {Box{352, playY(15), 630, playY(328)}, Box{353, playY(16), 629, playY(327)}}) {
        for (int x = box.x1; x <= box.x2; ++x) {
            EXPECT_EQ(run.pixel(x, box.y1), 4) << "(" << x << ", " << box.y1 << ")";
            EXPECT_EQ(run.pixel(x, box.y2), 4) << "(" << x << ", " << box.y2 << ")";
        }
        for (int y = box.y1; y <= box.y2; ++y) {
            EXPECT_EQ(run.pixel(box.x1, y), 4) << "(" << box.x1 << ", " << y << ")";
            EXPECT_EQ(run.pixel(box.x2, y), 4) << "(" << box.x2 << ", " << y << ")";
        }
    }
    // Inside the inner frame, around the text cells of rows 6 to 21, columns 46 to 77: green.
    for (int y = playY(16) + 1; y < playY(327); ++y)
        for (int x = 354; x < 629; ++x) {
            // The text cells are 8 by 16 pixels, so this area is x 360 to 615 and y 80 to 335. It
            // is left out because characters are drawn there in other colours; the next test reads
            // it as text.
            const bool text = x >= 45 * 8 && x < 77 * 8 && y >= 5 * 16 && y < 21 * 16;
            if (!text) {
                // Stops at the first wrong pixel, where an EXPECT could report tens of thousands
                // of them.
                ASSERT_EQ(run.pixel(x, y), 2) << "(" << x << ", " << y << ")";
            }
        }
    // Outside the outer frame the play area is grey.
    for (int y = playY(15) - 1; y <= playY(328) + 1; ++y) {
        EXPECT_EQ(run.pixel(351, y), 7);
        EXPECT_EQ(run.pixel(631, y), 7);
    }
}

TEST(SidePanelTest, ShadingRowsWithTheAdLinesOnThem) {
    const GameRun& run = fresh();
    // One line for each of rows 7 to 20. The literal lines are 26 characters wide, which with
    // three shading characters on either side fills the 32 columns.
    const std::vector<std::string_view> ad = {
        "                          ",
        "        ATTENTION         ",
        "   MARKETING EXECUTIVES   ",
        "           Your           ",
        "       Company's Ad       ",
        "       In This Spot       ",
        "        Will Echo         ",
        "     Around The World     ",
        "   For Info, e-Mail to:   ",
        adPublisherName,
        adPublisherMail,
        " Or Snail-Mail To Address ",
        "  Shown At End Of Kwirl   ",
        "                          ",
    };
    EXPECT_TRUE(textAt(run.screen(), 6, 46, shade, 2));
    EXPECT_TRUE(textAt(run.screen(), 21, 46, shade, 2));
    for (int row = 7; row <= 20; ++row) {
        SCOPED_TRACE(row);
        EXPECT_TRUE(textAt(run.screen(), row, 46, shade.substr(0, 3), 2));
        EXPECT_TRUE(textAt(run.screen(), row, 49, ad[static_cast<std::size_t>(row - 7)], 14));
        EXPECT_TRUE(textAt(run.screen(), row, 75, shade.substr(0, 3), 2));
    }
}

// A stretch of text in one colour; several in a row make up a help line.
struct Piece {
    std::string_view text;
    int colour;
};

TEST(KeyHelpTest, KeyNamesYellowAndWordsGreyEndingAtColumn79) {
    const GameRun& run = fresh();
    // The pieces of each line add up to 35 characters, padding included. In the first that is 15 +
    // 4 + 16, where the four in the middle are control codes that the screen has to draw as
    // characters instead of obeying them.
    const std::vector<std::vector<Piece>> lines = {
        {{" Use ArrowKeys ", 7}, {"\x1b\x18\x19\x1a", 14}, {" To Move Cursor ", 7}},
        {{"    Type/Re-type Any Character     ", 7}},
        {{"    ", 7}, {"Spacebar", 14}, {" To Erase Character    ", 7}},
        {{"         ", 7}, {"+", 14}, {" Or ", 7}, {"-", 14}, {" For Clues          ", 7}},
        {{"   ", 7}, {"[", 14}, {" or ", 7}, {"]", 14}, {" To Toggle Across/Down    ", 7}},
        {{"      ", 7}, {"\\", 14}, {" or ", 7}, {"/", 14}, {" To See Solution       ", 7}},
        {{"             ", 7}, {"Esc", 14}, {" To Quit           ", 7}},
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int row = 23 + static_cast<int>(i);
        int column = 45;
        for (const Piece& piece : lines[i]) {
            EXPECT_TRUE(textAt(run.screen(), row, column, piece.text, piece.colour)) << "row " << row;
            // Each byte fills one character cell, so the piece's size is also its width on the
            // screen.
            column += static_cast<int>(piece.text.size());
        }
        // Checks the table above as much as the screen: starting at 45, 35 characters leave the
        // next free column at 80.
        EXPECT_EQ(column, 80) << "row " << row;
    }
    // Columns 42 to 44 and 80 of rows 23 to 29 keep the grey of the play area.
    for (int y = 22 * 16; y < 29 * 16; ++y) {
        for (int x = 41 * 8; x < 44 * 8; ++x) ASSERT_EQ(run.pixel(x, y), 7) << "(" << x << ", " << y << ")";
        for (int x = 79 * 8; x < 80 * 8; ++x) ASSERT_EQ(run.pixel(x, y), 7) << "(" << x << ", " << y << ")";
    }
}

TEST(KeyHelpTest, ClueBoxesInGreen) {
    const GameRun& run = fresh();
    const std::string h2 = "\xCD\xCD";
    auto rule = [](int n) { return std::string(static_cast<std::size_t>(n), '\xCD'); };
    // The title stands in a literal of its own because a hexadecimal escape takes in every hex
    // digit after it, and the letters of "Across" and "Down" begin with such digits. The widths
    // add up to 1 + 1 + 2 + 1 + 8 + 1 + 6 + 1 + 17 + 1 + 1 = 40.
    const std::string acrossTop = " \xC9" + h2 + "\xCB" + rule(8) + "\xB5" + "Across" + "\xC6" + rule(17) + "\xBB ";
    const std::string downTop = " \xC9" + h2 + "\xCB" + rule(9) + "\xB5" + "Down" + "\xC6" + rule(18) + "\xBB ";
    const std::string bottom = " \xC8" + h2 + "\xCA" + rule(33) + "\xBC ";
    // Each box is three rows high, so they take rows 23 to 25 and 27 to 29. The titles are passed
    // by pointer to avoid copying the strings.
    for (const auto& [top, title] : {std::pair{23, &acrossTop}, std::pair{27, &downTop}}) {
        SCOPED_TRACE(top);
        // 40 characters from column 2 end at column 41. A slip in the rule lengths is caught here
        // before it looks like a fault of the screen.
        ASSERT_EQ(title->size(), 40U);
        EXPECT_TRUE(textAt(run.screen(), top, 2, *title, 2));
        // The middle row's bars around the number field and the text field.
        EXPECT_TRUE(textAt(run.screen(), top + 1, 2, " \xBA", 2));
        // The bars at columns 3 and 6 leave 4 and 5 for the number; the text field's right bar is
        // at column 40.
        EXPECT_TRUE(textAt(run.screen(), top + 1, 6, "\xBA ", 2));
        EXPECT_TRUE(textAt(run.screen(), top + 1, 40, "\xBA ", 2));
        EXPECT_TRUE(textAt(run.screen(), top + 2, 2, bottom, 2));
    }
    // Row 26 between the boxes keeps the grey of the play area.
    for (int y = 25 * 16; y < 26 * 16; ++y)
        for (int x = 8; x < 41 * 8; ++x) ASSERT_EQ(run.pixel(x, y), 7) << "(" << x << ", " << y << ")";
}

}  // namespace
}  // namespace kwirl
