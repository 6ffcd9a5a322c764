#pragma once
// The folders the program keeps the game in.
#include <filesystem>
#include <optional>

namespace kwirl {

// $XDG_DATA_HOME/kwirl, or ~/.local/share/kwirl: created, with any missing
// folder above it, readable by the player only. Throws std::runtime_error
// with a one-line reason.
std::filesystem::path userGameDirectory();

// Where that folder is, without making it; nothing when neither variable
// gives an absolute path.
std::optional<std::filesystem::path> userGameDirectoryPath();

}  // namespace kwirl
