// The grid's tables: cell numbers, clue numbering with first cells and
// lengths, and the cursor position of every cell.
#include <gtest/gtest.h>

#include <array>
#include <string_view>
#include <vector>

#include "flow/game.hpp"
#include "play/puzzle.hpp"
#include "support/test_support.hpp"

namespace kwirl {
namespace {

// The issue's block pattern, written out here once more so that the
// numbering below does not lean on the program's own copy.
constexpr std::array<std::string_view, 13> pattern = {
    "##....#....##", "#.....#.....#", "......#......", "...#.....#...", "...###.###...",
    "....#...#....", "###.......###", "....#...#....", "...###.###...", "...#.....#...",
    "......#......", "#.....#.....#", "##....#....##",
};

// Rows and columns count from 1, and everything outside the grid is answered as not white. The
// range checks come first, so the pattern is never indexed out of bounds. The numbering below
// relies on this when it asks about row 0 or column 14: the grid's edge ends an entry just as a
// black square does.
bool white(int r, int c) {
    return r >= 1 && r <= 13 && c >= 1 && c <= 13 &&
           pattern[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)] == '.';
}

// One entry as the issue's clue tables list it.
struct Entry {
    // The index is the entry's place in its own direction's list, while the number is the clue
    // number that both directions share. The first cell counts white squares only, and row and
    // column count from 1.
    int index, number, firstCell, row, column, length;
    // Compares all six members, which is what lets whole vectors of entries be compared in one
    // expectation.
    bool operator==(const Entry&) const = default;
};

// GoogleTest finds this function through the namespace of Entry, so it has to stay beside the
// type. Without it a mismatch would be printed as raw bytes.
void PrintTo(const Entry& e, std::ostream* os) {
    *os << "{index " << e.index << ", number " << e.number << ", cell " << e.firstCell << ", (" << e.row << ", "
        << e.column << "), length " << e.length << "}";
}

// The second entry reads: index 2, clue 5, starting at cell 5 in row 1, column 8, and 4 squares
// long, so it covers columns 8 to 11. Clue number and first cell part from index 4 on, where clue
// 10 starts at cell 14, because not every white square starts an entry.
const std::vector<Entry> acrossTable = {
    {1, 1, 1, 1, 3, 4},      {2, 5, 5, 1, 8, 4},      {3, 9, 9, 2, 2, 5},      {4, 10, 14, 2, 8, 5},
    {5, 12, 19, 3, 1, 6},    {6, 13, 25, 3, 8, 6},    {7, 15, 31, 4, 1, 3},    {8, 16, 34, 4, 5, 5},
    {9, 18, 39, 4, 11, 3},   {10, 19, 42, 5, 1, 3},   {11, 20, 46, 5, 11, 3},  {12, 21, 49, 6, 1, 4},
    {13, 23, 53, 6, 6, 3},   {14, 25, 56, 6, 10, 4},  {15, 26, 60, 7, 4, 7},   {16, 27, 67, 8, 1, 4},
    {17, 30, 71, 8, 6, 3},   {18, 31, 74, 8, 10, 4},  {19, 35, 78, 9, 1, 3},   {20, 36, 82, 9, 11, 3},
    {21, 37, 85, 10, 1, 3},  {22, 38, 88, 10, 5, 5},  {23, 42, 93, 10, 11, 3}, {24, 43, 96, 11, 1, 6},
    {25, 45, 102, 11, 8, 6}, {26, 47, 108, 12, 2, 5}, {27, 48, 113, 12, 8, 5}, {28, 49, 118, 13, 3, 4},
    {29, 50, 122, 13, 8, 4},
};

// Lengths run downwards here. Index 13 is clue 17, from cell 36 in row 4, column 7, over 7 squares
// to row 10. A number also found in the Across table, such as 1 or 38, belongs to a square where
// both directions start.
const std::vector<Entry> downTable = {
    {1, 1, 1, 1, 3, 6},       {2, 2, 2, 1, 4, 3},     {3, 3, 3, 1, 5, 4},     {4, 4, 4, 1, 6, 4},
    {5, 5, 5, 1, 8, 4},       {6, 6, 6, 1, 9, 4},     {7, 7, 7, 1, 10, 3},    {8, 8, 8, 1, 11, 6},
    {9, 9, 9, 2, 2, 5},       {10, 11, 18, 2, 12, 5}, {11, 12, 19, 3, 1, 4},  {12, 14, 30, 3, 13, 4},
    {13, 17, 36, 4, 7, 7},    {14, 22, 52, 6, 4, 3},  {15, 23, 53, 6, 6, 3},  {16, 24, 55, 6, 8, 3},
    {17, 25, 56, 6, 10, 3},   {18, 27, 67, 8, 1, 4},  {19, 28, 68, 8, 2, 5},  {20, 29, 69, 8, 3, 6},
    {21, 32, 75, 8, 11, 6},   {22, 33, 76, 8, 12, 5}, {23, 34, 77, 8, 13, 4}, {24, 38, 88, 10, 5, 4},
    {25, 39, 89, 10, 6, 4},   {26, 40, 91, 10, 8, 4}, {27, 41, 92, 10, 9, 4}, {28, 44, 99, 11, 4, 3},
    {29, 46, 104, 11, 10, 3},
};

// Standard crossword numbering over the pattern above.
struct Numbering {
    // Each list is in reading order of the first squares, so an entry's index is its position plus
    // one.
    std::vector<Entry> across, down;
    // There are 14 places each way so that rows and columns can be used from 1 without shifting;
    // row 0 and column 0 stay unused.
    std::array<std::array<int, 14>, 14> cell{};  // cell number by (row, column), 0 for black
};

Numbering numberThePattern() {
    Numbering n;
    int cell = 0;
    int number = 0;
    // The counter is raised before it is stored, so the first white square gets 1 and 0 is left to
    // mean black.
    for (int r = 1; r <= 13; ++r)
        for (int c = 1; c <= 13; ++c)
            if (white(r, c)) n.cell[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = ++cell;
    for (int r = 1; r <= 13; ++r)
        for (int c = 1; c <= 13; ++c) {
            if (!white(r, c)) continue;
            // An entry starts where the square before it is not white and the one after it is. The
            // second half keeps out entries of one square: row 5, column 7 has black on both sides
            // and so starts nothing across.
            const bool across = !white(r, c - 1) && white(r, c + 1);
            const bool down = !white(r - 1, c) && white(r + 1, c);
            if (!across && !down) continue;
            // Raised once per square, even when both directions start there. The square at row 1,
            // column 3 therefore gives number 1 to an Across and a Down entry alike.
            ++number;
            const int first = n.cell[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
            if (across) {
                // The count stops at the first black square or at the grid's edge, and is at least
                // 2 because the next square is already known to be white.
                int length = 0;
                while (white(r, c + length)) ++length;
                // The size is read before the entry is added, so the first one gets index 1.
                n.across.push_back({static_cast<int>(n.across.size()) + 1, number, first, r, c, length});
            }
            if (down) {
                int length = 0;
                while (white(r + length, c)) ++length;
                n.down.push_back({static_cast<int>(n.down.size()) + 1, number, first, r, c, length});
            }
        }
    return n;
}

// The other tests compute from the pattern above, so this comparison is what ties their results to
// the program's own grid.
TEST(PuzzleTablesTest, ProgramPatternIsTheIssuesPattern) {
    for (std::size_t r = 0; r < 13; ++r) EXPECT_EQ(blockPattern[r], pattern[r]) << "row " << r + 1;
}

TEST(PuzzleTablesTest, NumberingRuleGivesTheIssuesClueTables) {
    // The oracle tables agree with the rule, so neither can hide a slip in the other.
    const Numbering n = numberThePattern();
    // Comparing the vectors covers their size and order too, so a missing, extra or misplaced
    // entry fails as well as a wrong field.
    EXPECT_EQ(n.across, acrossTable);
    EXPECT_EQ(n.down, downTable);
}

TEST(PuzzleTablesTest, ClueNumbersFirstCellsAndLengthsOfEveryIndex) {
    // Bundles one direction's expected table with the program's three sources for it, so that one
    // loop can check both directions. The tables are held by reference and are not copied.
    struct Direction {
        const char* name;
        const std::vector<Entry>& table;
        int (*number)(int);
        // The extra element lets the index from 1 be used directly as the subscript. Cell numbers
        // go up to 125, which still fits the 127 that std::int8_t can hold.
        const std::array<std::int8_t, clueCount + 1>& firstCell;
        const std::array<std::int8_t, clueCount + 1>& length;
    };
    const Direction directions[] = {
        {"across", acrossTable, acrossNumbers, gridTables.acrossFirstCell, gridTables.acrossLength},
        {"down", downTable, downNumbers, gridTables.downFirstCell, gridTables.downLength},
    };
    for (const Direction& d : directions)
        for (const Entry& e : d.table) {
            SCOPED_TRACE(std::string(d.name) + " index " + std::to_string(e.index));
            const auto i = static_cast<std::size_t>(e.index);
            EXPECT_EQ(d.number(e.index), e.number);
            EXPECT_EQ(d.firstCell[i], e.firstCell);
            EXPECT_EQ(d.length[i], e.length);
            // Takes the first cell back to its square: for Down index 13, cell 36 has to give row
            // 4 and column 7.
            EXPECT_EQ(cellRow(e.firstCell), e.row);
            EXPECT_EQ(cellColumn(e.firstCell), e.column);
        }
}

TEST(PuzzleTablesTest, CellNumbersRunInReadingOrder) {
    const Numbering n = numberThePattern();
    // Counted by hand from the pattern. The running totals 8, 18, 30 and so on up to 125 are the
    // last cell numbers of the rows.
    const std::array<int, 13> whitePerRow = {8, 10, 12, 11, 7, 11, 7, 11, 7, 11, 12, 10, 8};
    for (int r = 1; r <= 13; ++r) {
        int count = 0;
        for (int c = 1; c <= 13; ++c) {
            const int expected = n.cell[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
            EXPECT_EQ(cellAt(r, c), expected) << "row " << r << " column " << c;
            // For a black square cellAt has just been checked to give 0, and there is no cell
            // number to turn back into a row and column.
            if (expected == 0) continue;
            ++count;
            EXPECT_EQ(cellRow(expected), r);
            EXPECT_EQ(cellColumn(expected), c);
        }
        EXPECT_EQ(count, whitePerRow[static_cast<std::size_t>(r - 1)]) << "row " << r;
    }
    // Fixed points that do not depend on the numbering helper: the first and the last white square
    // of the grid.
    EXPECT_EQ(cellAt(1, 3), 1);
    EXPECT_EQ(cellAt(13, 11), cellCount);
}

TEST(PuzzleTablesTest, FourCellsBelongToOneEntryOnly) {
    // Cells 45 and 81 lie in no Across entry, 61 and 65 in no Down entry.
    auto inAcross = [](int cell) {
        // A span runs from its first column up to, but not including, column plus length. Cell 45
        // lies in row 5, column 7, while that row's entries cover columns 1 to 3 and 11 to 13, so
        // no entry matches.
        for (const Entry& e : acrossTable)
            if (cellRow(cell) == e.row && cellColumn(cell) >= e.column && cellColumn(cell) < e.column + e.length)
                return true;
        return false;
    };
    auto inDown = [](int cell) {
        for (const Entry& e : downTable)
            if (cellColumn(cell) == e.column && cellRow(cell) >= e.row && cellRow(cell) < e.row + e.length) return true;
        return false;
    };
    for (int cell = 1; cell <= cellCount; ++cell) {
        const bool loneAcross = cell == 45 || cell == 81;
        const bool loneDown = cell == 61 || cell == 65;
        // Comparing with the negated value checks both sides: the named cells must be in no entry,
        // and every other cell must be in one.
        EXPECT_EQ(inAcross(cell), !loneAcross) << "cell " << cell;
        EXPECT_EQ(inDown(cell), !loneDown) << "cell " << cell;
    }
    // Cell 45 carries no number although it is white; cell 36 above it carries Down 17.
    for (const Entry& e : acrossTable) EXPECT_NE(e.firstCell, 45);
    for (const Entry& e : downTable) EXPECT_NE(e.firstCell, 45);
    // The subscript is the entry's index, 13, not its clue number, 17.
    EXPECT_EQ(gridTables.downFirstCell[13], 36);
}

class CursorPositionTest : public ::testing::Test {
protected:
    // The order of these members matters: the platform is built from the folder's path and the
    // game from the platform. They are destroyed in reverse, so each outlives what was built on
    // it.
    test::TempDir directory;
    Platform platform{directory.path()};
    Game game{platform};
};

TEST_F(CursorPositionTest, EveryCellTakesItsRowsYAndItsColumnsX) {
    // Rows by their cell ranges, with the step of 25 between rows 7 and 8.
    struct RowRange {
        int first, last, y;
    };
    // Within either group of rows the step is 24, so row 7 is at 35 + 6 * 24 = 179 and row 13 at
    // 204 + 5 * 24 = 324.
    const RowRange rows[] = {{1, 8, 35},     {9, 18, 59},     {19, 30, 83},   {31, 41, 107}, {42, 48, 131},
                             {49, 59, 155},  {60, 66, 179},   {67, 77, 204},  {78, 84, 228}, {85, 95, 252},
                             {96, 107, 276}, {108, 117, 300}, {118, 125, 324}};
    // Columns with their x and their cells, top to bottom.
    struct Column {
        int x;
        std::vector<int> cells;
    };
    // The columns are evenly spaced, x = 21 + 24 * (column - 1), so column 7 is at 165. The cells
    // are listed outright so that the check does not lean on cellColumn.
    const Column columns[] = {
        {21, {19, 31, 42, 49, 67, 78, 85, 96}},
        {45, {9, 20, 32, 43, 50, 68, 79, 86, 97, 108}},
        {69, {1, 10, 21, 33, 44, 51, 69, 80, 87, 98, 109, 118}},
        {93, {2, 11, 22, 52, 60, 70, 99, 110, 119}},
        {117, {3, 12, 23, 34, 61, 88, 100, 111, 120}},
        {141, {4, 13, 24, 35, 53, 62, 71, 89, 101, 112, 121}},
        {165, {36, 45, 54, 63, 72, 81, 90}},
        {189, {5, 14, 25, 37, 55, 64, 73, 91, 102, 113, 122}},
        {213, {6, 15, 26, 38, 65, 92, 103, 114, 123}},
        {237, {7, 16, 27, 56, 66, 74, 104, 115, 124}},
        {261, {8, 17, 28, 39, 46, 57, 75, 82, 93, 105, 116, 125}},
        {285, {18, 29, 40, 47, 58, 76, 83, 94, 106, 117}},
        {309, {30, 41, 48, 59, 77, 84, 95, 107}},
    };
    // Counts how often each cell turns up in the lists, so that a gap or a repeat in this test's
    // own data is noticed at the end.
    std::array<int, cellCount + 1> seen{};
    for (const Column& column : columns)
        for (int cell : column.cells) {
            ++seen[static_cast<std::size_t>(cell)];
            // A cell that no range covers keeps 0, which is no row's position, and so shows up as
            // a failure.
            int y = 0;
            for (const RowRange& row : rows)
                if (cell >= row.first && cell <= row.last) y = row.y;
            game.currentCell = static_cast<std::int16_t>(cell);
            game.setCursorPosition();
            EXPECT_EQ(game.cursorX, column.x) << "cell " << cell;
            EXPECT_EQ(game.cursorY, y) << "cell " << cell;
        }
    for (int cell = 1; cell <= cellCount; ++cell) EXPECT_EQ(seen[static_cast<std::size_t>(cell)], 1) << "cell " << cell;
}

TEST_F(CursorPositionTest, CellsOutsideTheGridLeaveThePosition) {
    // The nearest numbers outside 1 to 125, a negative one, and the largest that std::int16_t can
    // hold.
    for (int outside : {0, 126, -1, 32767}) {
        // Every round first goes to cell 45, at (165, 131), so the expected position is known and
        // does not depend on the round before.
        game.currentCell = 45;
        game.setCursorPosition();
        game.currentCell = static_cast<std::int16_t>(outside);
        game.setCursorPosition();
        EXPECT_EQ(game.cursorX, 165) << "cell " << outside;
        EXPECT_EQ(game.cursorY, 131) << "cell " << outside;
    }
}

}  // namespace
}  // namespace kwirl
