// The window's events turned into the program's keys through the keyboard
// service, and a click on the picture given to it in screen pixels.
#include "window/window_frontend.hpp"

#include <cstdio>

#include "platform/frame.hpp"
#include "window/key_mapping.hpp"

namespace kwirl {

namespace {

// When the program's own code began, for the first-frame trace.
const auto programStart = std::chrono::steady_clock::now();

constexpr const char* saveFailureTitle = "kwirl - progress not saved";

}  // namespace

WindowKeySource::WindowKeySource(GameWindow& window, Keyboard& keyboard, const Screen& screen)
    : window_(window), hostKeys_(keyboard), screen_(screen) {
    // A press of the left button (or a tap, which SDL turns into one) is all the game takes of the mouse.
    SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);
    SDL_EventState(SDL_MOUSEBUTTONUP, SDL_IGNORE);
    SDL_EventState(SDL_MOUSEWHEEL, SDL_IGNORE);
    SDL_StartTextInput();
}

void WindowKeySource::endRun(Game& game, int status) {
    (void)status;
    if (game.fatalError()) return;
    if (game.saveFailure()) tellSaveFailure(*game.saveFailure());
    showUntilKey(game.platform().keyboard);
    showExitScreen = true;
}

// Mended (behaviour 35): a line for the player (a saved game that could not be read) comes in a message box.
void WindowKeySource::tell(const std::string& line) {
    Frontend::tell(line);
    present();
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, "kwirl", line.c_str(), window_.handle());
    SDL_FlushEvents(SDL_KEYDOWN, SDL_TEXTINPUT);
}

// Mended (behaviour 12): a failed save is told in a message box over the exit screen,
// where the player looks, as well as on standard error.
void WindowKeySource::tellSaveFailure(const std::string& failure) {
    present();
    const std::string text = "Your letters and the cursor cell could not be saved.\n\n" + failure;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, saveFailureTitle, text.c_str(), window_.handle());
    // What the window got while the box was up (a second Return, say) is no key for the exit screen.
    SDL_FlushEvents(SDL_KEYDOWN, SDL_TEXTINPUT);
}

void WindowKeySource::showUntilKey(Keyboard& keyboard) {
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

void WindowKeySource::takeInput(Keyboard& keyboard) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) handle(event, keyboard);
}

void WindowKeySource::waitForInput(Keyboard& keyboard, int milliseconds) {
    SDL_Event event;
    if (milliseconds < 0) {
        if (SDL_WaitEvent(&event) == 0) throw WindowError("lost the window's events");
        handle(event, keyboard);
    } else if (SDL_WaitEventTimeout(&event, milliseconds) != 0) {
        handle(event, keyboard);
    }
}

bool WindowKeySource::keyForIdlePoll(Keyboard& keyboard) {
    // Mended (behaviour 19): after a close, a poll that finds no key finds Esc: the quit question comes up.
    if (!closeRequested_) return false;
    keyboard.pressNamed(NamedKey::esc);
    return true;
}

void WindowKeySource::handle(const SDL_Event& event, Keyboard& keyboard) {
    switch (event.type) {
    case SDL_QUIT:
        // Mended (behaviour 19): the close button quits as Esc does; a second close ends the program.
        if (closeRequested_) throw WindowClosed{};
        closeRequested_ = true;
        keyboard.pressNamed(NamedKey::esc);
        break;
    case SDL_KEYDOWN: keyDown(event); break;
    case SDL_TEXTINPUT: giveKeyEvent(hostKeys_, event); break;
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
        // Added (behaviour 92): the aids' clock stands still while the window has no focus.
        if (focusedFlag != nullptr && event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) *focusedFlag = true;
        if (focusedFlag != nullptr && event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) *focusedFlag = false;
        break;
    default: noteWindowEvent(event); break;
    }
}

void WindowKeySource::keyDown(const SDL_Event& event) {
    const SDL_KeyboardEvent& key = event.key;
    keyTaken_ = true;
    if (traceKeys_ && !keyTakenAt_) keyTakenAt_ = std::chrono::steady_clock::now();
    if (isFullscreenToggle(key)) {
        if (key.repeat == 0) window_.toggleFullscreen();
        return;
    }
    giveKeyEvent(hostKeys_, event);
}

void WindowKeySource::noteWindowEvent(const SDL_Event& event) {
    if (event.type == SDL_RENDER_TARGETS_RESET || event.type == SDL_RENDER_DEVICE_RESET) {
        repaint_ = true;
    }
    if (event.type != SDL_WINDOWEVENT) return;
    const Uint8 what = event.window.event;
    if (what == SDL_WINDOWEVENT_MOVED || what == SDL_WINDOWEVENT_SIZE_CHANGED) window_.noteGeometry();
    if (what == SDL_WINDOWEVENT_EXPOSED || what == SDL_WINDOWEVENT_SIZE_CHANGED || what == SDL_WINDOWEVENT_RESTORED)
        repaint_ = true;
}

void WindowKeySource::present() {
    const RowBand band = changes_.takeChange(screen_);
    if (band.empty() && !repaint_) return;
    window_.show(screen_, repaint_ ? RowBand{0, screenHeight} : band);
    repaint_ = false;
    if (band.empty()) return;
    traceFirstFrame();
    traceKey(band);
}

void WindowKeySource::traceFirstFrame() {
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

void WindowKeySource::traceKey(RowBand band) {
    if (!keyTakenAt_) return;
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - *keyTakenAt_;
    keyTakenAt_.reset();
    std::fprintf(stderr, "kwirl: key to present %.3f ms, screen rows %d %d\n", took.count(), band.top, band.bottom);
}
}  // namespace kwirl
