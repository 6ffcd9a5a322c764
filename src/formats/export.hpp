#pragma once
// What the crossword exports (.ipuz, .puz) share: the player's letters from
// the progress file, the solution letter of each square, and writing the
// exported bytes to a file or to standard output.
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "play/issue.hpp"
#include "save/progress_format.hpp"

namespace kwirl {

// The progress file of `issue` ("kwirl6.sav" for issue 6) in a directory,
// read as a save of that issue writes it; nothing when it is missing, not a
// plain file or not whole.
std::optional<SavedProgress> readProgressFile(const std::filesystem::path& directory,
                                              const Issue& issue = builtInIssue());

// The solution letter of the square at (row, column) of the puzzle, 1-based;
// '\0' on a black square.
char solutionLetter(int row, int column, const Issue& issue = builtInIssue());

// The cell number of the square at (row, column) of the puzzle, 0 on a black square.
int puzzleCellAt(const Issue& issue, int row, int column);

// Writes `bytes` to `file` ("-" for `standardOutput`). Returns the exit
// status of an export: 0, or 1 after one line on `errors`.
int writeExport(const std::string& file, const std::string& bytes, std::ostream& standardOutput, std::ostream& errors);

}  // namespace kwirl
