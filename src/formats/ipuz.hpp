#pragma once
// An issue (issue 6 unless another is given) as an .ipuz crossword (the open JSON format of
// crossword programs), with the player's letters from the progress file
// when there is a whole one.
#include <array>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "formats/export.hpp"
#include "play/puzzle.hpp"

namespace kwirl {

// The issue as an ipuz document; with saved progress, its letters as "saved".
nlohmann::json issueAsIpuz(const std::optional<SavedProgress>& saved, const Issue& issue = builtInIssue());

// `kwirl --export-ipuz FILE`: writes the issue, with its progress file in the
// working directory when it reads back whole, to FILE ("-" for standard
// output). Returns the exit status: 0, or 1 after one line on `errors`.
// What it does not take it says in one line (see progressForExport).
int exportIpuz(const std::string& file, const std::filesystem::path& workingDirectory, std::ostream& standardOutput,
               std::ostream& errors, const std::optional<std::filesystem::path>& userFolder = std::nullopt,
               const Issue& issue = builtInIssue());

}  // namespace kwirl
