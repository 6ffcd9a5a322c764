#pragma once
// An issue (issue 6 unless another is given) as an Across Lite .puz crossword (the binary format
// that most crossword programs read), with the player's letters from the
// progress file when there is a whole one.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "formats/export.hpp"
#include "formats/puz_checksum.hpp"

namespace kwirl {

// The issue as the bytes of a .puz file, version 1.3: the header with all
// its checksums, the solution, the fill (with saved progress, its letters;
// '-' on every other white cell), then title, author, copyright, the clues
// in clue-number order (Across before Down for the same number) and empty
// notes, each a NUL-terminated Latin-1 string.
// An opened crossword's title, author and copyright are its label, notice
// and date, in Windows-1252 ("?" for what that lacks).
std::string issueAsPuz(const std::optional<SavedProgress>& saved, const Issue& issue = builtInIssue());

// `kwirl --export-puz FILE`: writes the issue, with its progress file in the
// working directory when it reads back whole, to FILE ("-" for standard
// output). Returns the exit status: 0, or 1 after one line on `errors`.
// What it does not take it says in one line (see progressForExport).
int exportPuz(const std::string& file, const std::filesystem::path& workingDirectory, std::ostream& standardOutput,
              std::ostream& errors, const std::optional<std::filesystem::path>& userFolder = std::nullopt,
              const Issue& issue = builtInIssue());

}  // namespace kwirl
