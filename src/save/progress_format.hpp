#pragma once
// The progress file's format: two lines, the 125 cell bytes ("A" to "Z", or
// 255 for an empty cell) and the cursor cell as a number is written to a
// text file (" 7 "), each ending in CR LF, nothing after.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "play/issue.hpp"
#include "play/puzzle.hpp"

namespace kwirl {

inline constexpr char emptyCellByte = '\xFF';
// The shortest and the longest file a save of issue 6 writes: cursor on cell 1 to 9, and 100 to 125.
inline constexpr std::size_t shortestProgressFile = 132;
inline constexpr std::size_t longestProgressFile = 134;
// The longest file a save of an issue with `cells` white cells writes: the
// cell bytes, two line ends and the cursor cell's digits between spaces.
constexpr std::size_t longestProgressFileOf(int cells) {
    return static_cast<std::size_t>(cells) + 6 + (cells >= 100 ? 3 : cells >= 10 ? 2 : 1);
}
static_assert(longestProgressFileOf(cellCount) == longestProgressFile);

// What a progress file holds: the letter of each cell ('\0' for an empty
// cell), indexed by cell number, and the cursor cell.
struct SavedProgress {
    std::array<char, maxCellCount + 1> letters{};
    int cursorCell = 0;
};

// The content of a progress file of an issue with `cells` white cells, only
// when its bytes are exactly what a save of that issue writes; anything
// else (another issue's file among them) gives nothing.
std::optional<SavedProgress> readProgressBytes(std::string_view bytes, int cells);

// The bytes a save writes for the 125 cell bytes and the cursor cell.
std::string progressFileBytes(std::string_view cells, int cursorCell);

// Added (behaviour 101): a crossword with rebus squares keeps its progress in a format of its own, version 2: the
// line "KWIRL PROGRESS 2", one line per cell with what the player typed there
// (empty for an empty cell; up to 12 capitals, digits and signs), and the
// cursor cell as the first format writes it; each line ends in CR LF.
inline constexpr std::string_view rebusProgressHeader = "KWIRL PROGRESS 2";
inline constexpr std::size_t longestEntry = 12;
constexpr std::size_t longestRebusProgressFileOf(int cells) {
    return rebusProgressHeader.size() + 2 + static_cast<std::size_t>(cells) * (longestEntry + 2) + 7;
}

struct SavedEntries {
    std::vector<std::string> entries;  // by cell, from cell 1
    int cursorCell = 0;
};

// The entries of a version 2 file of an issue with `cells` white cells,
// only when its bytes are exactly what a save of that issue writes.
std::optional<SavedEntries> readRebusProgressBytes(std::string_view bytes, int cells);
std::string rebusProgressBytes(const std::vector<std::string>& entries, int cursorCell);

}  // namespace kwirl
