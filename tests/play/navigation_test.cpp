// Cursor movement: the four move tables, and moves through the key loop
// with the cursor bar they leave on the board.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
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

// Where each cell lies, counted here in reading order.
struct Place {
    int row, column;
};

std::vector<Place> places() {
    std::vector<Place> p(1);
    for (int r = 1; r <= 13; ++r)
        for (int c = 1; c <= 13; ++c)
            if (!black(r, c)) p.push_back({r, c});
    return p;
}

int cellOf(const std::vector<Place>& p, int r, int c) {
    for (std::size_t n = 1; n < p.size(); ++n)
        if (p[n].row == r && p[n].column == c) return static_cast<int>(n);
    return 0;
}

// The move rule: step, wrapping 0 to 13 and 14 to 1, until a white cell.
int ruleTarget(const std::vector<Place>& p, int cell, int dr, int dc) {
    int r = p[static_cast<std::size_t>(cell)].row;
    int c = p[static_cast<std::size_t>(cell)].column;
    do {
        r += dr;
        c += dc;
        if (r == 0) r = 13;
        if (r == 14) r = 1;
        if (c == 0) c = 13;
        if (c == 14) c = 1;
    } while (black(r, c));
    return cellOf(p, r, c);
}

struct Direction {
    const char* name;
    int dr, dc;
    void (Game::*move)();
};

constexpr std::array<Direction, 4> directions = {{
    {"up", -1, 0, &Game::moveUp},
    {"down", 1, 0, &Game::moveDown},
    {"right", 0, 1, &Game::moveRight},
    {"left", 0, -1, &Game::moveLeft},
}};

class MoveTest : public ::testing::Test {
protected:
    int moveFrom(int cell, void (Game::*move)()) {
        game.currentCell = static_cast<std::int16_t>(cell);
        (game.*move)();
        return game.currentCell;
    }
    test::TempDir directory;
    Platform platform{directory.path()};
    Game game{platform};
};

TEST_F(MoveTest, EveryCellInEveryDirectionFollowsTheRule) {
    const auto p = places();
    ASSERT_EQ(p.size(), 126U);
    for (const Direction& d : directions)
        for (int cell = 1; cell <= 125; ++cell) {
            const int want = ruleTarget(p, cell, d.dr, d.dc);
            EXPECT_EQ(moveFrom(cell, d.move), want) << d.name << " from " << cell;
            // The move ends with the cursor position of its target.
            const Place& to = p[static_cast<std::size_t>(want)];
            EXPECT_EQ(game.cursorX, 21 + 24 * (to.column - 1)) << d.name << " from " << cell;
        }
}

TEST_F(MoveTest, WrapsAndJumpsOfTheIssue) {
    // Right from each row's last cell, and down from each column's bottom cell.
    const std::vector<std::pair<int, int>> rightWraps = {{8, 1},    {18, 9},    {30, 19},  {41, 31}, {48, 42},
                                                         {59, 49},  {66, 60},   {77, 67},  {84, 78}, {95, 85},
                                                         {107, 96}, {117, 108}, {125, 118}};
    const std::vector<std::pair<int, int>> downWraps = {{96, 19}, {108, 9},  {118, 1}, {119, 2}, {120, 3},
                                                        {121, 4}, {90, 36},  {122, 5}, {123, 6}, {124, 7},
                                                        {125, 8}, {117, 18}, {107, 30}};
    // Moves down that jump black squares inside a column.
    const std::vector<std::pair<int, int>> downJumps = {{22, 52}, {27, 56}, {34, 61}, {35, 53}, {37, 55}, {38, 65},
                                                        {49, 67}, {50, 68}, {51, 69}, {57, 75}, {58, 76}, {59, 77},
                                                        {61, 88}, {65, 92}, {70, 99}, {71, 89}, {73, 91}, {74, 104}};
    for (const auto& [from, to] : rightWraps) {
        EXPECT_EQ(moveFrom(from, &Game::moveRight), to) << "right from " << from;
        EXPECT_EQ(moveFrom(to, &Game::moveLeft), from) << "left from " << to;
    }
    for (const auto& table : {downWraps, downJumps})
        for (const auto& [from, to] : table) {
            EXPECT_EQ(moveFrom(from, &Game::moveDown), to) << "down from " << from;
            EXPECT_EQ(moveFrom(to, &Game::moveUp), from) << "up from " << to;
        }
    // Cell 45 stands alone between black squares in row 5.
    EXPECT_EQ(moveFrom(44, &Game::moveRight), 45);
    EXPECT_EQ(moveFrom(45, &Game::moveRight), 46);
}

// Pixel rows of the cursor bar in each grid row.
constexpr std::array<int, 14> barRow = {0, 90, 111, 132, 153, 174, 195, 216, 238, 259, 280, 301, 322, 343};

// Whether the 13 pixels of both bar rows at a cell are all in the colour.
::testing::AssertionResult barIs(const GameRun& run, int cell, int colour) {
    const auto p = places();
    const Place& at = p[static_cast<std::size_t>(cell)];
    const int x = 21 + 24 * (at.column - 1);
    for (int y : {barRow[static_cast<std::size_t>(at.row)], barRow[static_cast<std::size_t>(at.row)] + 1})
        for (int dx = 0; dx <= 12; ++dx)
            if (run.pixel(x + dx, y) != colour)
                return ::testing::AssertionFailure() << "cell " << cell << ": pixel (" << x + dx << ", " << y << ") is "
                                                     << int(run.pixel(x + dx, y)) << ", want " << colour;
    return ::testing::AssertionSuccess();
}

std::string repeat(const std::string& key, int count) {
    std::string keys;
    for (int i = 0; i < count; ++i) keys += key;
    return keys;
}

struct Round {
    const char* name;
    std::string toStart;  // keys from cell 1 to the first cell of the round
    std::string key;
    std::vector<int> cells;  // the start cell, then the cell after each press
};

TEST(MoveKeysTest, TwelveRightsGoRoundRowThreeAndSevenUpsRoundColumnSeven) {
    const Round rounds[] = {
        {"row 3", "{Down}{Down}", "{Right}", {21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 19, 20, 21}},
        {"column 7", "{Down}{Down}{Down}{Right}{Right}{Right}", "{Up}", {36, 90, 81, 72, 63, 54, 45, 36}},
    };
    for (const Round& round : rounds)
        for (std::size_t presses = 0; presses < round.cells.size(); ++presses) {
            SCOPED_TRACE(std::string(round.name) + ", presses " + std::to_string(presses));
            GameRun run(" " + round.toStart + repeat(round.key, static_cast<int>(presses)));
            ASSERT_FALSE(run.result.ended);
            const int now = round.cells[presses];
            EXPECT_EQ(run.game().currentCell, now);
            EXPECT_TRUE(barIs(run, now, 4));
            if (presses > 0) {
                EXPECT_TRUE(barIs(run, round.cells[presses - 1], 7));
            }
            // One bar on the whole board: its 2 x 13 pixels are the only red ones.
            int red = 0;
            for (int y = 72; y <= 347; ++y)
                for (int x = 11; x <= 324; ++x) red += run.pixel(x, y) == 4;
            EXPECT_EQ(red, 26);
        }
}

}  // namespace
}  // namespace kwirl
