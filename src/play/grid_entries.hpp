#pragma once
// The numbering of a crossword grid, in one place for the readers and the
// game: a white square that begins a run of two or more white squares along
// its row (Across) or down its column (Down) takes the next number, in
// reading order. A run ends at a black square, at the grid's edge and at a
// bar (a thick line between two squares of a barred grid).
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace kwirl {

// What a square may carry beside its letter, as bits of IssueContent::marks.
enum SquareMark : std::uint8_t {
    markCircle = 1,  // a circle drawn in the square
    markShade = 2,   // the square shaded
    barRight = 4,    // a bar on the square's right side: no Across run goes through it
    barBelow = 8,    // a bar under the square: no Down run goes through it
};

struct GridEntry {
    int number = 0;
    bool across = true;
    int row = 0;  // 0-based, of the first square
    int column = 0;
    int length = 0;
};

// The entries of a `width` by `height` grid whose `squares`, row by row, are
// '#' for black and anything else for white, with `marks` (width * height
// bits of SquareMark, or empty: no bars). By clue number, Across before Down
// where a number begins both.
std::vector<GridEntry> gridEntries(int width, int height, std::string_view squares,
                                   std::span<const std::uint8_t> marks = {});

}  // namespace kwirl
