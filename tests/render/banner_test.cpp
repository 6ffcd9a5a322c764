// The vertical banner between the board and the side panel: the circled C,
// the author's name and the year, turned a quarter clockwise so that the
// line reads downwards with the tops of the glyphs facing right.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "support/test_support.hpp"

namespace kwirl {
namespace {

constexpr int blue = 1;
constexpr int red = 4;
constexpr int grey = 7;

// The columns between the board's outer frame (x 324) and the side panel's
// frame (x 352), from the top of the play area down to the clue panel, whose
// text rows (from y 352) reach x 335.
constexpr int bandX0 = 325, bandX1 = 351, bandY0 = 59, bandY1 = 351;

struct Box {
    const char* name;
    int x0, y0, x1, y1;
};
constexpr Box sign = {"sign", 326, 119, 340, 137};
constexpr Box name = {"name", 326, 142, 334, 260};
constexpr Box year = {"year", 326, 268, 334, 294};

// Rows of the screen (positions along the turned line) holding red in the
// banner's columns, grouped into runs: one run for each glyph.
struct GlyphRun {
    int y0, y1, x0, x1;
};
std::vector<GlyphRun> glyphRuns(const Screen& screen, int y0, int y1) {
    std::vector<GlyphRun> runs;
    bool inRun = false;
    for (int y = y0; y <= y1; ++y) {
        int x0 = 9999, x1 = -1;
        for (int x = bandX0; x <= bandX1; ++x)
            if (screen.pixel(x, y) == red) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
            }
        if (x1 < 0) {
            inRun = false;
            continue;
        }
        if (!inRun) runs.push_back({y, y, x0, x1});
        GlyphRun& run = runs.back();
        run.y1 = y;
        run.x0 = std::min(run.x0, x0);
        run.x1 = std::max(run.x1, x1);
        inRun = true;
    }
    return runs;
}

class BannerTest : public ::testing::Test {
protected:
    // Leave the title and type "a" into cell 1.
    static void SetUpTestSuite() { play_ = new test::GameRun(" a"); }
    static void TearDownTestSuite() { delete play_; }
    static const Screen& screen() { return play_->screen(); }
    static test::GameRun* play_;
};
test::GameRun* BannerTest::play_ = nullptr;

TEST_F(BannerTest, OnlyGreyAndTheRedNoticeBetweenBoardAndSidePanel) {
    for (int y = bandY0; y <= bandY1; ++y)
        for (int x = bandX0; x <= bandX1; ++x) {
            const int colour = screen().pixel(x, y);
            const bool inNotice = x >= 326 && x <= 340 && y >= 119 && y <= 294;
            if (colour == red)
                ASSERT_TRUE(inNotice) << "red at (" << x << ", " << y << ")";
            else
                ASSERT_EQ(colour, grey) << "(" << x << ", " << y << ")";
        }
    for (int y = bandY0; y <= bandY1; ++y) EXPECT_EQ(screen().pixel(325, y), grey) << "column 325, row " << y;
}

TEST_F(BannerTest, SignNameAndYearEachFillTheirOwnBox) {
    for (const Box& box : {sign, name, year}) {
        int x0 = 9999, y0 = 9999, x1 = -1, y1 = -1;
        for (int y = box.y0; y <= box.y1; ++y)
            for (int x = bandX0; x <= bandX1; ++x)
                if (screen().pixel(x, y) == red) {
                    x0 = std::min(x0, x);
                    y0 = std::min(y0, y);
                    x1 = std::max(x1, x);
                    y1 = std::max(y1, y);
                }
        EXPECT_EQ(x0, box.x0) << box.name;
        EXPECT_EQ(x1, box.x1) << box.name;
        EXPECT_EQ(y0, box.y0) << box.name;
        EXPECT_EQ(y1, box.y1) << box.name;
    }
    // Nothing red between them.
    for (const auto& [y0, y1] : {std::pair{138, 141}, {261, 267}})
        for (int y = y0; y <= y1; ++y)
            for (int x = bandX0; x <= bandX1; ++x) ASSERT_NE(screen().pixel(x, y), red) << "(" << x << ", " << y << ")";
}

TEST_F(BannerTest, NameAndYearAreUprightGlyphsWithWiderStepsBetweenTheParts) {
    // "J. QUIBBLEWORTH": the initial, its dot, then twelve letters.
    const std::vector<GlyphRun> nameGlyphs = glyphRuns(screen(), name.y0, name.y1);
    ASSERT_EQ(nameGlyphs.size(), 14u);
    const GlyphRun& dot = nameGlyphs[1];
    EXPECT_EQ(dot.x0, 326);
    EXPECT_LE(dot.x1, 327) << "the dot sits on the baseline";
    EXPECT_LE(dot.y1 - dot.y0, 1);
    for (std::size_t i = 0; i < nameGlyphs.size(); ++i) {
        if (i == 1) continue;
        EXPECT_EQ(nameGlyphs[i].x0, 326) << "glyph " << i << " stands on the baseline";
        EXPECT_EQ(nameGlyphs[i].x1, 334) << "glyph " << i << " is 9 pixels high";
    }
    const int letterStep = nameGlyphs[3].y0 - nameGlyphs[2].y1;
    for (std::size_t i = 3; i < nameGlyphs.size(); ++i)
        EXPECT_EQ(nameGlyphs[i].y0 - nameGlyphs[i - 1].y1, letterStep) << "before glyph " << i;
    EXPECT_GT(nameGlyphs[2].y0 - dot.y1, letterStep) << "between initial and surname";

    // "1995", its doubled 9 drawn twice alike.
    const std::vector<GlyphRun> yearGlyphs = glyphRuns(screen(), year.y0, year.y1);
    ASSERT_EQ(yearGlyphs.size(), 4u);
    for (const GlyphRun& digit : yearGlyphs) {
        EXPECT_EQ(digit.x0, 326);
        EXPECT_EQ(digit.x1, 334);
    }
    for (int y = yearGlyphs[1].y0; y <= yearGlyphs[1].y1; ++y)
        for (int x = 326; x <= 334; ++x) {
            const int shifted = y - yearGlyphs[1].y0 + yearGlyphs[2].y0;
            ASSERT_EQ(screen().pixel(x, y) == red, screen().pixel(x, shifted) == red) << "(" << x << ", " << y << ")";
        }
    EXPECT_GT(yearGlyphs[0].y0 - nameGlyphs.back().y1, letterStep) << "between name and year";
}

TEST_F(BannerTest, LetterTypedAfterTheBannerIsUpright) {
    // "A" from the glyph pen point of cell 1, pixel (70, 88): "br2u5nr8u3e4f4d8".
    std::set<std::pair<int, int>> want;
    for (int y = 80; y <= 88; ++y) want.insert({72, y});         // left leg
    for (int x = 72; x <= 80; ++x) want.insert({x, 83});         // cross bar
    for (int i = 0; i <= 4; ++i) want.insert({72 + i, 80 - i});  // up to the apex (76, 76)
    for (int i = 0; i <= 4; ++i) want.insert({76 + i, 76 + i});  // down to (80, 80)
    for (int y = 80; y <= 88; ++y) want.insert({80, y});         // right leg
    std::set<std::pair<int, int>> got;
    for (int y = 74; y <= 92; ++y)  // cell 1's white interior
        for (int x = 60; x <= 82; ++x)
            if (screen().pixel(x, y) == blue) got.insert({x, y});
    EXPECT_EQ(got, want);
}

}  // namespace
}  // namespace kwirl
