// The play screen's fixed picture: the white band, the black separator, the
// board's frame and grid, the black squares, the clue numbers, and the
// first letter and cursor drawn over it.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/glyph_walk.hpp"
#include "support/test_support.hpp"

namespace kwirl {
namespace {

using test::digitGlyph;
using test::GameRun;
using test::Pixels;
using test::textAt;
using test::walk;

// The clue numbers of each grid row, with the pixel x of each first digit.
struct NumberRow {
    // Pixel y at which the pen starts for the digits of this row.
    int baseline;
    std::vector<std::pair<int, int>> numbers;  // (number, x)
};

const std::array<NumberRow, 13> numberRows = {{
    {81, {{1, 62}, {2, 86}, {3, 109}, {4, 133}, {5, 181}, {6, 206}, {7, 230}, {8, 253}}},
    {101, {{9, 38}, {10, 181}, {11, 277}}},
    {122, {{12, 14}, {13, 181}, {14, 301}}},
    {143, {{15, 14}, {16, 109}, {17, 157}, {18, 253}}},
    {164, {{19, 14}, {20, 253}}},
    {185, {{21, 14}, {22, 85}, {23, 133}, {24, 181}, {25, 229}}},
    {206, {{26, 85}}},
    {227, {{27, 14}, {28, 38}, {29, 61}, {30, 133}, {31, 229}, {32, 253}, {33, 277}, {34, 301}}},
    {249, {{35, 14}, {36, 253}}},
    {270, {{37, 14}, {38, 109}, {39, 133}, {40, 181}, {41, 205}, {42, 252}}},
    {291, {{43, 13}, {44, 84}, {45, 180}, {46, 227}}},
    {312, {{47, 36}, {48, 180}}},
    {333, {{49, 60}, {50, 181}}},
}};

// Every pixel of every clue number, each digit following the one before it.
Pixels clueNumberPixels() {
    Pixels all;
    for (const NumberRow& row : numberRows)
        for (const auto& [number, x0] : row.numbers) {
            // walk moves x and y on to where the pen ends, so the 2 of 12 starts where the 1 left
            // off. Both are set afresh for each number.
            int x = x0;
            int y = row.baseline;
            for (char digit : std::to_string(number)) {
                const Pixels drawn = walk(digitGlyph[static_cast<std::size_t>(digit - '0')], x, y);
                all.insert(drawn.begin(), drawn.end());
            }
        }
    return all;
}

// '#' is a black square, '.' a white cell. Indexes run from 0 here, but rows and columns from 1 in
// interiorOf and in the test's loops.
constexpr std::array<std::string_view, 13> pattern = {
    "##....#....##", "#.....#.....#", "......#......", "...#.....#...", "...###.###...",
    "....#...#....", "###.......###", "....#...#....", "...###.###...", "...#.....#...",
    "......#......", "#.....#.....#", "##....#....##",
};

// Pixel y of the lines above grid rows 1 to 13 and of the last one below row 13.
constexpr std::array<int, 14> lineY = {73, 93, 114, 135, 156, 177, 198, 219, 241, 262, 283, 304, 325, 346};
// Pixel x of the lines left of grid columns 1 to 13 and right of column 13.
constexpr int lineX(int column) { return column == 1 ? 12 : 35 + 24 * (column - 2); }

// Corners are inclusive. The frame test borrows the type for whole rectangles.
struct Interior {
    int x1, y1, x2, y2;
};
Interior interiorOf(int r, int c) {
    return {lineX(c) + 1, lineY[static_cast<std::size_t>(r - 1)] + 1, lineX(c + 1) - 1,
            lineY[static_cast<std::size_t>(r)] - 1};
}

class BoardTest : public ::testing::Test {
protected:
    // Started on the first call and then shared by the tests that only look at the opening
    // picture. A test that types needs a run of its own, or the others would see its changes.
    static GameRun& fresh() {
        static GameRun run(test::leaveTitle);
        return run;
    }
};

TEST_F(BoardTest, BandIsWhiteBesideTheLogoAndTheHeaderLines) {
    const GameRun& run = fresh();
    // Two boxes with a gap: columns 69 to 79 between them must still be white.
    auto inLogo = [](int x, int y) {
        return (x >= 20 && x <= 68 && y >= 5 && y <= 53) || (x >= 80 && x <= 248 && y >= 4 && y <= 54);
    };
    auto inHeader = [](int x, int y) { return x >= 328 && x <= 559 && y >= 16 && y <= 47; };
    for (int y = 0; y <= 55; ++y)
        for (int x = 0; x < 640; ++x)
            if (!inLogo(x, y) && !inHeader(x, y)) {
                ASSERT_EQ(run.pixel(x, y), 15) << "(" << x << ", " << y << ")";
            }
    EXPECT_TRUE(textAt(run.screen(), 2, 42, "  The VELTROSIA Crossword    ", 2));
    EXPECT_TRUE(textAt(run.screen(), 3, 42, " VOL I - 6    March 20, 1995 ", 2));
    for (int y = 56; y <= 58; ++y)
        for (int x = 0; x < 640; ++x) ASSERT_EQ(run.pixel(x, y), 0) << "separator (" << x << ", " << y << ")";
}

TEST_F(BoardTest, FrameAndGridLinesAreBlack) {
    const GameRun& run = fresh();
    // Two nested rectangles one pixel apart. The inner one follows the outermost grid lines, so
    // the loops after it can leave out the lines at x 12, x 323 and y 73.
    for (const Interior& box : {Interior{11, 72, 324, 347}, Interior{12, 73, 323, 346}}) {
        for (int x = box.x1; x <= box.x2; ++x) {
            EXPECT_EQ(run.pixel(x, box.y1), 0) << "frame (" << x << ", " << box.y1 << ")";
            EXPECT_EQ(run.pixel(x, box.y2), 0) << "frame (" << x << ", " << box.y2 << ")";
        }
        for (int y = box.y1; y <= box.y2; ++y) {
            EXPECT_EQ(run.pixel(box.x1, y), 0) << "frame (" << box.x1 << ", " << y << ")";
            EXPECT_EQ(run.pixel(box.x2, y), 0) << "frame (" << box.x2 << ", " << y << ")";
        }
    }
    for (int x = 35; x <= 299; x += 24)
        for (int y = 73; y <= 346; ++y) EXPECT_EQ(run.pixel(x, y), 0) << "vertical (" << x << ", " << y << ")";
    for (int y : {93, 114, 135, 156, 177, 198, 219, 241, 262, 283, 304, 325, 346})
        for (int x = 12; x <= 323; ++x) EXPECT_EQ(run.pixel(x, y), 0) << "horizontal (" << x << ", " << y << ")";
    // Just outside the outer frame the play area is grey.
    for (int x = 10; x <= 325; ++x) {
        // Rows 71 and 348 lie one pixel beyond the outer rectangle, so a frame drawn too large
        // fails here.
        EXPECT_EQ(run.pixel(x, 71), 7);
        EXPECT_EQ(run.pixel(x, 348), 7);
    }
    for (int y = 71; y <= 348; ++y) EXPECT_EQ(run.pixel(10, y), 7);
}

TEST_F(BoardTest, BlackSquaresAreSolidAndWhiteCellsGreyApartFromTheirNumbers) {
    const GameRun& run = fresh();
    const Pixels numbers = clueNumberPixels();
    // The bar is neither black nor grey, so its pixels are skipped here and left to
    // CursorStartsOnCellOne.
    auto onCursor = [](int x, int y) { return (y == 90 || y == 91) && x >= 69 && x <= 81; };  // cell 1's bar
    int blackSquares = 0;
    for (int r = 1; r <= 13; ++r)
        for (int c = 1; c <= 13; ++c) {
            const bool black = pattern[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)] == '#';
            blackSquares += black;
            const Interior in = interiorOf(r, c);
            for (int y = in.y1; y <= in.y2; ++y)
                for (int x = in.x1; x <= in.x2; ++x) {
                    if (onCursor(x, y)) continue;
                    const int want = black || numbers.count({x, y}) ? 0 : 7;
                    ASSERT_EQ(run.pixel(x, y), want)
                        << "row " << r << " column " << c << ": (" << x << ", " << y << ")";
                }
        }
    // Counts the pattern, not the screen, and so guards the table itself against a slip.
    EXPECT_EQ(blackSquares, 44);
    // Every digit pixel is black, those on the grid lines too (46's first column).
    for (const auto& [x, y] : numbers) EXPECT_EQ(run.pixel(x, y), 0) << "digit pixel (" << x << ", " << y << ")";
    // x 227 is the line left of column 10, which no interior includes; this makes sure the loop
    // above really meets a digit pixel on a grid line.
    EXPECT_TRUE(numbers.count({227, 288}));
}

TEST_F(BoardTest, CursorStartsOnCellOne) {
    const GameRun& run = fresh();
    // Looks one pixel past the bar on each side, so a bar too large fails as well as one too
    // small.
    for (int y = 89; y <= 92; ++y)
        for (int x = 68; x <= 82; ++x) {
            const bool bar = (y == 90 || y == 91) && x >= 69 && x <= 81;
            EXPECT_EQ(run.pixel(x, y) == 4, bar) << "(" << x << ", " << y << ")";
        }
}

TEST_F(BoardTest, LetterAStandsAtCellOnesPenPoint) {
    GameRun run(" a");
    int x = 70;
    int y = 88;
    // From (70, 88) the pen goes blank to x 72, up to 83, draws the cross bar to x 80 and returns,
    // then climbs to the apex (76, 76) and comes down the right leg to (80, 88).
    const Pixels glyph = walk("br2u5nr8u3e4f4d8", x, y);
    // The extents start inside out, so the first blue pixel sets all four; with no blue pixel they
    // stay impossible and the comparisons below fail.
    int left = 640, right = -1, top = 480, bottom = -1;
    for (int py = 72; py <= 347; ++py)
        for (int px = 11; px <= 324; ++px) {
            const bool blue = run.pixel(px, py) == 1;
            EXPECT_EQ(blue, glyph.count({px, py}) == 1) << "(" << px << ", " << py << ")";
            if (!blue) continue;
            left = std::min(left, px);
            right = std::max(right, px);
            top = std::min(top, py);
            bottom = std::max(bottom, py);
        }
    EXPECT_EQ(std::make_pair(left, right), std::make_pair(72, 80));
    EXPECT_EQ(std::make_pair(top, bottom), std::make_pair(76, 88));
}

}  // namespace
}  // namespace kwirl
