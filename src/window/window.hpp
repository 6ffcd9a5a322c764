#pragma once
// The game window (SDL2): the screen's picture as large as the window
// allows with its shape kept, the host's keys and clicks turned into the
// program's.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "play/issue.hpp"

namespace kwirl {

struct WindowOptions {
    // The window's size as a whole-number scale of the 640x480 screen;
    // default: as the player left it, or the largest 4:3 size that fits
    // the desktop (src/window/window_state.hpp).
    std::optional<int> scale;
    bool fullscreen = false;
    // Opens the window at its default size and place, whatever was remembered.
    bool resetWindow = false;
    // Whole-number scaling only, with black borders round the picture,
    // instead of filling the window with a fraction of a factor.
    bool pixelPerfect = false;
    std::filesystem::path directory = ".";  // the game's folder, where the progress file lives
    const Issue* issue = nullptr;           // the crossword to play; issue 6 when none
    bool aids = false;                      // start with the solver's aids on
    std::function<void(bool on)> keepAids;  // keeps the player's switch of the aids
    // Not empty: the crossword file given was refused for this reason (the
    // words of the line on standard error); the window shows it in a message
    // box instead of playing, and the run ends with status 2.
    std::string refusal;
};

// Runs the game in a window and returns the exit status. Without a display
// it says so in one line on standard error and returns 1 (a refusal: says
// nothing more and returns 2).
int runWindow(const WindowOptions& options);

}  // namespace kwirl
