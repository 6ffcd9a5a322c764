// The game window: the screen shown by SDL2 as large as the window allows
// with its 4:3 shape kept, drawn sharp (frontend/picture_fit.hpp), the rest
// black; the host's key presses turned into the program's keys through the
// keyboard service, and a click on the picture given to it in screen pixels.
#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "flow/game.hpp"
#include "formats/icon.hpp"
#include "frontend/frontend.hpp"
#include "frontend/host_keys.hpp"
#include "frontend/picture_fit.hpp"
#include "frontend/run_game.hpp"
#include "frontend/text_screen.hpp"
#include "platform/folder_lock.hpp"
#include "platform/frame.hpp"
#include "platform/platform.hpp"
#include "window/window.hpp"
#include "window/window_state.hpp"

namespace kwirl {

namespace {

// When the program's own code began, for the first-frame trace.
const auto programStart = std::chrono::steady_clock::now();

constexpr const char* windowTitle = "kwirl - The VELTROSIA Crossword";
constexpr const char* saveFailureTitle = "kwirl - progress not saved";
constexpr const char* folderInUseTitle = "kwirl - the game is already open";

// A failure of SDL after the display was opened.
class WindowError : public std::runtime_error {
public:
    explicit WindowError(const std::string& what) : std::runtime_error(what + " (" + SDL_GetError() + ")") {}
};

// Thrown from the key source when the window is closed a second time: the
// program ends at once, without saving.
struct WindowClosed {};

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

// SDL's video subsystem, held for the life of the window.
class SdlVideo {
public:
    SdlVideo() {
        // A crossword is mostly thinking: the screen saver may come on as usual.
        SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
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
    ~SdlVideo() {
        if (ok_) SDL_Quit();
    }
    SdlVideo(const SdlVideo&) = delete;
    SdlVideo& operator=(const SdlVideo&) = delete;
    bool ok() const { return ok_; }
    const std::string& failure() const { return failure_; }

private:
    void open() {
        ok_ = SDL_Init(SDL_INIT_VIDEO) == 0;
        if (ok_) toleratePassingWindows();
    }

#if defined(SDL_VIDEO_DRIVER_X11)
    // The X error handler in place before ours (SDL's, which ends the program).
    static inline XErrorHandler earlierHandler_ = nullptr;

    static int onXError(Display* display, XErrorEvent* error) {
        // Mended (behaviour 66): a window that went while the display still had news of it is no reason to end.
        if (error->error_code == BadWindow) return 0;
        return earlierHandler_ != nullptr ? earlierHandler_(display, error) : 0;
    }
#endif

    // Xlib ends the program on any error unless a handler says otherwise;
    // SDL loads Xlib itself, so its handler is set through the loaded library.
    static void toleratePassingWindows() {
#if defined(SDL_VIDEO_DRIVER_X11)
        if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") != 0) return;
        void* xlib = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
        if (xlib == nullptr) return;
        using SetHandler = XErrorHandler (*)(XErrorHandler);
        if (auto set = reinterpret_cast<SetHandler>(::dlsym(xlib, "XSetErrorHandler"))) earlierHandler_ = set(onXError);
        ::dlclose(xlib);
#endif
    }

    bool ok_ = false;
    std::string failure_;
};

struct SdlDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
    void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
    void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
    void operator()(SDL_PixelFormat* format) const { SDL_FreeFormat(format); }
};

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

// The window manager's frame round the window; none where the window has
// none or SDL cannot tell (Wayland).
WindowFrame frameOf(SDL_Window* window) {
    WindowFrame frame;
    if (SDL_GetWindowBordersSize(window, &frame.top, &frame.left, &frame.bottom, &frame.right) != 0) return {};
    return frame;
}

bool isFullscreen(SDL_Window* window) { return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0; }

bool traceEnabled(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && std::strcmp(value, "1") == 0;
}

// Gives the window the game's icon (the window manager shows it in the title
// bar and the task switcher).
void setWindowIcon(SDL_Window* window, const IconImage& icon) {
    std::unique_ptr<SDL_Surface, SdlDeleter> surface(SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(icon.rgba.data()), icon.size, icon.size, 32, icon.size * 4, SDL_PIXELFORMAT_RGBA32));
    if (surface) SDL_SetWindowIcon(window, surface.get());  // SDL copies the pixels
}

// Which of SDL's renderers draws the window. The picture changes only when
// a key is handled, and SDL's software renderer starts in a fraction of
// the time of an OpenGL context, with one thread and a sixth of the memory;
// it also draws a full-screen frame faster up to desktops of about
// 1920x1200. On larger desktops the stretch to full screen costs it more
// than SDL's accelerated renderer (docs/window-measurements.md), so there
// SDL picks as usual. SDL_RENDER_DRIVER in the environment still decides.
constexpr long long largestSoftwareDesktop = 1920LL * 1200;

void chooseRenderer() {
    SDL_DisplayMode desktop{};
    if (SDL_GetDesktopDisplayMode(0, &desktop) == 0 &&
        static_cast<long long>(desktop.w) * desktop.h > largestSoftwareDesktop)
        return;
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    // The window's own framebuffer, not a texture of an accelerated renderer behind it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

// The window, its renderer and the textures the frame goes through: the
// screen's 640x480 pixels, enlarged by a whole factor pixel for pixel into
// a second texture, which is then stretched by the remaining fraction with
// linear filtering to the picture's place in the window.
class GameWindow {
public:
    explicit GameWindow(const WindowOptions& options)
        : mode_(options.pixelPerfect ? FitMode::wholeOnly : FitMode::sharp) {
        chooseRenderer();
        // Added (behaviour 65): the window opens as the player left it, or as large as the desktop allows.
        stateFile_ = windowStateFile(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
        const std::optional<RememberedWindow> remembered = stateFile_ ? readWindowState(*stateFile_) : std::nullopt;
        const PlacementRequest request{options.scale, options.fullscreen, options.resetWindow, options.pixelPerfect};
        const std::vector<DisplayArea> displays = desktopDisplays();
        // The frame is known only once the window is there: the last window's is the first guess.
        const WindowFrame guess = remembered ? remembered->frame : WindowFrame{};
        WindowPlacement placement = placeWindow(displays, guess, remembered, request);
        frame_ = guess;
        Uint32 flags = SDL_WINDOW_RESIZABLE;
        if (placement.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        // A window manager puts the frame's corner where a new window asks to be.
        const Area& area = placement.window;
        window_.reset(
            SDL_CreateWindow(windowTitle, area.x - guess.left, area.y - guess.top, area.width, area.height, flags));
        if (!window_) throw WindowError("cannot open the game window");
        setWindowIcon(window_.get(), gameIcon(64));
        renderer_.reset(SDL_CreateRenderer(window_.get(), -1, 0));
        if (!renderer_) throw WindowError("cannot draw in the game window");
        // Set only now: creating a renderer may make the window anew, and SDL then forgets an earlier minimum.
        SDL_SetWindowMinimumSize(window_.get(), screenWidth, screenHeight);
        SDL_RendererInfo info{};
        if (SDL_GetRendererInfo(renderer_.get(), &info) == 0) {
            rendererName_ = info.name;
            maxTextureSize_ = std::min(info.max_texture_width > 0 ? info.max_texture_width : 1 << 14,
                                       info.max_texture_height > 0 ? info.max_texture_height : 1 << 14);
        }
        // The textures take the window's own pixel format, so that the software renderer copies without converting.
        format_ = SDL_GetWindowPixelFormat(window_.get());
        if (format_ == SDL_PIXELFORMAT_UNKNOWN || SDL_BITSPERPIXEL(format_) != 32) format_ = SDL_PIXELFORMAT_ARGB8888;
        screen_ = makeTexture(SDL_TEXTUREACCESS_STREAMING, screenWidth, screenHeight, SDL_ScaleModeNearest);
        const std::unique_ptr<SDL_PixelFormat, SdlDeleter> pixelFormat(SDL_AllocFormat(format_));
        if (!pixelFormat) throw WindowError("cannot make the screen texture");
        for (std::size_t i = 0; i < palette.size(); ++i)
            colours_[i] = SDL_MapRGBA(pixelFormat.get(), palette[i].r, palette[i].g, palette[i].b, 255);
        traceFrames_ = traceEnabled("KWIRL_TRACE_FRAMES");
        if (!placement.fullscreen) {
            // The window manager has framed the window by now: placed again with its frame where that differs.
            SDL_PumpEvents();
            const WindowFrame frame = frameOf(window_.get());
            frame_ = frame;
            if (frame != guess) {
                placement = placeWindow(displays, frame, remembered, request);
                SDL_SetWindowSize(window_.get(), placement.window.width, placement.window.height);
                SDL_SetWindowPosition(window_.get(), placement.window.x, placement.window.y);
            }
        }
        windowed_ = placement.window;
    }

    // Copies the frame into the screen texture and shows it.
    void show(const Frame& frame) {
        frameHeight_ = frame.height;
        const SDL_Rect area{0, 0, frame.width, frame.height};
        void* target = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(screen_.get(), &area, &target, &pitch) != 0)
            throw WindowError("cannot fill the screen texture");
        const std::uint8_t* source = frame.pixels.data();
        for (int y = 0; y < frame.height; ++y, source += frame.width) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<std::uint8_t*>(target) + std::ptrdiff_t{y} * pitch);
            for (int x = 0; x < frame.width; ++x) row[x] = colours_[source[x] & 15];
        }
        SDL_UnlockTexture(screen_.get());
        enlargedStale_ = true;
        repaint();
    }

    // Shows the last frame again, fitted to the window as it is now: after
    // the window was uncovered, resized or switched to or from full screen.
    // Added (behaviour 30): the picture fills the window with its shape kept (the 1995 program had the whole monitor).
    void repaint() {
        const auto start = std::chrono::steady_clock::now();
        const PictureFit fit = currentFit();
        const SDL_Rect place{fit.x, fit.y, fit.width, fit.height};
        clearAround(place);
        const int factor = std::max(1, std::min(fit.wholeScale, maxTextureSize_ / screenWidth));
        if (fit.width == screenWidth * factor && fit.height == frameHeight_ * factor) {
            // A whole factor fits exactly: pixel for pixel, nothing to filter.
            const SDL_Rect area{0, 0, screenWidth, frameHeight_};
            SDL_RenderCopy(renderer_.get(), screen_.get(), &area, &place);
        } else {
            enlarge(factor);
            const SDL_Rect area{0, 0, screenWidth * factor, frameHeight_ * factor};
            SDL_RenderCopy(renderer_.get(), enlarged_.get(), &area, &place);
        }
        SDL_RenderPresent(renderer_.get());
        if (traceFrames_) {
            const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
            int width = 0;
            int height = 0;
            SDL_GetRendererOutputSize(renderer_.get(), &width, &height);
            std::fprintf(stderr, "kwirl: frame %dx%d, picture %dx%d (factor %d), %s renderer, %.2f ms\n", width, height,
                         fit.width, fit.height, factor, rendererName_.c_str(), took.count());
        }
    }

    // The screen pixel under a point of the window (in SDL's window
    // coordinates), or none off the picture.
    std::optional<ScreenPoint> screenPointAt(int windowX, int windowY) const {
        int windowWidth = 0;
        int windowHeight = 0;
        SDL_GetWindowSize(window_.get(), &windowWidth, &windowHeight);
        int outputWidth = 0;
        int outputHeight = 0;
        if (SDL_GetRendererOutputSize(renderer_.get(), &outputWidth, &outputHeight) != 0 || windowWidth <= 0 ||
            windowHeight <= 0)
            return std::nullopt;
        // On a high-density display the renderer's pixels are finer than the window's coordinates.
        const int x = static_cast<int>(std::int64_t{windowX} * outputWidth / windowWidth);
        const int y = static_cast<int>(std::int64_t{windowY} * outputHeight / windowHeight);
        return currentFit().toScreen(x, y, screenWidth, frameHeight_);
    }

    // The textures of a target renderer may be lost with its device; the next repaint makes them anew.
    void targetsLost() { enlarged_.reset(); }

    void toggleFullscreen() {
        const bool full = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        SDL_SetWindowFullscreen(window_.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    }

    SDL_Window* handle() const { return window_.get(); }

    // Keeps the window's place while it is not full screen, to remember it
    // when the game ends full screen.
    void noteGeometry() {
        if (!isFullscreen(window_.get())) windowed_ = currentArea();
    }

    // Keeps the window as it is for the next start. A state folder that
    // cannot be written loses only that: nothing is said.
    void remember() {
        // Added (behaviour 65): the window as the game ended is kept for the next start.
        if (!stateFile_) return;
        RememberedWindow state;
        state.fullscreen = isFullscreen(window_.get());
        if (!state.fullscreen) {
            windowed_ = currentArea();
            frame_ = frameOf(window_.get());
        }
        state.window = windowed_;
        state.frame = frame_;  // a full-screen window has none: the one it had before
        SDL_Rect bounds;
        const int display = SDL_GetWindowDisplayIndex(window_.get());
        if (display < 0 || SDL_GetDisplayBounds(display, &bounds) != 0) return;
        state.display = {bounds.x, bounds.y, bounds.w, bounds.h};
        writeWindowState(*stateFile_, state);
    }

    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;
    ~GameWindow() {
        SDL_HideWindow(window_.get());  // gone from the screen at once; on X a round trip to the display
        awaitWakeup();
    }

private:
    // On X, an event that ends one of SDL's waits makes SDL send the window a
    // wake-up message over a second connection to the display. Should the
    // window be gone before the display delivers it, Xlib ends the program
    // with an error when SDL closes that connection. So the window stays
    // until the message arrived (polled, without a wait that would send
    // another): after the round trip of hiding the window it is there when
    // one was sent, and a short while is allowed when there was none.
    void awaitWakeup() const {
#if defined(SDL_VIDEO_DRIVER_X11)
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (SDL_GetWindowWMInfo(window_.get(), &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
        while (std::chrono::steady_clock::now() < deadline) {
            SDL_Event event;
            while (SDL_PollEvent(&event) != 0) {
                if (event.type != SDL_SYSWMEVENT || event.syswm.msg->subsystem != SDL_SYSWM_X11) continue;
                const XEvent& x = event.syswm.msg->msg.x11.event;
                // SDL's wake-up: a client message of bytes, sent by a client.
                if (x.type == ClientMessage && x.xclient.send_event && x.xclient.format == 8) return;
            }
            SDL_Delay(2);
        }
#endif
    }

    std::unique_ptr<SDL_Texture, SdlDeleter> makeTexture(int access, int width, int height, SDL_ScaleMode scaling) {
        std::unique_ptr<SDL_Texture, SdlDeleter> texture(
            SDL_CreateTexture(renderer_.get(), format_, access, width, height));
        if (!texture) throw WindowError("cannot make the screen texture");
        SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_NONE);  // copied, never blended
        SDL_SetTextureScaleMode(texture.get(), scaling);
        return texture;
    }

    // Paints black what the picture leaves of the window (the whole window
    // is a large area to clear on every frame, in software).
    void clearAround(const SDL_Rect& place) {
        int width = 0;
        int height = 0;
        SDL_GetRendererOutputSize(renderer_.get(), &width, &height);
        const int right = place.x + place.w;
        const int bottom = place.y + place.h;
        const std::array<SDL_Rect, 4> borders{{
            {0, 0, width, place.y},                    // above
            {0, bottom, width, height - bottom},       // below
            {0, place.y, place.x, place.h},            // left
            {right, place.y, width - right, place.h},  // right
        }};
        SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
        for (const SDL_Rect& border : borders)
            if (border.w > 0 && border.h > 0) SDL_RenderFillRect(renderer_.get(), &border);
    }

    Area currentArea() const {
        Area area;
        SDL_GetWindowPosition(window_.get(), &area.x, &area.y);
        SDL_GetWindowSize(window_.get(), &area.width, &area.height);
        return area;
    }

    PictureFit currentFit() const {
        int width = 0;
        int height = 0;
        if (SDL_GetRendererOutputSize(renderer_.get(), &width, &height) != 0) return PictureFit{};
        return fitPicture(width, height, screenWidth, frameHeight_, mode_);
    }

    // The screen enlarged by a whole factor, pixel for pixel, in the texture
    // that the fraction is then stretched from; made again only when the
    // frame or the factor changed.
    void enlarge(int factor) {
        if (!enlarged_ || factor != enlargedFactor_) {
            enlarged_.reset();
            enlarged_ =
                makeTexture(SDL_TEXTUREACCESS_TARGET, screenWidth * factor, screenHeight * factor, SDL_ScaleModeLinear);
            enlargedFactor_ = factor;
            enlargedStale_ = true;
        }
        if (!enlargedStale_) return;
        SDL_SetRenderTarget(renderer_.get(), enlarged_.get());
        const SDL_Rect area{0, 0, screenWidth, frameHeight_};
        const SDL_Rect enlargedArea{0, 0, screenWidth * factor, frameHeight_ * factor};
        SDL_RenderCopy(renderer_.get(), screen_.get(), &area, &enlargedArea);
        SDL_SetRenderTarget(renderer_.get(), nullptr);
        enlargedStale_ = false;
    }

    FitMode mode_;
    std::unique_ptr<SDL_Window, SdlDeleter> window_;
    std::unique_ptr<SDL_Renderer, SdlDeleter> renderer_;
    std::unique_ptr<SDL_Texture, SdlDeleter> screen_;
    std::unique_ptr<SDL_Texture, SdlDeleter> enlarged_;
    int enlargedFactor_ = 0;
    bool enlargedStale_ = true;
    Uint32 format_ = SDL_PIXELFORMAT_ARGB8888;
    std::string rendererName_ = "unknown";
    int maxTextureSize_ = 1 << 14;
    std::array<Uint32, 16> colours_{};
    int frameHeight_ = screenHeight;
    bool traceFrames_ = false;
    std::optional<std::filesystem::path> stateFile_;
    Area windowed_;      // the window's place when last not full screen
    WindowFrame frame_;  // the frame round it then
};

// The emulated keyboard flags byte as the host's lock keys stand.
std::uint8_t hostLockFlags() {
    const SDL_Keymod mod = SDL_GetModState();
    std::uint8_t flags = 0;
    if ((mod & KMOD_NUM) != 0) flags |= numLockBit;
    if ((mod & KMOD_CAPS) != 0) flags |= capsLockBit;
    return flags;
}

// The browser's names of an SDL key event: its physical key by scancode (SDL's
// scancodes are USB HID usages), and what the layout makes of it by keycode.
HostKey hostKey(const SDL_KeyboardEvent& event) {
    static constexpr std::string_view letters = "abcdefghijklmnopqrstuvwxyz";
    HostKey key;
    if (const HostKeyRow* row = hostKeyByUsage(static_cast<std::uint16_t>(event.keysym.scancode))) key.code = row->name;
    const SDL_Keycode sym = event.keysym.sym;
    if (sym >= SDLK_a && sym <= SDLK_z) {
        key.key = letters.substr(static_cast<std::size_t>(sym - SDLK_a), 1);
    } else if (const HostKeyRow* row = hostKeyByUsage(static_cast<std::uint16_t>(SDL_GetScancodeFromKey(sym)))) {
        key.key = row->name;
    }
    const Uint16 mod = event.keysym.mod;
    key.modifiers.shift = (mod & KMOD_SHIFT) != 0;
    key.modifiers.ctrl = (mod & KMOD_CTRL) != 0;
    key.modifiers.alt = (mod & (KMOD_ALT | KMOD_MODE)) != 0;
    key.modifiers.meta = (mod & KMOD_GUI) != 0;
    key.repeat = event.repeat != 0;
    return key;
}

bool isFullscreenToggle(const SDL_KeyboardEvent& key) {
    return key.keysym.sym == SDLK_F11 || (key.keysym.sym == SDLK_RETURN && (key.keysym.mod & KMOD_ALT) != 0);
}

bool isModifierOrLock(SDL_Keycode key) {
    switch (key) {
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
    case SDLK_LCTRL:
    case SDLK_RCTRL:
    case SDLK_LALT:
    case SDLK_RALT:
    case SDLK_LGUI:
    case SDLK_RGUI:
    case SDLK_MODE:
    case SDLK_NUMLOCKCLEAR:
    case SDLK_CAPSLOCK:
    case SDLK_SCROLLLOCK: return true;
    default: return false;
    }
}

// The program's keys from the window's events. The keyboard calls pump
// whenever the program reads a key; that is where the frame is shown.
class WindowKeySource : public HostFrontend {
public:
    WindowKeySource(GameWindow& window, Keyboard& keyboard, const Screen& screen)
        : window_(window), hostKeys_(keyboard), screen_(screen) {
        // A press of the left button (or a tap, which SDL turns into one) is all the game takes of the mouse.
        SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);
        SDL_EventState(SDL_MOUSEBUTTONUP, SDL_IGNORE);
        SDL_EventState(SDL_MOUSEWHEEL, SDL_IGNORE);
        SDL_StartTextInput();
    }

    // The end of the run: the exit screen stays in the window until a key is
    // pressed or the window is closed; the terminal gets it once the window is gone.
    void endRun(Game& game, int status) override {
        (void)status;
        if (game.fatalError()) return;
        if (game.saveFailure()) tellSaveFailure(*game.saveFailure());
        showUntilKey(game.platform().keyboard);
        showExitScreen = true;
    }

    // Mended (behaviour 35): a line for the player (a saved game that could not be read) comes in a message box.
    void tell(const std::string& line) override {
        Frontend::tell(line);
        present();
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, "kwirl", line.c_str(), window_.handle());
        SDL_FlushEvents(SDL_KEYDOWN, SDL_TEXTINPUT);
    }

    bool showExitScreen = false;

private:
    // Mended (behaviour 12): a failed save is told in a message box over the exit screen,
    // where the player looks, as well as on standard error.
    void tellSaveFailure(const std::string& failure) {
        present();
        const std::string text = "Your letters and the cursor cell could not be saved.\n\n" + failure;
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, saveFailureTitle, text.c_str(), window_.handle());
        // What the window got while the box was up (a second Return, say) is no key for the exit screen.
        SDL_FlushEvents(SDL_KEYDOWN, SDL_TEXTINPUT);
    }

