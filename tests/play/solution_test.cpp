// The solution view: the solution grid in the side panel, ruled in red with
// the black squares covered in grey, until a key puts the side panel back.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "platform/font.hpp"
#include "play/puzzle.hpp"
#include "play/puzzle_content.hpp"
#include "support/test_support.hpp"

namespace kwirl {
namespace {

using test::GameRun;
using test::snapshot;
using test::textAt;
using Pixels = std::set<std::pair<int, int>>;

// Pixel row of a play-window y.
int playY(int y) { return 59 + (y * 420 * 2 + 479) / (2 * 479); }

bool black(int r, int c) {
    return blockPattern[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)] == '#';
}

constexpr std::array<int, 12> ruleY = {41, 59, 78, 96, 114, 132, 150, 169, 187, 205, 224, 242};

// The ruling's pixels: two boxes, the line above them, 12 vertical and 12 horizontal lines.
Pixels ruling() {
    Pixels red;
    auto line = [&](int x1, int y1, int x2, int y2) {
        for (int x = x1; x <= x2; ++x)
            for (int y = playY(y1); y <= playY(y2); ++y) red.insert({x, y});
    };
    for (const auto& [a, b] : {std::pair{410, 22}, std::pair{411, 23}}) {
        const int x2 = 1031 - a;  // 621 and 620
        const int y2 = 284 - b;   // 262 and 261
        line(a, b, x2, b);
        line(a, y2, x2, y2);
        line(a, b, a, y2);
        line(x2, b, x2, y2);
    }
    line(410, 21, 621, 21);
    for (int x = 427; x <= 603; x += 16) line(x, 23, x, 261);
    for (int y : ruleY) line(411, y, 620, y);
    return red;
}

// The ruling's columns and rows in screen pixels, the outer box's inner line at either end.
struct RulingLines {
    std::array<int, 14> x{}, y{};
};
RulingLines rulingLines() {
    RulingLines lines;
    lines.x[0] = 411;
    lines.y[0] = playY(23);
    for (int k = 1; k <= 12; ++k) {
        lines.x[static_cast<std::size_t>(k)] = 427 + 16 * (k - 1);
        lines.y[static_cast<std::size_t>(k)] = playY(ruleY[static_cast<std::size_t>(k - 1)]);
    }
    lines.x[13] = 620;
    lines.y[13] = playY(261);
    return lines;
}

// Whether a pixel lies on or within `margin` pixels of a black square's ruled
// square. The covers of the black squares are drawn in pixel steps that do
// not follow the ruling exactly: they reach up to two pixels beyond it.
bool nearBlackSquare(int x, int y, int margin) {
    const auto [bx, by] = rulingLines();
    x = std::clamp(x, bx[0], bx[13]);
    y = std::clamp(y, by[0], by[13]);
    for (int r = 1; r <= 13; ++r)
        for (int c = 1; c <= 13; ++c)
            if (black(r, c) && x >= bx[static_cast<std::size_t>(c - 1)] - margin &&
                x <= bx[static_cast<std::size_t>(c)] + margin && y >= by[static_cast<std::size_t>(r - 1)] - margin &&
                y <= by[static_cast<std::size_t>(r)] + margin)
                return true;
    return false;
}

constexpr int coverReach = 3;

GameRun& open() {
    static GameRun run(" \\");
    return run;
}

GameRun& fresh() {
    static GameRun run(test::leaveTitle);
    return run;
}

TEST(SolutionViewTest, WaitsForAKeyWithThePromptShown) {
    for (const char* key : {"\\", "/"}) {
        SCOPED_TRACE(key);
        GameRun run(std::string(" ") + key);
        ASSERT_FALSE(run.result.ended);
        EXPECT_TRUE(textAt(run.screen(), 20, 56, " Press Any Key.... ", 4));
        EXPECT_EQ(snapshot(run.screen()), snapshot(open().screen()));
    }
}

TEST(SolutionViewTest, RulingIsRedAroundTheWhiteSquares) {
    const GameRun& run = open();
    int checked = 0;
    for (const auto& [x, y] : ruling())
        if (!nearBlackSquare(x, y, coverReach)) {
            ++checked;
            ASSERT_EQ(run.pixel(x, y), 4) << "(" << x << ", " << y << ")";
        }
    // The line above the grid and the outer box's top stand clear of every cover.
    for (int x = 410; x <= 621; ++x) {
        EXPECT_EQ(run.pixel(x, playY(21)), 4) << x;
        EXPECT_EQ(run.pixel(x, playY(22)), 4) << x;
    }
    EXPECT_GT(checked, 3000);
}

TEST(SolutionViewTest, WhiteSquaresShowTheSolutionAndBlackSquaresAreGrey) {
    const GameRun& run = open();
    const Pixels lines = ruling();
    for (int r = 1; r <= 13; ++r) {
        const std::string_view row = solutionRowTexts[static_cast<std::size_t>(r - 1)];
        const int top = (5 + r - 1) * glyphHeight;
        for (int c = 1; c <= 13; ++c) {
            SCOPED_TRACE("row " + std::to_string(r) + " column " + std::to_string(c));
            // The square's character, and the separator after it when the next square is black too.
            std::vector<int> columns = {51 + 2 * c};
            if (c < 13 && black(r, c) && black(r, c + 1)) columns.push_back(52 + 2 * c);
            for (int column : columns) {
                const int left = (column - 1) * glyphWidth;
                for (int y = 0; y < glyphHeight; ++y)
                    for (int x = 0; x < glyphWidth; ++x) {
                        const int px = left + x;
                        const int py = top + y;
                        const bool onLine = lines.count({px, py}) == 1;
                        const bool near = nearBlackSquare(px, py, coverReach);
                        const int got = run.pixel(px, py);
                        if (black(r, c)) {
                            // Every pixel of the printed "0" is grey, and no yellow is left.
                            if (glyphPixel('0', x, y)) {
                                ASSERT_EQ(got, 7) << "(" << px << ", " << py << ")";
                            }
                            ASSERT_NE(got, 14) << "(" << px << ", " << py << ")";
                            continue;
                        }
                        const auto letter = static_cast<std::uint8_t>(row[static_cast<std::size_t>(2 * c - 1)]);
                        ASSERT_GE(letter, 'A');
                        ASSERT_LE(letter, 'Z');
                        if (glyphPixel(letter, x, y)) {
                            ASSERT_EQ(got, 14) << "'" << letter << "' at (" << px << ", " << py << ")";
                        } else if (!near) {
                            ASSERT_EQ(got, onLine ? 4 : 0) << "'" << letter << "' at (" << px << ", " << py << ")";
                        }
                    }
            }
        }
    }
}

TEST(SolutionViewTest, ClosingKeyPutsTheScreenBackAndDoesNothingElse) {
    struct Case {
        std::string before, view;
    };
    const Case cases[] = {
        {"", "\\{Esc}"},        {"", "/q"}, {"ab{Right}w{Down}+[", "\\{Left}"}, {"z", "\\{Esc}/a\\{Up}"},
        {"", "\\ /{Enter}\\]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before + c.view);
        GameRun before(" " + c.before);
        GameRun after(" " + c.before + c.view);
        ASSERT_FALSE(after.result.ended);
        EXPECT_EQ(snapshot(after.screen()), snapshot(before.screen()));
        EXPECT_EQ(after.game().currentCell, before.game().currentCell);
        EXPECT_EQ(after.game().acrossActive, before.game().acrossActive);
        EXPECT_EQ(after.game().acrossIndex, before.game().acrossIndex);
        EXPECT_EQ(after.game().downIndex, before.game().downIndex);
        for (int cell = 1; cell <= cellCount; ++cell)
            EXPECT_EQ(after.game().cellLetters(cell), before.game().cellLetters(cell)) << "cell " << cell;
        EXPECT_EQ(after.screen().foreground(), 14);
    }
    // Still in the key loop after Esc closed the view: the next key acts.
    GameRun typed(" \\{Esc}k");
    EXPECT_EQ(typed.game().cellLetters(1), "K");
}

TEST(SolutionViewTest, CoversReachOverTheRulingAndLeaveSomeBlackAsOfOld) {
    const GameRun& run = open();
    const Pixels lines = ruling();
    const auto [bx, by] = rulingLines();
    // The square (row, column) of a pixel off the ruling; (0, 0) on the ruling or outside the grid.
    auto square = [&](int x, int y) -> std::pair<int, int> {
        if (lines.count({x, y}) || x <= bx[0] || x >= bx[13] || y <= by[0] || y >= by[13]) return {0, 0};
        int r = 0, c = 0;
        while (by[static_cast<std::size_t>(r)] < y) ++r;
        while (bx[static_cast<std::size_t>(c)] < x) ++c;
        return {r, c};
    };
    auto besideWhite = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (const auto [r, c] = square(x + dx, y + dy); r != 0 && !black(r, c)) return true;
        return false;
    };
    int greyBesideWhite = 0, blackLeft = 0;
    for (int y = by[0]; y <= by[13]; ++y)
        for (int x = bx[0]; x <= bx[13]; ++x) {
            const auto [r, c] = square(x, y);
            if (r != 0) {
                if (!black(r, c) || run.pixel(x, y) != 0) continue;
                // Black left in a black square: a thin line along its last pixel row or column.
                ++blackLeft;
                EXPECT_TRUE(y == by[static_cast<std::size_t>(r)] - 1 || x == bx[static_cast<std::size_t>(c)] - 1)
                    << "black at (" << x << ", " << y << ") in row " << r << " column " << c;
                continue;
            }
            if (!lines.count({x, y}) || run.pixel(x, y) != 7) continue;
            // A grey pixel of the ruling next to a white square: a cover reached over it.
            if (besideWhite(x, y)) ++greyBesideWhite;
        }
    EXPECT_GT(greyBesideWhite, 0);
    EXPECT_GT(blackLeft, 0);
}

TEST(SolutionViewTest, SameViewEachTimeItOpens) {
    GameRun third(" \\a/{Esc}\\");
    ASSERT_FALSE(third.result.ended);
    EXPECT_EQ(snapshot(third.screen()), snapshot(open().screen()));
    ASSERT_TRUE(third.game().solutionRows.has_value());
    for (int r = 1; r <= 13; ++r)
        EXPECT_EQ((*third.game().solutionRows)(r), solutionRowTexts[static_cast<std::size_t>(r - 1)]);
    EXPECT_NE(snapshot(third.screen()), snapshot(fresh().screen()));
}

}  // namespace
}  // namespace kwirl
