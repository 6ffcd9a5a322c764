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

// What is in the place of the progress file of `issue` ("kwirl6.sav" for
// issue 6) in a folder. The
// file is read as the game reads it: only a regular file of that name (never
// through a link, never a pipe or a device), and only when its bytes are
// exactly what a save writes.
struct FoundProgress {
    enum class Kind { game, missing, notAFile, damaged, unreadable };
    Kind kind = Kind::missing;
    std::optional<SavedProgress> saved;  // for a game
    std::string shownName;               // the file's path, quoted for a message
    std::string failure;                 // for an unreadable file: the name and the reason
};
FoundProgress findProgressFile(const std::filesystem::path& directory, const Issue& issue = builtInIssue());

// The progress of the folder's file, only when it is a saved game.
std::optional<SavedProgress> readProgressFile(const std::filesystem::path& directory,
                                              const Issue& issue = builtInIssue());

// The progress an export takes from the game's folder, saying in one line
// on `errors` what it did not take: a file that is no saved game (damaged,
// or not a regular file), or, when the folder has none, a game in the
// player's data folder `userFolder` (that --user-game-dir would export).
// False, after one line, when the file is there but cannot be read: the
// export is not made.
bool progressForExport(const std::filesystem::path& directory, const std::optional<std::filesystem::path>& userFolder,
                       std::ostream& errors, std::optional<SavedProgress>& saved, const Issue& issue = builtInIssue());

// The solution letter of the square at (row, column) of the puzzle, 1-based;
// '\0' on a black square.
char solutionLetter(int row, int column, const Issue& issue = builtInIssue());

// The cell number of the square at (row, column) of the puzzle, 0 on a black square.
int puzzleCellAt(const Issue& issue, int row, int column);

// Writes `bytes` to `file` ("-" for `standardOutput`). Returns the exit
// status of an export: 0, or 1 after one line on `errors`.
int writeExport(const std::string& file, const std::string& bytes, std::ostream& standardOutput, std::ostream& errors);

}  // namespace kwirl