    // Keys typed before the exit screen came up do not count.
    void showUntilKey(Keyboard& keyboard) {
        keyboard.clearPending();
        present();
        for (;;) {
            SDL_Event event;
            if (SDL_WaitEvent(&event) == 0) return;
            if (event.type == SDL_QUIT) return;
            if (event.type == SDL_KEYDOWN) {
                const SDL_KeyboardEvent& key = event.key;
                if (isFullscreenToggle(key)) {
                    if (key.repeat == 0) window_.toggleFullscreen();
                } else if (key.repeat == 0 && !isModifierOrLock(key.keysym.sym)) {
                    return;
                }
            }
            noteWindowEvent(event);
            present();
        }
    }

    void takeInput(Keyboard& keyboard) override {
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) handle(event, keyboard);
    }

    void waitForInput(Keyboard& keyboard, int milliseconds) override {
        SDL_Event event;
        if (milliseconds < 0) {
            if (SDL_WaitEvent(&event) == 0) throw WindowError("lost the window's events");
            handle(event, keyboard);
        } else if (SDL_WaitEventTimeout(&event, milliseconds) != 0) {
            handle(event, keyboard);
        }
    }

    bool keyForIdlePoll(Keyboard& keyboard) override {
        // Mended (behaviour 19): after a close, a poll that finds no key finds Esc: the quit question comes up.
        if (!closeRequested_) return false;
        keyboard.pressNamed(NamedKey::esc);
        return true;
    }

    void handle(const SDL_Event& event, Keyboard& keyboard) {
        switch (event.type) {
        case SDL_QUIT:
            // Mended (behaviour 19): the close button quits as Esc does; a second close ends the program.
            if (closeRequested_) throw WindowClosed{};
            closeRequested_ = true;
            keyboard.pressNamed(NamedKey::esc);
            break;
        case SDL_KEYDOWN: keyDown(event.key); break;
        case SDL_TEXTINPUT: hostKeys_.text(event.text.text); break;
        case SDL_MOUSEBUTTONDOWN:
            // Added (behaviour 21): a click on the picture goes to the game in screen pixels; only the key loop acts on
            // it.
            if (event.button.button == SDL_BUTTON_LEFT) {
                if (const std::optional<ScreenPoint> point = window_.screenPointAt(event.button.x, event.button.y))
                    keyboard.pressPointer(*point);
            }
            break;
        case SDL_WINDOWEVENT:
            noteWindowEvent(event);
            // Mended (behaviour 20): the flags byte takes the host's lock state once the window has the focus.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && !keyTaken_) keyboard.writeFlags(hostLockFlags());
            // Added (behaviour 67): the aids' clock stands still while the window has no focus.
            if (focusedFlag != nullptr && event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) *focusedFlag = true;
            if (focusedFlag != nullptr && event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) *focusedFlag = false;
            break;
        default: noteWindowEvent(event); break;
        }
    }

    void keyDown(const SDL_KeyboardEvent& key) {
        keyTaken_ = true;
        if (traceKeys_ && !keyTakenAt_) keyTakenAt_ = std::chrono::steady_clock::now();
        if (isFullscreenToggle(key)) {
            if (key.repeat == 0) window_.toggleFullscreen();
            return;
        }
        hostKeys_.keyDown(hostKey(key));  // a key that types comes next as text
    }

    // Events after which the window must be drawn again: uncovered, resized
    // (the picture is fitted anew), or the renderer's textures lost.
    void noteWindowEvent(const SDL_Event& event) {
        if (event.type == SDL_RENDER_TARGETS_RESET || event.type == SDL_RENDER_DEVICE_RESET) {
            window_.targetsLost();
            repaint_ = true;
        }
        if (event.type != SDL_WINDOWEVENT) return;
        const Uint8 what = event.window.event;
        if (what == SDL_WINDOWEVENT_MOVED || what == SDL_WINDOWEVENT_SIZE_CHANGED) window_.noteGeometry();
        if (what == SDL_WINDOWEVENT_EXPOSED || what == SDL_WINDOWEVENT_SIZE_CHANGED || what == SDL_WINDOWEVENT_RESTORED)
            repaint_ = true;
    }

    // Shows the screen when it changed since it was last shown, or shows it
    // again when the window needs it.
    void present() override {
        if (changes_.takeChange(screen_)) {
            window_.show(currentFrame(screen_));
            repaint_ = false;
            traceFirstFrame();
            traceKey();
        } else if (repaint_) {
            window_.repaint();
            repaint_ = false;
        }
    }

    void traceFirstFrame() {
        if (firstFrameShown_) return;
        firstFrameShown_ = true;
        if (!traceEnabled("KWIRL_TRACE_FIRST_FRAME")) return;
        const auto now = std::chrono::steady_clock::now();
        const std::chrono::duration<double, std::milli> elapsed = now - programStart;
        // The clock's own reading too, for a measurement that starts before the program does.
        const std::chrono::duration<double, std::milli> clock = now.time_since_epoch();
        std::fprintf(stderr, "kwirl: first frame presented %.1f ms after start, at %.3f ms of the monotonic clock\n",
                     elapsed.count(), clock.count());
    }

    // KWIRL_TRACE_KEYS: from taking a key's event to the end of the present
    // of the frame it changed (the handler, the frame's conversion and the
    // present). A key that changes nothing counts with the next one.
    void traceKey() {
        if (!keyTakenAt_) return;
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - *keyTakenAt_;
        keyTakenAt_.reset();
        std::fprintf(stderr, "kwirl: key to present %.3f ms\n", took.count());
    }

    GameWindow& window_;
    HostKeyboard hostKeys_;
    const Screen& screen_;
    FrameChanges changes_;
    bool repaint_ = false;
    bool firstFrameShown_ = false;
    bool closeRequested_ = false;
    bool keyTaken_ = false;  // a key event came in

