// Display discovery: the host's displays named by the environment, SDL's
// video subsystem opened on them, and the desktop's displays once open.
#include "window/display.hpp"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <cstdlib>
#include <cstring>

namespace kwirl {

namespace {

// The host's displays SDL may open: the X display, then Wayland, as the
// environment names them. SDL would otherwise fall back to its off-screen
// driver and run with no window at all. SDL_VIDEODRIVER, when set, decides.
struct DisplayChoice {
    std::string drivers;  // "" when the environment names no display
    std::string names;    // what the environment names, for the message
};

DisplayChoice hostDisplays() {
    DisplayChoice choice;
    auto add = [&](const char* variable, const char* driver) {
        const char* value = std::getenv(variable);
        if (value == nullptr || *value == '\0') return;
        if (!choice.drivers.empty()) {
            choice.drivers += ',';
            choice.names += ", ";
        }
        choice.drivers += driver;
        choice.names += std::string(variable) + "=" + value;
    };
    add("DISPLAY", "x11");
    add("WAYLAND_DISPLAY", "wayland");
    return choice;
}

#if defined(SDL_VIDEO_DRIVER_X11)
// The X error handler in place before ours (SDL's, which ends the program).
XErrorHandler earlierHandler = nullptr;

int onXError(Display* display, XErrorEvent* error) {
    // Mended (behaviour 66): a window that went while the display still had news of it is no reason to end.
    if (error->error_code == BadWindow) return 0;
    return earlierHandler != nullptr ? earlierHandler(display, error) : 0;
}
#endif

#if defined(SDL_VIDEO_DRIVER_X11)
void (*lostDisplayEnd)() = nullptr;

int onXIOError(Display*) {
    if (lostDisplayEnd != nullptr) lostDisplayEnd();
    return 0;  // Xlib ends the program
}
#endif

// Xlib ends the program on any error unless a handler says otherwise;
// SDL loads Xlib itself, so its handler is set through the loaded library.
void toleratePassingWindows() {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") != 0) return;
    void* xlib = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (xlib == nullptr) return;
    using SetHandler = XErrorHandler (*)(XErrorHandler);
    if (auto set = reinterpret_cast<SetHandler>(::dlsym(xlib, "XSetErrorHandler"))) earlierHandler = set(onXError);
    ::dlclose(xlib);
#endif
}

}  // namespace

void onLostDisplay(void (*end)()) {
#if defined(SDL_VIDEO_DRIVER_X11)
    lostDisplayEnd = end;
    if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") != 0) return;
    void* xlib = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (xlib == nullptr) return;
    using SetHandler = XIOErrorHandler (*)(XIOErrorHandler);
    if (auto set = reinterpret_cast<SetHandler>(::dlsym(xlib, "XSetIOErrorHandler"))) set(onXIOError);
    ::dlclose(xlib);
#else
    (void)end;
#endif
}

SdlVideo::SdlVideo() {
    // A crossword is mostly thinking: the screen saver may come on as usual.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // SIGINT and SIGTERM are the window's own (they end the game at once), not SDL's quit events.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    if (chosen != nullptr && *chosen != '\0') {
        open();
        if (!ok_) failure_ = SDL_GetError();
        return;
    }
    const DisplayChoice displays = hostDisplays();
    if (displays.drivers.empty()) {
        failure_ = "neither DISPLAY nor WAYLAND_DISPLAY is set";
        return;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, displays.drivers.c_str());
    open();
    if (!ok_) failure_ = "cannot open " + displays.names;
}

SdlVideo::~SdlVideo() {
    if (ok_) SDL_Quit();
}

void SdlVideo::open() {
    ok_ = SDL_Init(SDL_INIT_VIDEO) == 0;
    if (ok_) toleratePassingWindows();
}

// The desktop's displays, the primary one first: all of each, and the part
// that windows may use.
std::vector<DisplayArea> desktopDisplays() {
    std::vector<DisplayArea> displays;
    const int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; ++i) {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(i, &bounds) != 0) continue;
        SDL_Rect usable = bounds;
        if (SDL_GetDisplayUsableBounds(i, &usable) != 0) usable = bounds;
        displays.push_back({{bounds.x, bounds.y, bounds.w, bounds.h}, {usable.x, usable.y, usable.w, usable.h}});
    }
    return displays;
}

}  // namespace kwirl
