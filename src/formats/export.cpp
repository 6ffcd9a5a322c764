#include "formats/export.hpp"

#include <fstream>
#include <stdexcept>

#include "flow/game.hpp"
#include "formats/output_file.hpp"
#include "save/progress_name.hpp"

namespace kwirl {

std::optional<SavedProgress> readProgressFile(const std::filesystem::path& directory, const Issue& issue) {
    const std::filesystem::path path = directory / progressFileNameOf(issue);
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // One byte more than the longest file, so that a longer one is seen as such.
    const int cells = issue.tables().cellCount;
    std::string bytes(longestProgressFileOf(cells) + 1, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return readProgressBytes(bytes, cells);
}

int puzzleCellAt(const Issue& issue, int row, int column) {
    const IssueTables& t = issue.tables();
    return t.cellOf(t.top + row, t.left + column);
}

char solutionLetter(int row, int column, const Issue& issue) {
    const int cell = puzzleCellAt(issue, row, column);
    return cell == 0 ? '\0' : issue.tables().solution[static_cast<std::size_t>(cell)];
}

int writeExport(const std::string& file, const std::string& bytes, std::ostream& standardOutput, std::ostream& errors) {
    try {
        writeOutputFile(file, bytes, "the puzzle", standardOutput);
    } catch (const std::runtime_error& error) {
        errors << "kwirl: " << error.what() << '\n';
        return 1;
    }
    return 0;
}

}  // namespace kwirl
