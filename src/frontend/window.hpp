#pragma once
// The game window (SDL2): the screen scaled by a whole factor, the host's
// keys turned into the program's keys.
#include <filesystem>
#include <optional>

namespace kwirl {

struct WindowOptions {
    std::optional<int> scale;  // whole-number scale; default: the largest that fits the desktop
    bool fullscreen = false;
    std::filesystem::path directory = ".";  // the game's folder, where the progress file is
};

// Runs the game in a window and returns the exit status. Without a display
// it says so in one line on standard error and returns 1.
int runWindow(const WindowOptions& options);

}  // namespace kwirl
