#include "formats/export.hpp"

#include <fstream>
#include <stdexcept>

#include "flow/game.hpp"
#include "formats/output_file.hpp"
#include "play/puzzle_content.hpp"

namespace kwirl {

std::optional<SavedProgress> readProgressFile(const std::filesystem::path& directory) {
    const std::filesystem::path path = directory / progressFileName;
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // One byte more than the longest file, so that a longer one is seen as such.
    std::string bytes(longestProgressFile + 1, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return readProgressBytes(bytes);
}

char solutionLetter(int row, int column) {
    // The solution view's rows hold the letter of column c at 2c - 1, "0" on a black square.
    const char square = solutionRowTexts[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(2 * column - 1)];
    return square == '0' ? '\0' : square;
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
