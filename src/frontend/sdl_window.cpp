// The game window: the screen shown by SDL2, scaled by a whole factor with
// nearest-neighbour pixels and letterboxed when resized; the host's key
// presses turned into the program's keys through the keyboard service.
#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "flow/game.hpp"
#include "frontend/frontend.hpp"
#include "frontend/headless.hpp"
#include "frontend/host_keys.hpp"
#include "frontend/text_screen.hpp"
#include "frontend/window.hpp"
#include "platform/frame.hpp"
#include "platform/platform.hpp"

namespace kwirl {

namespace {

// When the program's own code began, for the first-frame trace.
const auto programStart = std::chrono::steady_clock::now();

constexpr const char* windowTitle = "kwirl - The VELTROSIA Crossword";
// How long a poll that finds no key sleeps in the host's event queue: long
// enough for an idle key loop to cost next to nothing, and any key ends it at once.
constexpr int idlePollMilliseconds = 100;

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
    void open() { ok_ = SDL_Init(SDL_INIT_VIDEO) == 0; }

    bool ok_ = false;
    std::string failure_;
};

struct SdlDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
    void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
    void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
};

// The largest whole scale at which the 640x480 screen fits the usable desktop.
int fittingScale() {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
    return std::max(1, std::min(usable.w / screenWidth, usable.h / screenHeight));
}

// The window, its renderer and the texture the frame is copied into.
class GameWindow {
public:
    explicit GameWindow(const WindowOptions& options) {
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
        const int scale = options.scale.value_or(fittingScale());
        Uint32 flags = SDL_WINDOW_RESIZABLE;
        if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        window_.reset(SDL_CreateWindow(windowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, screenWidth * scale,
                                       screenHeight * scale, flags));
        if (!window_) throw WindowError("cannot open the game window");
        SDL_SetWindowMinimumSize(window_.get(), screenWidth, screenHeight);
        renderer_.reset(SDL_CreateRenderer(window_.get(), -1, 0));
        if (!renderer_) throw WindowError("cannot draw in the game window");
        texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                         screenWidth, screenHeight));
        if (!texture_) throw WindowError("cannot make the screen texture");
        SDL_SetTextureScaleMode(texture_.get(), SDL_ScaleModeNearest);
        SDL_RenderSetIntegerScale(renderer_.get(), SDL_TRUE);
        setFrameHeight(screenHeight);
        for (std::size_t i = 0; i < palette.size(); ++i)
            colours_[i] = 0xFF000000U | (Uint32{palette[i].r} << 16) | (Uint32{palette[i].g} << 8) | palette[i].b;
    }

    // Copies the frame into the texture and shows it.
    void show(const Frame& frame) {
        setFrameHeight(frame.height);
        const SDL_Rect area{0, 0, frame.width, frame.height};
        void* target = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture_.get(), &area, &target, &pitch) != 0)
            throw WindowError("cannot fill the screen texture");
        const std::uint8_t* source = frame.pixels.data();
        for (int y = 0; y < frame.height; ++y, source += frame.width) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<std::uint8_t*>(target) + std::ptrdiff_t{y} * pitch);
            for (int x = 0; x < frame.width; ++x) row[x] = colours_[source[x] & 15];
        }
        SDL_UnlockTexture(texture_.get());
        repaint();
    }

    // Shows the last frame again, after the window was uncovered or resized.
    void repaint() {
        SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
        SDL_RenderClear(renderer_.get());
        const SDL_Rect area{0, 0, screenWidth, frameHeight_};
        SDL_RenderCopy(renderer_.get(), texture_.get(), &area, nullptr);
        SDL_RenderPresent(renderer_.get());
    }

    void toggleFullscreen() {
        const bool full = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        SDL_SetWindowFullscreen(window_.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    }

private:
    // The text screen (640x400) is letterboxed in the same window as the graphics screen.
    void setFrameHeight(int height) {
        if (height == frameHeight_) return;
        frameHeight_ = height;
        SDL_RenderSetLogicalSize(renderer_.get(), screenWidth, height);
    }

    std::unique_ptr<SDL_Window, SdlDeleter> window_;
    std::unique_ptr<SDL_Renderer, SdlDeleter> renderer_;
    std::unique_ptr<SDL_Texture, SdlDeleter> texture_;
    std::array<Uint32, 16> colours_{};
    int frameHeight_ = 0;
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
class WindowKeySource : public Frontend {
public:
    WindowKeySource(GameWindow& window, Keyboard& keyboard, const Screen& screen)
        : window_(window), hostKeys_(keyboard), screen_(screen) {
        SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);
        SDL_EventState(SDL_MOUSEBUTTONDOWN, SDL_IGNORE);
        SDL_EventState(SDL_MOUSEBUTTONUP, SDL_IGNORE);
        SDL_EventState(SDL_MOUSEWHEEL, SDL_IGNORE);
        SDL_StartTextInput();
    }

    void pump(Keyboard& keyboard, bool wait) override {
        present();
        takePendingEvents(keyboard);
        if (keyboard.hasPending() || (!wait && keyboard.hasInput())) return;
        if (!wait) {
            // After a close, each poll that finds no key finds Esc, so the quit question comes up.
            if (closeRequested_) {
                keyboard.pressNamed(NamedKey::esc);
                return;
            }
            SDL_Event event;
            if (SDL_WaitEventTimeout(&event, idlePollMilliseconds) != 0) {
                handle(event, keyboard);
                takePendingEvents(keyboard);
            }
            present();
            return;
        }
        while (!keyboard.hasPending()) {
            SDL_Event event;
            if (SDL_WaitEvent(&event) == 0) throw WindowError("lost the window's events");
            handle(event, keyboard);
            takePendingEvents(keyboard);
            present();
        }
    }

    // The end of the run: the exit screen stays in the window until a key is
    // pressed or the window is closed; the terminal gets it once the window is gone.
    void endRun(Game& game, int status) override {
        (void)status;
        if (game.fatalError()) return;
        showUntilKey(game.platform().keyboard);
        showExitScreen = true;
    }

    bool showExitScreen = false;

private:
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
            if (event.type == SDL_WINDOWEVENT) noteWindowEvent(event.window);
            present();
        }
    }

    void takePendingEvents(Keyboard& keyboard) {
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) handle(event, keyboard);
    }

    void handle(const SDL_Event& event, Keyboard& keyboard) {
        switch (event.type) {
        case SDL_QUIT:
            // Mended: the close button enters the quit sequence as Esc does; a second close ends the program.
            if (closeRequested_) throw WindowClosed{};
            closeRequested_ = true;
            keyboard.pressNamed(NamedKey::esc);
            break;
        case SDL_KEYDOWN: keyDown(event.key, keyboard); break;
        case SDL_TEXTINPUT: textInput(event.text.text, keyboard); break;
        case SDL_WINDOWEVENT:
            noteWindowEvent(event.window);
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && !keyTaken_)
                keyboard.writeFlags(hostLockFlags());  // the host's lock state is known once the window has the focus
            break;
        default: break;
        }
    }

    void keyDown(const SDL_KeyboardEvent& key, Keyboard& keyboard) {
        keyTaken_ = true;
        if (isFullscreenToggle(key)) {
            if (key.repeat == 0) window_.toggleFullscreen();
            return;
        }
        (void)keyboard;
        hostKeys_.keyDown(hostKey(key));  // a key that types comes next as text
    }

    void textInput(const char* text, Keyboard& keyboard) {
        (void)keyboard;
        hostKeys_.text(text);
    }

    void noteWindowEvent(const SDL_WindowEvent& event) {
        if (event.event == SDL_WINDOWEVENT_EXPOSED || event.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            event.event == SDL_WINDOWEVENT_RESTORED)
            repaint_ = true;
    }

    // Shows the screen when it changed since it was last shown, or shows it
    // again when the window needs it.
    void present() {
        if (changes_.takeChange(screen_)) {
            window_.show(currentFrame(screen_));
            repaint_ = false;
            traceFirstFrame();
        } else if (repaint_) {
            window_.repaint();
            repaint_ = false;
        }
    }

    void traceFirstFrame() {
        if (firstFrameShown_) return;
        firstFrameShown_ = true;
        const char* trace = std::getenv("KWIRL_TRACE_FIRST_FRAME");
        if (trace == nullptr || std::strcmp(trace, "1") != 0) return;
        const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - programStart;
        std::fprintf(stderr, "kwirl: first frame presented %.1f ms after start\n", elapsed.count());
    }

    GameWindow& window_;
    HostKeyboard hostKeys_;
    const Screen& screen_;
    FrameChanges changes_;
    bool repaint_ = false;
    bool firstFrameShown_ = false;
    bool closeRequested_ = false;
    bool keyTaken_ = false;  // a key event came in
};

