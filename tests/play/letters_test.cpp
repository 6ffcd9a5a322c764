// Letter entry: the letter keys and the space bar, the cell's pixels they
// leave, and the keys that do nothing to a cell.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/glyph_walk.hpp"
#include "support/test_support.hpp"

namespace kwirl {
namespace {

using test::GameRun;
using test::Pixels;
using test::snapshot;
using test::walk;

// The glyphs of the letters these tests type.
const std::map<char, std::string> letterGlyph = {
    {'A', "br2u5nr8u3e4f4d8"},   {'G', "br4bu4u1r4d3g2l4h2u8e2r5f1d1"},
    {'I', "br5r1nr1u12nl1r1"},   {'Q', "br3nh1r4e2u8h2l4g2d8f1e2r3f3"},
    {'R', "br4u12r5f1d4g1l5f6"}, {'W', "br2bu1nu11f1e3f3e1u11"},
};

// Per grid row: the clue numbers' baseline, the cursor bar's first pixel row,
// the letter pen's pixel row; and the grid lines' pixel rows.
constexpr std::array<int, 14> baseline = {0, 81, 101, 122, 143, 164, 185, 206, 227, 249, 270, 291, 312, 333};
constexpr std::array<int, 14> barRow = {0, 90, 111, 132, 153, 174, 195, 216, 238, 259, 280, 301, 322, 343};
constexpr std::array<int, 14> penRow = {0, 88, 109, 130, 151, 172, 193, 214, 236, 257, 278, 299, 320, 341};
constexpr std::array<int, 14> lineY = {73, 93, 114, 135, 156, 177, 198, 219, 241, 262, 283, 304, 325, 346};
constexpr int lineX(int column) { return column == 1 ? 12 : 35 + 24 * (column - 2); }

// A cell these tests visit: the keys that take the cursor there from cell 1,
// its place, and its clue number (0 for none) with the number's pixel x.
struct Spot {
    const char* name;
    std::string keys;
    int cell, row, column, number, numberX;
};

const Spot cell1{"cell 1", "", 1, 1, 3, 1, 62};
const Spot cell22{"cell 22", "{Down}{Down}{Right}", 22, 3, 4, 0, 0};
const Spot cell60{"cell 60", "{Right}{Down}{Down}{Down}{Down}", 60, 7, 4, 26, 85};
const Spot cell78{"cell 78", "{Down}{Down}{Left}{Left}{Down}{Down}{Down}{Down}{Down}", 78, 9, 1, 35, 14};
const Spot cell125{"cell 125", "{Left}{Up}", 125, 13, 11, 0, 0};

Pixels numberPixels(const Spot& spot) {
    Pixels all;
    if (spot.number == 0) return all;
    int x = spot.numberX;
    int y = baseline[static_cast<std::size_t>(spot.row)];
    for (char digit : std::to_string(spot.number)) {
        const Pixels drawn = walk(test::digitGlyph[static_cast<std::size_t>(digit - '0')], x, y);
        all.insert(drawn.begin(), drawn.end());
    }
    return all;
}

Pixels glyphPixels(const Spot& spot, char letter) {
    int x = 22 + 24 * (spot.column - 1);
    int y = penRow[static_cast<std::size_t>(spot.row)];
    return walk(letterGlyph.at(letter), x, y);
}

// Whether the cell's interior shows grey with its number (less `lost`
// pixels), the red cursor bar and, unless `letter` is 0, that letter in blue.
::testing::AssertionResult cellShows(const GameRun& run, const Spot& spot, char letter, const Pixels& lost = {}) {
    const Pixels number = numberPixels(spot);
    const Pixels glyph = letter ? glyphPixels(spot, letter) : Pixels{};
    const int barX = 21 + 24 * (spot.column - 1);
    const int barY = barRow[static_cast<std::size_t>(spot.row)];
    for (int y = lineY[static_cast<std::size_t>(spot.row - 1)] + 1; y < lineY[static_cast<std::size_t>(spot.row)]; ++y)
        for (int x = lineX(spot.column) + 1; x < lineX(spot.column + 1); ++x) {
            int want = 7;
            if (glyph.count({x, y}))
                want = 1;
            else if ((y == barY || y == barY + 1) && x >= barX && x <= barX + 12)
                want = 4;
            else if (number.count({x, y}) && !lost.count({x, y}))
                want = 0;
            if (run.pixel(x, y) != want)
                return ::testing::AssertionFailure() << spot.name << ": pixel (" << x << ", " << y << ") is "
                                                     << int(run.pixel(x, y)) << ", want " << want;
        }
    return ::testing::AssertionSuccess();
}

// Whether the two screens differ only inside the cell's interior.
::testing::AssertionResult sameOutside(const GameRun& a, const GameRun& b, const Spot& spot) {
    const int x1 = lineX(spot.column), x2 = lineX(spot.column + 1);
    const int y1 = lineY[static_cast<std::size_t>(spot.row - 1)], y2 = lineY[static_cast<std::size_t>(spot.row)];
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            if (x > x1 && x < x2 && y > y1 && y < y2) continue;
            if (a.pixel(x, y) != b.pixel(x, y))
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") outside " << spot.name;
        }
    return ::testing::AssertionSuccess();
}

struct TypeCase {
    Spot spot;
    std::string typed;  // after the moves
    char shown;         // the letter the cell then holds, 0 for none
};

void PrintTo(const TypeCase& c, std::ostream* os) { *os << c.spot.name << " \"" << c.typed << "\""; }

class TypeTest : public ::testing::TestWithParam<TypeCase> {};

TEST_P(TypeTest, CellHoldsTheLastLetterOverItsNumberAndTheCursor) {
    const TypeCase& c = GetParam();
    GameRun moved(" " + c.spot.keys);
    GameRun typed(" " + c.spot.keys + c.typed);
    ASSERT_FALSE(typed.result.ended);
    EXPECT_EQ(typed.game().cellLetters(c.spot.cell), c.shown ? std::string(1, c.shown) : "");
    // The cursor stays on the cell, and no other cell or panel changes.
    EXPECT_EQ(typed.game().currentCell, c.spot.cell);
    EXPECT_TRUE(cellShows(typed, c.spot, c.shown));
    EXPECT_TRUE(sameOutside(typed, moved, c.spot));
}

INSTANTIATE_TEST_SUITE_P(Letters, TypeTest,
                         ::testing::Values(
                             // Into an empty cell; CapsLock is on, so the shifted "Q" types "q", which is upper-cased.
                             TypeCase{cell1, "a", 'A'}, TypeCase{cell22, "w", 'W'}, TypeCase{cell60, "r", 'R'},
                             TypeCase{cell78, "i", 'I'}, TypeCase{cell125, "Q", 'Q'},
                             // Over a letter, the same one too: the cell is cleared and the cursor drawn again first.
                             TypeCase{cell1, "aa", 'A'}, TypeCase{cell1, "wa", 'A'}, TypeCase{cell60, "ar", 'R'},
                             TypeCase{cell22, "rqiw", 'W'},
                             // The space bar, on an empty cell and on a letter.
                             TypeCase{cell1, " ", 0}, TypeCase{cell22, " ", 0}, TypeCase{cell60, "r ", 0},
                             TypeCase{cell22, "w  ", 0}, TypeCase{cell125, "q a", 'A'}));

TEST(GlyphOverDigitTest, ClearTakesTheDigitPixelsTheLetterCovered) {
    // "G" starts at column 0 of its pen: in cell 78 its first column lies on two
    // pixels of the "5" of 35, which the letter paints blue and the clear paints grey.
    const Pixels shared = {{22, 247}, {22, 248}};
    for (const auto& pixel : shared) ASSERT_TRUE(numberPixels(cell78).count(pixel));
    GameRun typed(" " + cell78.keys + "g");
    EXPECT_TRUE(cellShows(typed, cell78, 'G'));
    GameRun cleared(" " + cell78.keys + "g ");
    EXPECT_TRUE(cellShows(cleared, cell78, 0, shared));
    GameRun retyped(" " + cell78.keys + "ga");
    EXPECT_TRUE(cellShows(retyped, cell78, 'A', shared));
    // A letter that leaves those pixels alone keeps the whole number.
    GameRun other(" " + cell78.keys + "a ");
    EXPECT_TRUE(cellShows(other, cell78, 0));
}

TEST(LetterKeysTest, OtherKeysLeaveAFilledCellAlone) {
    const std::string start = " {Right}q";
    GameRun before(start);
    ASSERT_EQ(before.game().cellLetters(2), "Q");
    for (const char* key : {"0", "1", "5", "9", "^", "_", "{F1}", "{F5}", "{F10}", "{Home}", "{End}", "{Enter}",
                            "{Tab}", "{Backspace}", "{Del}"}) {
        SCOPED_TRACE(key);
        GameRun after(start + key);
        ASSERT_FALSE(after.result.ended);
        EXPECT_EQ(after.game().cellLetters(2), "Q");
        EXPECT_EQ(after.game().currentCell, 2);
        EXPECT_EQ(after.game().acrossIndex, 1);
        EXPECT_EQ(after.game().downIndex, 1);
        EXPECT_EQ(after.game().acrossActive, 1);
        EXPECT_EQ(snapshot(after.screen()), snapshot(before.screen()));
    }
}

TEST(LetterKeysTest, TypingOverALetterClearsFirstEvenForTheSameLetter) {
    // The clear (a fill and the cursor drawn again) leaves no trace on a cell
    // that gets the same letter back; the screen's generation, which counts
    // every drawing operation, shows that it ran.
    auto cost = [](const std::string& before, const std::string& key) {
        GameRun first(" " + before);
        GameRun then(" " + before + key);
        return then.screen().generation() - first.screen().generation();
    };
    EXPECT_EQ(cost("a", "a"), cost("b", "a"));
    EXPECT_GT(cost("a", "a"), cost("", "a"));  // an empty cell gets its letter without a clear
    // The space bar runs the same clear on an empty cell as on a letter.
    EXPECT_EQ(cost("", " "), cost("a", " "));
    EXPECT_GT(cost("", " "), 0U);
}

TEST(LetterKeysTest, CursorNeverAdvances) {
    GameRun typed(" abc");
    EXPECT_EQ(typed.game().currentCell, 1);
    EXPECT_EQ(typed.game().cellLetters(1), "C");
    EXPECT_EQ(typed.game().cellLetters(2), "");
    // The next arrow moves from the cell typed into.
    GameRun moved(" ab{Down}z");
    EXPECT_EQ(moved.game().currentCell, 10);
    EXPECT_EQ(moved.game().cellLetters(1), "B");
    EXPECT_EQ(moved.game().cellLetters(10), "Z");
}

}  // namespace
}  // namespace kwirl