public:
    bool* focusedFlag = nullptr;  // the platform's focus, which the aids' clock reads

private:
    const bool traceKeys_ = traceEnabled("KWIRL_TRACE_KEYS");
    std::optional<std::chrono::steady_clock::time_point> keyTakenAt_;
};

// The game's run in the window; the window is gone when this returns.
struct WindowRun {
    int status = 0;
    bool showExitScreen = false;
};

WindowRun runInWindow(const WindowOptions& options, Platform& platform, Game& game) {
    GameWindow window(options);
    WindowKeySource keys(window, platform.keyboard, platform.screen);
    keys.focusedFlag = &platform.focused;
    platform.milliseconds = [] { return static_cast<std::int64_t>(SDL_GetTicks64()); };
    platform.keepAidsChoice = options.keepAids;
    game.aidsOn = options.aids ? 1 : 0;
    SDL_PumpEvents();
    // Mended (behaviour 20): the game's flags byte starts from the host's lock keys; the host's are never written.
    platform.keyboard.writeFlags(hostLockFlags());
    WindowRun run;
    try {
        run.status = runGame(game, keys);
    } catch (const WindowClosed&) {
        platform.files.closeAll();
        window.remember();
        return run;
    }
    window.remember();
    run.showExitScreen = keys.showExitScreen;
    return run;
}

}  // namespace