// The game's run in the window; the window is gone when this returns.
struct WindowRun {
    int status = 0;
    bool showExitScreen = false;
};

WindowRun runInWindow(const WindowOptions& options, Platform& platform, Game& game) {
    GameWindow window(options);
    WindowKeySource keys(window, platform.keyboard, platform.screen);
    SDL_PumpEvents();
    platform.keyboard.writeFlags(hostLockFlags());
    platform.keyboard.setSource(&keys);
    WindowRun run;
    try {
        run.status = game.run();
    } catch (const WindowClosed&) {
        platform.keyboard.setSource(nullptr);
        platform.files.closeAll();
        return run;
    }
    keys.endRun(game, run.status);
    run.showExitScreen = keys.showExitScreen;
    platform.keyboard.setSource(nullptr);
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
    Platform platform;
    Game game(platform);
    WindowRun run;
    try {
        run = runInWindow(options, platform, game);
    } catch (const WindowError& error) {
        std::cerr << "kwirl: " << error.what() << '\n';
        return 1;
    }
    if (run.showExitScreen) {
        // The exit screen stays in the terminal after the program ends.
        if (isatty(STDOUT_FILENO) != 0) std::cout << textScreenAnsi(platform.screen, 24) << std::flush;
        reportSaveFailure(game);
    }
    return run.status;
}

}  // namespace kwirl
