#pragma once
// Issue 6, the issue built into the program: its squares, taken from the
// block pattern and the solution rows, and its tables, computed at compile
// time.
#include <array>
#include <string_view>

#include "play/issue.hpp"
#include "play/puzzle.hpp"
#include "play/puzzle_content.hpp"

namespace kwirl {

// Row by row: '#' for a black square, else the solution letter, which the
// solution view's row holds at every second character.
inline constexpr std::array<char, gridSize* gridSize> builtInSquares = [] {
    std::array<char, gridSize * gridSize> squares{};
    for (int r = 1; r <= gridSize; ++r)
        for (int c = 1; c <= gridSize; ++c)
            squares[static_cast<std::size_t>((r - 1) * gridSize + c - 1)] =
                isBlack(r, c) ? '#'
                              : solutionRowTexts[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(2 * c - 1)];
    return squares;
}();

// Whether an issue's board has issue 6's black squares: its clue numbers and
// the solution view's covers are then drawn from issue 6's own data.
constexpr bool hasBuiltInPattern(const IssueTables& t) {
    if (t.boardColumns != gridSize || t.boardRows != gridSize) return false;
    for (int r = 1; r <= gridSize; ++r)
        for (int c = 1; c <= gridSize; ++c)
            if (t.isBlack(r, c) != isBlack(r, c)) return false;
    return true;
}

inline constexpr std::string_view builtInLabel = "VOL I - 6";
inline constexpr std::string_view builtInDate = "March 20, 1995";
inline constexpr std::string_view publicationTitle = "VELTROSIA Crossword";

}  // namespace kwirl
