#pragma once
// Which of SDL's renderers draws the window (see renderer_choice.cpp).

namespace kwirl {

// Sets SDL's hints for the renderer before the window's is made, from the
// size of the primary desktop. SDL_RENDER_DRIVER in the environment still
// decides.
void chooseRenderer();

}  // namespace kwirl