int runWindow(const WindowOptions& options) {
    SdlVideo video;
    if (!video.ok()) {
        std::cerr << "kwirl: no display available (" << video.failure()
                  << "); use --headless for a run without a window\n";
        return 1;
    }
    // The folder as a whole path, so that a message names the file wherever the game was started.
    std::error_code noPath;
    std::filesystem::path directory = std::filesystem::absolute(options.directory, noPath).lexically_normal();
    if (noPath) directory = options.directory;
    // Mended (behaviour 15): one game per folder; a second copy says so and ends before its title screen.
    std::string whyNot;
    const std::optional<FolderLock> lock = FolderLock::take(directory, whyNot);
    if (!lock) {
        std::cerr << "kwirl: " << whyNot << '\n';
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, folderInUseTitle, whyNot.c_str(), nullptr);
        return 1;
    }
    Platform platform(directory, lock->folder());
    Game game(platform, options.issue != nullptr ? *options.issue : builtInIssue());
    WindowRun run;
    try {
        run = runInWindow(options, platform, game);
    } catch (const WindowError& error) {
        std::cerr << "kwirl: " << error.what() << '\n';
        return 1;
    }
    // The exit screen stays in the terminal after the program ends.
    if (run.showExitScreen && isatty(STDOUT_FILENO) != 0)
        std::cout << textScreenAnsi(platform.screen, 24) << std::flush;
    reportRunEnd(game, std::cerr);
    return run.status;
}

}  // namespace kwirl
