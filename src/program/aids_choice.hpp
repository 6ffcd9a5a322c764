#pragma once
// The player's choice of the solver's aids, kept for the window's next start
// in $XDG_CONFIG_HOME/kwirl/aids (by default ~/.config/kwirl/aids): "on" or
// "off" and a line end. No file, or anything else in it: the 1995 rules.
#include <filesystem>
#include <optional>

namespace kwirl {

// Where the choice is kept; nothing when neither XDG_CONFIG_HOME nor HOME is an absolute path.
std::optional<std::filesystem::path> aidsChoicePath();

// The kept choice: true only when the file says "on".
bool readAidsChoice();

// Keeps the choice, making the folders as needed; false when it could not.
bool keepAidsChoice(bool on);

// Forgets the choice (removes the file): the next start plays by the 1995 rules.
void resetAidsChoice();

}  // namespace kwirl
