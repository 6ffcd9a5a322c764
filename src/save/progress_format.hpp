#pragma once
// The progress file's format: two lines, the 125 cell bytes ("A" to "Z", or
// 255 for an empty cell) and the cursor cell as a number is written to a
// text file (" 7 "), each ending in CR LF, nothing after.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "play/puzzle.hpp"

namespace kwirl {

inline constexpr char emptyCellByte = '\xFF';
// The shortest and the longest file a save writes: cursor on cell 1 to 9, and 100 to 125.
inline constexpr std::size_t shortestProgressFile = 132;
inline constexpr std::size_t longestProgressFile = 134;

// What a progress file holds: the letter of each cell ('\0' for an empty
// cell), indexed by cell number, and the cursor cell.
struct SavedProgress {
    std::array<char, cellCount + 1> letters{};
    int cursorCell = 0;
};

// The content of a progress file, only when its bytes are exactly what a
// save writes; anything else gives nothing.
std::optional<SavedProgress> readProgressBytes(std::string_view bytes);

// The bytes a save writes for the 125 cell bytes and the cursor cell.
std::string progressFileBytes(std::string_view cells, int cursorCell);

}  // namespace kwirl
