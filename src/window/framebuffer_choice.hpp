#pragma once
// How the window's pixels reach the display (see framebuffer_choice.cpp).

namespace kwirl {

// Sets SDL's hint for the window's framebuffer once the display is open
// and before the window's surface is first taken.
void chooseFramebuffer();

}  // namespace kwirl
