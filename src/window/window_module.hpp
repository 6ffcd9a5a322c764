#pragma once
// The game window is a loadable module of its own, kwirl-window.so, the one
// part of the program that links SDL: the kwirl executable loads it only
// when a window is to open, so that the headless runner, --help, --version
// and the exports never load SDL. The module has one entry point.
#include "window/window.hpp"

namespace kwirl {

// The module's file name, beside the executable in the build tree and in
// <prefix>/lib/kwirl/ when installed.
inline constexpr const char* windowModuleFile = "kwirl-window.so";

// The id of the build that made the program and the module: a hash of all
// the sources and of the compiler's settings (generated at build time).
// C++ objects cross from the program into the module, so the two must come
// from the same sources built the same way.
extern const char buildId[];

// The entry point's name and type. The executable passes its build's id: a
// module from another build of kwirl refuses to run (status 1).
inline constexpr const char* windowEntryName = "kwirl_window_run";
using WindowEntry = int (*)(const char* programBuildId, const WindowOptions* options);

}  // namespace kwirl
