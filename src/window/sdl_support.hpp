#pragma once
// What the window's files share of SDL: its failure as an exception, the
// owners of its objects, and the switches of the window's traces.
#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

namespace kwirl {

// A failure of SDL after the display was opened.
class WindowError : public std::runtime_error {
public:
    explicit WindowError(const std::string& what) : std::runtime_error(what + " (" + SDL_GetError() + ")") {}
};

struct SdlDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
    void operator()(SDL_PixelFormat* format) const { SDL_FreeFormat(format); }
};

// True when the environment sets the variable to "1".
inline bool traceEnabled(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && std::strcmp(value, "1") == 0;
}

}  // namespace kwirl
