#pragma once
// What the crossword exports (.ipuz, .puz) share: the player's letters from
// the progress file, the solution letter of each square, and writing the
// exported bytes to a file or to standard output.
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "save/progress_format.hpp"

namespace kwirl {

// The progress file "kwirl6.sav" in a directory, read as a save writes it;
// nothing when it is missing, not a plain file or not whole.
std::optional<SavedProgress> readProgressFile(const std::filesystem::path& directory);

// The solution letter of the square at (row, column), 1-based; '\0' on a
// black square. Read from the rows the solution view prints.
char solutionLetter(int row, int column);

// Writes `bytes` to `file` ("-" for `standardOutput`). Returns the exit
// status of an export: 0, or 1 after one line on `errors`.
int writeExport(const std::string& file, const std::string& bytes, std::ostream& standardOutput, std::ostream& errors);

}  // namespace kwirl
