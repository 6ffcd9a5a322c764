// The entry point of kwirl-window.so: runs the game window for the kwirl
// executable that loaded the module.
#include <cstring>
#include <exception>
#include <iostream>
#include <type_traits>

#include "frontend/window_module.hpp"

extern "C" __attribute__((visibility("default"))) int kwirl_window_run(const char* programVersion,
                                                                       const kwirl::WindowOptions* options) {
    if (programVersion == nullptr || std::strcmp(programVersion, KWIRL_VERSION) != 0) {
        std::cerr << "kwirl: the game window module is from kwirl " << KWIRL_VERSION << ", not from this kwirl "
                  << (programVersion != nullptr ? programVersion : "") << '\n';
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
