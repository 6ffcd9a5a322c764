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
#include <vector>

#include "play/issue.hpp"

namespace kwirl::web {

// The issue the next run plays: the last puzzle opened, else none (issue 6).
std::optional<Issue> currentPuzzle(const std::filesystem::path& folder);

// Reads a file the page was given. One that plays is kept in the folder and
// becomes the current puzzle. `line` is what the page's notice says: the
// refusal, or what the file holds that the game leaves out.
struct Opened {
    bool plays = false;
    std::string line;
};
Opened openPuzzle(const std::filesystem::path& folder, std::string_view name, std::string_view bytes);

// The shelf: every crossword the page keeps, issue 6 first (its name
// empty), then the opened ones by their stored names; each with its title,
// how many of its white squares hold a letter (in the unfinished session,
// else in the progress file) and whether it is the one the next run plays.
struct ShelfEntry {
    std::string name;
    std::string title;
    int filled = 0;
    int cells = 0;
    bool current = false;
};
std::vector<ShelfEntry> shelf(const std::filesystem::path& folder);

// Makes the crossword of the shelf named `name` ("" issue 6) the one the
// next run plays; false when the shelf has none of that name.
bool choosePuzzle(const std::filesystem::path& folder, std::string_view name);

// Removes an opened crossword from the shelf with its progress file and its
// session; when it was the one played, issue 6 is played next. False when
// the shelf has none of that name (issue 6 cannot be removed).
bool removePuzzle(const std::filesystem::path& folder, std::string_view name);

}  // namespace kwirl::web
