// The entry point of kwirl-window.so: runs the game window for the kwirl
// executable that loaded the module.
#include <cstring>
#include <exception>
#include <iostream>
#include <type_traits>

#include "window/window_module.hpp"

extern "C" __attribute__((visibility("default"))) int kwirl_window_run(const char* programBuildId,
                                                                       const kwirl::WindowOptions* options) {
    if (programBuildId == nullptr || std::strcmp(programBuildId, kwirl::buildId) != 0) {
        std::cerr << "kwirl: the game window module comes from another build of kwirl; build or install the "
                     "program and its module together\n";
        return 1;
    }
    try {
        return kwirl::runWindow(*options);
    } catch (const std::exception& error) {
        std::cerr << "kwirl: " << error.what() << '\n';
        return 1;
    }
}

// The entry point has the type the executable expects.
static_assert(std::is_same_v<decltype(&kwirl_window_run), kwirl::WindowEntry>);
