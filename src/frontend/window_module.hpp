#pragma once
// The game window is a loadable module of its own, kwirl-window.so, the one
// part of the program that links SDL: the kwirl executable loads it only
// when a window is to open, so that the headless runner, --help, --version
// and the exports never load SDL. The module has one entry point.
#include "frontend/window.hpp"

namespace kwirl {

// The module's file name, beside the executable in the build tree and in
// <prefix>/lib/kwirl/ when installed.
inline constexpr const char* windowModuleFile = "kwirl-window.so";

// The entry point's name and type. The executable passes its own version:
// a module from another build of kwirl refuses to run (status 1).
inline constexpr const char* windowEntryName = "kwirl_window_run";
using WindowEntry = int (*)(const char* programVersion, const WindowOptions* options);

}  // namespace kwirl
