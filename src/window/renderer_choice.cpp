#include "window/renderer_choice.hpp"

#include <SDL.h>

namespace kwirl {

namespace {

// Which of SDL's renderers draws the window. The picture changes only when
// a key is handled, and SDL's software renderer starts in a fraction of
// the time of an OpenGL context, with one thread and a sixth of the memory;
// it also draws a full-screen frame faster up to desktops of about
// 1920x1200. On larger desktops the stretch to full screen costs it more
// than SDL's accelerated renderer (docs/window-measurements.md), so there
// SDL picks as usual. SDL_RENDER_DRIVER in the environment still decides.
constexpr long long largestSoftwareDesktop = 1920LL * 1200;

}  // namespace

void chooseRenderer() {
    SDL_DisplayMode desktop{};
    if (SDL_GetDesktopDisplayMode(0, &desktop) == 0 &&
        static_cast<long long>(desktop.w) * desktop.h > largestSoftwareDesktop)
        return;
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    // The window's own framebuffer, not a texture of an accelerated renderer behind it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

}  // namespace kwirl
