#pragma once
// Where the board's squares lie in the play window. A grid of up to 13 by
// 13 squares is drawn on issue 6's board: 13 squares of 24 units inside the
// double frame from 11 to 324 across and 15 to 328 down. A larger grid has
// as many squares as it needs, each as large as the frame allows for the
// longer side (20 units for 15 squares, 14 for 21, 12 for 25), the frame
// drawn round them in the middle of the old frame's place.
#include "play/issue.hpp"
#include "play/puzzle.hpp"

namespace kwirl {

struct BoardLayout {
    int columns = boardSize, rows = boardSize;
    int pitch = 24;        // units from one grid line to the next, across and down
    int x0 = 11, y0 = 15;  // the outer frame's left and top line

    constexpr int lineLeftOf(int column) const { return x0 + pitch * (column - 1); }
    constexpr int lineAbove(int row) const { return y0 + pitch * (row - 1); }
    constexpr int right() const { return x0 + pitch * columns; }  // the inner frame's right line
    constexpr int bottom() const { return y0 + pitch * rows; }    // and its bottom line
};

// The square size of a grid of `squares` squares along its longer side.
constexpr int pitchFor(int squares) { return squares <= boardSize ? 24 : (24 * boardSize) / squares; }

constexpr BoardLayout boardLayout(const IssueTables& t) {
    BoardLayout layout;
    if (!t.large()) return layout;
    layout.columns = t.boardColumns;
    layout.rows = t.boardRows;
    layout.pitch = pitchFor(t.boardColumns > t.boardRows ? t.boardColumns : t.boardRows);
    layout.x0 = 11 + (24 * boardSize - layout.pitch * layout.columns) / 2;
    layout.y0 = 15 + (24 * boardSize - layout.pitch * layout.rows) / 2;
    return layout;
}

// The board square under a pixel of the screen, or none on a grid line, on
// the frame or off the board. On issue 6's board this is
// boardSquareAtPixel; on a larger one, the same rule at its own lines: a
// pixel row that shows a line's unit is the line's.
constexpr BoardSquare squareAtPixel(const BoardLayout& layout, int x, int y) {
    if (layout.pitch == 24) return boardSquareAtPixel(x, y);
    const int p = layout.pitch;
    if (x <= layout.x0 + 1 || x >= layout.right() || y < 59 || y > 479) return {};
    if ((x - layout.x0) % p == 0) return {};
    int units = -1;
    for (int u = (y - 59) * 479 / 420 - 1; u <= (y - 59) * 479 / 420 + 2; ++u) {
        if (u < 0 || playAreaPixelRow(u) != y) continue;
        if (u <= layout.y0 + 1 || u >= layout.bottom() || (u - layout.y0) % p == 0) return {};
        units = u;
    }
    if (units < 0) return {};
    return {(units - layout.y0) / p + 1, (x - layout.x0) / p + 1};
}

}  // namespace kwirl

namespace kwirl {

// From this square size up the board draws issue 6's letters and digits (at scale 4);
// below it the small ones (small_glyphs.hpp).
inline constexpr int largeGlyphPitch = 19;
// The colour of a shaded square.
inline constexpr int shadeColour = 15;

}  // namespace kwirl
