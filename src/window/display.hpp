#pragma once
// Display discovery: which of the host's displays SDL opens, SDL's video
// subsystem held for the life of the window, and the desktop's displays.
#include <string>
#include <vector>

#include "window/window_state.hpp"

namespace kwirl {

// SDL's video subsystem, held for the life of the window. The host's
// displays SDL may open: the X display, then Wayland, as the environment
// names them. SDL would otherwise fall back to its off-screen driver and
// run with no window at all. SDL_VIDEODRIVER, when set, decides.
class SdlVideo {
public:
    SdlVideo();
    ~SdlVideo();
    SdlVideo(const SdlVideo&) = delete;
    SdlVideo& operator=(const SdlVideo&) = delete;
    bool ok() const { return ok_; }
    // Why the display could not be opened, for the message.
    const std::string& failure() const { return failure_; }

private:
    void open();

    bool ok_ = false;
    std::string failure_;
};

// What ends the program when the connection to the display is lost (Xlib
// would end it with its own lines); `end` must not return.
void onLostDisplay(void (*end)());

// The desktop's displays, the primary one first: all of each, and the part
// that windows may use.
std::vector<DisplayArea> desktopDisplays();

}  // namespace kwirl
