#pragma once
// The issue's grid: its block pattern, and the tables that follow from it:
// cell numbers in reading order, the clue numbering, the cursor positions
// of the cells and the four cursor-movement tables. All of it is computed
// at compile time from the pattern.
#include <array>
#include <cstdint>
#include <string_view>

namespace kwirl {

inline constexpr int gridSize = 13;
inline constexpr int cellCount = 125;
inline constexpr int clueCount = 29;

// '#' a black square, '.' a white cell; row 1 first.
inline constexpr std::array<std::string_view, gridSize> blockPattern = {
    "##....#....##", "#.....#.....#", "......#......", "...#.....#...", "...###.###...",
    "....#...#....", "###.......###", "....#...#....", "...###.###...", "...#.....#...",
    "......#......", "#.....#.....#", "##....#....##",
};

constexpr bool isBlack(int row, int column) {
    return blockPattern[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)] == '#';
}

struct GridTables {
    std::array<std::int8_t, cellCount + 1> row{};                              // by cell number
    std::array<std::int8_t, cellCount + 1> column{};                           // by cell number
    std::array<std::array<std::int8_t, gridSize + 1>, gridSize + 1> cellAt{};  // 0 for a black square
    std::array<std::int8_t, clueCount + 1> acrossNumbers{};                    // by clue index
    std::array<std::int8_t, clueCount + 1> downNumbers{};
    std::array<std::int8_t, clueCount + 1> acrossFirstCell{};
    std::array<std::int8_t, clueCount + 1> downFirstCell{};
    std::array<std::int8_t, clueCount + 1> acrossLength{};
    std::array<std::int8_t, clueCount + 1> downLength{};
};

