// The title screen as it stands when the program first waits for a key.
#include <gtest/gtest.h>

#include <string_view>

#include "render/notice.hpp"
#include "support/test_support.hpp"

namespace kwirl {
namespace {

// Checks the frames, the band between them, the title box and the texts of the title screen
// against fixed positions and colour numbers. One headless run with an empty key script is played
// before the first test and deleted after the last, and its screen is shared. The tests only read
// that screen, so their order does not matter.
constexpr int black = 0;
constexpr int blue = 1;
constexpr int white = 15;

class TitleTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { title_ = new test::GameRun(""); }
    static void TearDownTestSuite() { delete title_; }
    static const Screen& screen() { return title_->screen(); }
    static test::GameRun* title_;
};
test::GameRun* TitleTest::title_ = nullptr;

TEST_F(TitleTest, BandBetweenTheFramesIsBlueAllRound) {
    struct Probe {
        int x, y, colour;
    };
    // The probes sit on either side of the frame lines: (300, 455) lies between the inner bottom
    // line at y 447 and the outer one at y 459, and (300, 460) is one row past the outer line.
    constexpr Probe probes[] = {
        {20, 4, blue},     {5, 200, blue},    {634, 300, blue},
        {300, 455, blue},  {300, 460, black},  // below the outer frame
        {0, 0, black},                         // outside the outer frame's bevel
        {639, 479, black}, {320, 100, black},  // inside the inner frame
    };
    for (const Probe& p : probes) EXPECT_EQ(screen().pixel(p.x, p.y), p.colour) << "(" << p.x << ", " << p.y << ")";
}

TEST_F(TitleTest, FramesAreWhiteOctagons) {
    // Outer: x 0-639, y 0-459, 8-pixel bevels. Inner: x 12-628, y 12-447, 4-pixel bevels.
    struct Edge {
        int x0, y0, x1, y1;
    };
    constexpr Edge edges[] = {
        {8, 0, 631, 0},    {639, 8, 639, 451},  {8, 459, 631, 459},  {0, 8, 0, 451},     // outer sides
        {16, 12, 624, 12}, {628, 16, 628, 443}, {16, 447, 624, 447}, {12, 16, 12, 443},  // inner sides
    };
    // An edge has the same x or the same y at both ends, so the two loops walk a line one pixel
    // wide. ASSERT stops at the first wrong pixel; a missing side would otherwise fail hundreds of
    // times.
    for (const Edge& e : edges)
        for (int y = e.y0; y <= e.y1; ++y)
            for (int x = e.x0; x <= e.x1; ++x) ASSERT_EQ(screen().pixel(x, y), white) << "(" << x << ", " << y << ")";
    // With i from 0 to 8 the first bevel runs from (631, 0) to (639, 8), the ends of the top and
    // right sides.
    for (int i = 0; i <= 8; ++i) {
        EXPECT_EQ(screen().pixel(631 + i, i), white) << "outer bevel, top right";
        EXPECT_EQ(screen().pixel(8 - i, 459 - i), white) << "outer bevel, bottom left";
    }
    for (int i = 0; i <= 4; ++i) {
        EXPECT_EQ(screen().pixel(12 + i, 16 - i), white) << "inner bevel, top left";
        EXPECT_EQ(screen().pixel(624 + i, 447 - i), white) << "inner bevel, bottom right";
    }
}

TEST_F(TitleTest, TitleBoxOutlineIsWhite) {
    for (int x = 200; x <= 506; ++x) {
        EXPECT_EQ(screen().pixel(x, 196), white) << "top, x " << x;
        EXPECT_EQ(screen().pixel(x, 240), white) << "bottom, x " << x;
    }
    for (int y = 196; y <= 240; ++y) {
        EXPECT_EQ(screen().pixel(200, y), white) << "left, y " << y;
        EXPECT_EQ(screen().pixel(506, y), white) << "right, y " << y;
    }
    EXPECT_EQ(screen().pixel(201, 197), black);
    EXPECT_EQ(screen().pixel(505, 239), black);
}

struct TextLine {
    int row, column;
    std::string_view text;
    std::size_t length;  // 0: any
};

constexpr TextLine textLines[] = {
    {3, 5, "VOL I - 6", 0},          {3, 60, "   March 20, 1995", 0}, {14, 36, "VELTROSIA Crossword", 0},
    {15, 29, noticeLine, 33},        {18, 37, termsFirstLine, 16},    {19, 29, termsSecondLine, 32},
    {21, 7, reproductionNotice, 70}, {27, 50, "Press Any Key...", 0},
};

TEST_F(TitleTest, TextsStandAtTheirRowsAndColumnsInWhite) {
    for (const TextLine& line : textLines) {
        EXPECT_TRUE(test::textAt(screen(), line.row, line.column, line.text, white)) << line.text;
        if (line.length == 0) continue;
        // These texts come from the program's own header, so a changed one would still match the
        // screen; the separate length catches that. noticeLine fills columns 29 to 61, so columns
        // 28 and 62 must be blank.
        EXPECT_EQ(line.text.size(), line.length) << line.text;
        // Nothing else printed on the row next to the line.
        EXPECT_TRUE(test::textAt(screen(), line.row, line.column - 1, " ", white)) << line.text;
        EXPECT_TRUE(test::textAt(screen(), line.row, line.column + static_cast<int>(line.text.size()), " ", white))
            << line.text;
    }
}

}  // namespace
}  // namespace kwirl
