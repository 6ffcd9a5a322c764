#pragma once
// The web page's crossword files: the puzzles the player opened (with the
// file button, by dropping a file on the page, or by the page's address,
// kwirl.html#puzzle=NAME) are kept in the game's folder, which the browser
// stores, beside each one's progress file; the last one opened is the one
// the next run plays.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "play/issue.hpp"

namespace kwirl::web {

// The issue the next run plays: the last puzzle opened, else none (issue 6).
std::optional<IssueContent> currentPuzzle(const std::filesystem::path& folder);

// Reads a file the page was given. One that plays is kept in the folder and
// becomes the current puzzle. `line` is what the page's notice says: the
// refusal, or what the file holds that the game leaves out.
struct Opened {
    bool plays = false;
    std::string line;
};
Opened openPuzzle(const std::filesystem::path& folder, std::string_view name, std::string_view bytes);

}  // namespace kwirl::web
