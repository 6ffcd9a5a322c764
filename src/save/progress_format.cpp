#include "save/progress_format.hpp"

namespace kwirl {

std::optional<SavedProgress> readProgressBytes(std::string_view bytes, int cellsOfIssue) {
    // Mended (behaviour 17): only the bytes a save writes give a game; no other character reaches the grid.
    if (cellsOfIssue < 1 || cellsOfIssue > maxCellCount) return std::nullopt;
    const auto cells = static_cast<std::size_t>(cellsOfIssue);
    // Added (behaviour 55): a file of another issue, with another number of cells, is no saved game.
    if (bytes.size() < cells + 7 || bytes.size() > longestProgressFileOf(cellsOfIssue)) return std::nullopt;
    SavedProgress progress;
    for (std::size_t i = 0; i < cells; ++i) {
        const char c = bytes[i];
        if (c == emptyCellByte) continue;
        if (c < 'A' || c > 'Z') return std::nullopt;
        progress.letters[i + 1] = c;
    }
    if (bytes.substr(cells, 2) != "\r\n") return std::nullopt;
    // The cursor cell as a save writes a number: a space, the digits without
    // leading zeros, a space, and the line end.
    const std::string_view line = bytes.substr(cells + 2);
    if (line.size() < 5 || line.front() != ' ' || !line.ends_with(" \r\n")) return std::nullopt;
    const std::string_view digits = line.substr(1, line.size() - 4);
    if (digits.front() == '0') return std::nullopt;
    int cell = 0;
    for (char d : digits) {
        if (d < '0' || d > '9') return std::nullopt;
        cell = cell * 10 + (d - '0');
    }
    if (cell < 1 || cell > cellsOfIssue) return std::nullopt;
    progress.cursorCell = cell;
    return progress;
}

std::string progressFileBytes(std::string_view cells, int cursorCell) {
    // The two lines as writeLine and writeNumber put them in a file.
    return std::string(cells) + "\r\n " + std::to_string(cursorCell) + " \r\n";
}

}  // namespace kwirl
