#include "window/framebuffer_choice.hpp"

#include <SDL.h>

#include <cstring>

namespace kwirl {

// The window draws its picture into SDL's window surface and shows a key's
// change as the band of window rows it drew. On X, SDL's own framebuffer
// (an image shared with the display) shows a band at the cost of that band;
// by default SDL would put an accelerated renderer behind the surface,
// which uploads and presents the whole window for every band. Elsewhere
// (Wayland has no framebuffer of its own in SDL) SDL's default stays.
// SDL_FRAMEBUFFER_ACCELERATION in the environment still decides.
void chooseFramebuffer() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::strcmp(driver, "x11") != 0) return;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

}  // namespace kwirl
