#pragma once
// Opening the game window: the program loads the window module
// (window/window_module.hpp) only when a window is to open.
#include "window/window.hpp"

namespace kwirl {

// Loads kwirl-window.so from the program's own folders and runs the window;
// 1 with one line on standard error when it cannot. Only a module that no one
// but the player (or root) can have changed, built from the same sources as
// the program, is run.
int runWindowModule(const WindowOptions& options);

}  // namespace kwirl
