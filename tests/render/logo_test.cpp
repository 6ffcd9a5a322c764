// The KWIRL logo as the player sees it: large on the title screen, small in
// the top band of the play screen. Each letter must fill exactly its pixel
// box, be filled solid red, and leave the red nowhere else.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "support/test_support.hpp"

namespace kwirl {
namespace {

constexpr int red = 4;
constexpr int blue = 1;
constexpr int white = 15;

struct Box {
    int x0, y0, x1, y1;
    bool contains(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

struct LogoSize {
    const char* name;
    bool onTitle;              // title screen, or the play screen's top band
    std::array<Box, 5> boxes;  // K W I R L
    Box area;                  // where the logo is drawn; no red outside the boxes
};

constexpr LogoSize titleSize = {
    "title",
    true,
    {{{70, 120, 190, 240}, {200, 120, 272, 192}, {284, 120, 356, 192}, {368, 120, 422, 192}, {434, 120, 506, 192}}},
    {0, 0, 639, 479}};
// The small "R" reaches one pixel left of and above its start pixel (176, 41).
constexpr LogoSize smallSize = {
    "small",
    false,
    {{{20, 5, 68, 53}, {80, 5, 116, 41}, {128, 5, 164, 41}, {175, 4, 201, 41}, {212, 5, 248, 41}}},
    {0, 0, 639, 55}};

void PrintTo(const LogoSize& size, std::ostream* out) { *out << size.name; }

// Background regions inside a box, one pixel of margin around it, that the
// red encloses on every side: unfilled pockets, or the hole of the "R".
int enclosedRegions(const Screen& screen, const Box& box) {
    const Box area{box.x0 - 1, box.y0 - 1, box.x1 + 1, box.y1 + 1};
    const int width = area.x1 - area.x0 + 1;
    std::vector<bool> seen(static_cast<std::size_t>(width * (area.y1 - area.y0 + 1)));
    auto index = [&](int x, int y) { return static_cast<std::size_t>((y - area.y0) * width + (x - area.x0)); };
    int enclosed = 0;
    for (int y = area.y0; y <= area.y1; ++y)
        for (int x = area.x0; x <= area.x1; ++x) {
            if (seen[index(x, y)] || screen.pixel(x, y) == red) continue;
            bool touchesMargin = false;
            std::vector<std::array<int, 2>> stack{{x, y}};
            seen[index(x, y)] = true;
            while (!stack.empty()) {
                const auto [px, py] = stack.back();
                stack.pop_back();
                if (px == area.x0 || px == area.x1 || py == area.y0 || py == area.y1) touchesMargin = true;
                for (const auto& [dx, dy] : {std::array{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                    const int nx = px + dx;
                    const int ny = py + dy;
                    if (!area.contains(nx, ny) || seen[index(nx, ny)] || screen.pixel(nx, ny) == red) continue;
                    seen[index(nx, ny)] = true;
                    stack.push_back({nx, ny});
                }
            }
            if (!touchesMargin) ++enclosed;
        }
    return enclosed;
}

class LogoTest : public ::testing::TestWithParam<LogoSize> {
protected:
    static void SetUpTestSuite() {
        title_ = new test::GameRun("");
        play_ = new test::GameRun(test::leaveTitle);
    }
    static void TearDownTestSuite() {
        delete title_;
        delete play_;
    }
    static const Screen& screenFor(const LogoSize& size) { return size.onTitle ? title_->screen() : play_->screen(); }
    static test::GameRun* title_;
    static test::GameRun* play_;
};
test::GameRun* LogoTest::title_ = nullptr;
test::GameRun* LogoTest::play_ = nullptr;

TEST_P(LogoTest, EachLetterFillsExactlyItsBoxAndNoRedStraysOutside) {
    const LogoSize& size = GetParam();
    const Screen& screen = screenFor(size);
    struct Extent {
        int x0 = 9999, y0 = 9999, x1 = -1, y1 = -1;
    };
    std::array<Extent, 5> extents{};
    for (int y = size.area.y0; y <= size.area.y1; ++y)
        for (int x = size.area.x0; x <= size.area.x1; ++x) {
            if (screen.pixel(x, y) != red) continue;
            bool inBox = false;
            for (std::size_t i = 0; i < 5; ++i)
                if (size.boxes[i].contains(x, y)) {
                    inBox = true;
                    Extent& e = extents[i];
                    e.x0 = std::min(e.x0, x);
                    e.y0 = std::min(e.y0, y);
                    e.x1 = std::max(e.x1, x);
                    e.y1 = std::max(e.y1, y);
                }
            ASSERT_TRUE(inBox) << size.name << ": red pixel (" << x << ", " << y << ") outside the letters";
        }
    for (std::size_t i = 0; i < 5; ++i) {
        const Box& box = size.boxes[i];
        const Extent& e = extents[i];
        EXPECT_EQ(e.x0, box.x0) << size.name << " letter " << i + 1;
        EXPECT_EQ(e.y0, box.y0) << size.name << " letter " << i + 1;
        EXPECT_EQ(e.x1, box.x1) << size.name << " letter " << i + 1;
        EXPECT_EQ(e.y1, box.y1) << size.name << " letter " << i + 1;
    }
}

TEST_P(LogoTest, LettersAreFilledSolidExceptTheHoleOfR) {
    const LogoSize& size = GetParam();
    const Screen& screen = screenFor(size);
    constexpr std::array<int, 5> holes = {0, 0, 0, 1, 0};
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(enclosedRegions(screen, size.boxes[i]), holes[i]) << size.name << " letter " << i + 1;
}

TEST_P(LogoTest, FirstLetterCoversItsStartPixel) {
    // The point that places the pen is drawn in another colour; the outline
    // of "K" starts there and turns it red.
    const LogoSize& size = GetParam();
    const Box& k = size.boxes[0];
    EXPECT_EQ(screenFor(size).pixel(k.x0, k.y1), red);
}

INSTANTIATE_TEST_SUITE_P(BothSizes, LogoTest, ::testing::Values(titleSize, smallSize),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(SmallLogoTest, BlueBarIsSolidAndTheBandAroundItStaysWhite) {
    const test::GameRun play(test::leaveTitle);
    for (int y = 44; y <= 54; ++y)
        for (int x = 80; x <= 248; ++x) ASSERT_EQ(play.pixel(x, y), blue) << "(" << x << ", " << y << ")";
    for (int y = 44; y <= 54; ++y) {
        EXPECT_EQ(play.pixel(79, y), white) << "left of the bar, row " << y;
        EXPECT_EQ(play.pixel(249, y), white) << "right of the bar, row " << y;
    }
    for (int x = 80; x <= 248; ++x) {
        EXPECT_EQ(play.pixel(x, 43), white) << "above the bar, column " << x;
        EXPECT_EQ(play.pixel(x, 55), white) << "below the bar, column " << x;
    }
}

}  // namespace
}  // namespace kwirl
