#include "save/progress_format.hpp"

namespace kwirl {

namespace {
// The cursor cell's line, when it is what a save writes.
std::optional<int> cursorLine(std::string_view line, int cellsOfIssue);
}  // namespace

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
    const std::optional<int> cell = cursorLine(bytes.substr(cells + 2), cellsOfIssue);
    if (!cell) return std::nullopt;
    progress.cursorCell = *cell;
    return progress;
}

namespace {
std::optional<int> cursorLine(std::string_view line, int cellsOfIssue) {
    // The cursor cell as a save writes a number: a space, the digits without
    // leading zeros, a space, and the line end.
    if (line.size() < 5 || line.front() != ' ' || !line.ends_with(" \r\n")) return std::nullopt;
    const std::string_view digits = line.substr(1, line.size() - 4);
    if (digits.front() == '0') return std::nullopt;
    int cell = 0;
    for (char d : digits) {
        if (d < '0' || d > '9') return std::nullopt;
        cell = cell * 10 + (d - '0');
    }
    if (cell < 1 || cell > cellsOfIssue) return std::nullopt;
    return cell;
}
}  // namespace

std::optional<SavedEntries> readRebusProgressBytes(std::string_view bytes, int cells) {
    if (cells < 1 || cells > maxCellCount || bytes.size() > longestRebusProgressFileOf(cells)) return std::nullopt;
    auto takeLine = [&](std::string_view& line) {
        const auto end = bytes.find("\r\n");
        if (end == std::string_view::npos) return false;
        line = bytes.substr(0, end);
        bytes.remove_prefix(end + 2);
        return true;
    };
    std::string_view line;
    if (!takeLine(line) || line != rebusProgressHeader) return std::nullopt;
    SavedEntries saved;
    for (int i = 0; i < cells; ++i) {
        if (!takeLine(line) || line.size() > longestEntry) return std::nullopt;
        for (char c : line)
            if (c <= ' ' || c > '~' || (c >= 'a' && c <= 'z')) return std::nullopt;
        saved.entries.emplace_back(line);
    }
    const std::optional<int> cell = cursorLine(bytes, cells);
    if (!cell) return std::nullopt;
    saved.cursorCell = *cell;
    return saved;
}

std::string rebusProgressBytes(const std::vector<std::string>& entries, int cursorCell) {
    std::string out = std::string(rebusProgressHeader) + "\r\n";
    for (const auto& entry : entries) out += entry + "\r\n";
    return out + " " + std::to_string(cursorCell) + " \r\n";
}

std::string progressFileBytes(std::string_view cells, int cursorCell) {
    // The two lines as writeLine and writeNumber put them in a file.
    return std::string(cells) + "\r\n " + std::to_string(cursorCell) + " \r\n";
}

}  // namespace kwirl