constexpr GridTables makeGridTables() {
    GridTables t{};
    int cell = 0;
    for (int r = 1; r <= gridSize; ++r)
        for (int c = 1; c <= gridSize; ++c)
            if (!isBlack(r, c)) {
                ++cell;
                t.row[static_cast<std::size_t>(cell)] = static_cast<std::int8_t>(r);
                t.column[static_cast<std::size_t>(cell)] = static_cast<std::int8_t>(c);
                t.cellAt[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = static_cast<std::int8_t>(cell);
            }
    auto white = [](int r, int c) { return r >= 1 && r <= gridSize && c >= 1 && c <= gridSize && !isBlack(r, c); };
    int number = 0;
    int across = 0;
    int down = 0;
    for (int r = 1; r <= gridSize; ++r)
        for (int c = 1; c <= gridSize; ++c) {
            if (!white(r, c)) continue;
            const bool startsAcross = !white(r, c - 1) && white(r, c + 1);
            const bool startsDown = !white(r - 1, c) && white(r + 1, c);
            if (!startsAcross && !startsDown) continue;
            ++number;
            const auto first = t.cellAt[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
            if (startsAcross) {
                ++across;
                int length = 0;
                while (white(r, c + length)) ++length;
                t.acrossNumbers[static_cast<std::size_t>(across)] = static_cast<std::int8_t>(number);
                t.acrossFirstCell[static_cast<std::size_t>(across)] = first;
                t.acrossLength[static_cast<std::size_t>(across)] = static_cast<std::int8_t>(length);
            }
            if (startsDown) {
                ++down;
                int length = 0;
                while (white(r + length, c)) ++length;
                t.downNumbers[static_cast<std::size_t>(down)] = static_cast<std::int8_t>(number);
                t.downFirstCell[static_cast<std::size_t>(down)] = first;
                t.downLength[static_cast<std::size_t>(down)] = static_cast<std::int8_t>(length);
            }
        }
    return t;
}

inline constexpr GridTables gridTables = makeGridTables();

// Clue number of each clue index (1..29).
constexpr int acrossNumbers(int index) { return gridTables.acrossNumbers[static_cast<std::size_t>(index)]; }
constexpr int downNumbers(int index) { return gridTables.downNumbers[static_cast<std::size_t>(index)]; }
constexpr int cellRow(int cell) { return gridTables.row[static_cast<std::size_t>(cell)]; }
constexpr int cellColumn(int cell) { return gridTables.column[static_cast<std::size_t>(cell)]; }
constexpr int cellAt(int row, int column) {
    return gridTables.cellAt[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

// Cursor position of each grid row and column, in play-window units. Rows 7
// and 8 lie 25 apart, all others 24.
inline constexpr std::array<std::int16_t, gridSize + 1> cursorYOfRow = {0,   35,  59,  83,  107, 131, 155,
                                                                        179, 204, 228, 252, 276, 300, 324};
constexpr std::int16_t cursorXOfColumn(int column) { return static_cast<std::int16_t>(21 + 24 * (column - 1)); }

// The play-window row shown on a pixel row of the play area: y = 59 +
// 420 * units / 479, to the nearest pixel, halves to even.
constexpr int playAreaPixelRow(int units) {
    const int scaled = 420 * units;
    int y = scaled / 479;
    const int rest = scaled % 479;
    if (2 * rest > 479 || (2 * rest == 479 && y % 2 == 1)) ++y;
    return 59 + y;
}

// The cell under a pixel of the screen, or 0 for a black square, a grid
// line or anywhere off the grid. In play-window units the grid lines stand
// at x = 11 + 24k and y = 15 + 24k, the double frame at 11-12 and 323-324
// across and 15-16 and 327-328 down. The play window squeezes 479 units into
// 420 pixel rows, so a pixel row can show two units: one that shows a line
// is the line's.
struct BoardSquare {
    int row = 0, column = 0;  // 0, 0: no square
};
constexpr BoardSquare boardSquareAtPixel(int x, int y) {
    if (x <= 12 || x >= 323 || y < 59 || y > 479) return {};
    if ((x - 11) % 24 == 0) return {};
    int units = -1;
    for (int u = (y - 59) * 479 / 420 - 1; u <= (y - 59) * 479 / 420 + 2; ++u) {
        if (u < 0 || playAreaPixelRow(u) != y) continue;
        if (u <= 16 || u >= 327 || (u - 15) % 24 == 0) return {};
        units = u;
    }
    if (units < 0) return {};
    return {(units - 15) / 24 + 1, (x - 11) / 24 + 1};
}
constexpr int cellAtPixel(int x, int y) {
    const BoardSquare square = boardSquareAtPixel(x, y);
    if (square.row == 0) return 0;
    return isBlack(square.row, square.column) ? 0 : cellAt(square.row, square.column);
}

// The four movement tables: the target of a move from each cell, stepping
// over black squares and wrapping within the row or column.
struct MoveTables {
    std::array<std::int8_t, cellCount + 1> up{}, down{}, right{}, left{};
};

constexpr int moveTarget(int cell, int dr, int dc) {
    int r = cellRow(cell);
    int c = cellColumn(cell);
    do {
        r += dr;
        c += dc;
        if (r == 0) r = gridSize;
        if (r == gridSize + 1) r = 1;
        if (c == 0) c = gridSize;
        if (c == gridSize + 1) c = 1;
    } while (isBlack(r, c));
    return cellAt(r, c);
}

constexpr MoveTables makeMoveTables() {
    MoveTables m{};
    for (int cell = 1; cell <= cellCount; ++cell) {
        const auto i = static_cast<std::size_t>(cell);
        m.up[i] = static_cast<std::int8_t>(moveTarget(cell, -1, 0));
        m.down[i] = static_cast<std::int8_t>(moveTarget(cell, 1, 0));
        m.right[i] = static_cast<std::int8_t>(moveTarget(cell, 0, 1));
        m.left[i] = static_cast<std::int8_t>(moveTarget(cell, 0, -1));
    }
    return m;
}

inline constexpr MoveTables moveTables = makeMoveTables();

}  // namespace kwirl
