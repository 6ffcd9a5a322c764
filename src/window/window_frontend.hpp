#pragma once
// The window as the game's frontend: the program's keys from the window's
// events, the frame shown whenever the program reads a key.
#include <SDL.h>

#include <chrono>
#include <optional>
#include <string>

#include "flow/game.hpp"
#include "frontend/frontend.hpp"
#include "frontend/host_keys.hpp"
#include "platform/keyboard.hpp"
#include "platform/screen.hpp"
#include "window/game_window.hpp"
#include "window/sdl_support.hpp"

namespace kwirl {

// Thrown from the key source when the window is closed a second time: the
// program ends at once, without saving.
struct WindowClosed {};

// The program's keys from the window's events. The keyboard calls pump
// whenever the program reads a key; that is where the frame is shown.
class WindowKeySource : public HostFrontend {
public:
    WindowKeySource(GameWindow& window, Keyboard& keyboard, const Screen& screen);

    // The end of the run: the exit screen stays in the window until a key is
    // pressed or the window is closed; the terminal gets it once the window is gone.
    void endRun(Game& game, int status) override;

    // A line for the player comes in a message box.
    void tell(const std::string& line) override;

    bool showExitScreen = false;
    bool* focusedFlag = nullptr;  // the platform's focus, which the aids' clock reads

private:
    // A failed save is told in a message box over the exit screen.
    void tellSaveFailure(const std::string& failure);

    // Keys typed before the exit screen came up do not count.
    void showUntilKey(Keyboard& keyboard);

    void takeInput(Keyboard& keyboard) override;
    void waitForInput(Keyboard& keyboard, int milliseconds) override;
    bool keyForIdlePoll(Keyboard& keyboard) override;
    void handle(const SDL_Event& event, Keyboard& keyboard);
    void keyDown(const SDL_Event& event);

    // Events after which the window must be drawn again: uncovered, resized
    // (the picture is fitted anew), or SDL's drawing device lost.
    void noteWindowEvent(const SDL_Event& event);

    // Shows the screen when it changed since it was last shown, or shows it
    // again when the window needs it.
    void present() override;

    void traceFirstFrame();

    // KWIRL_TRACE_KEYS: from taking a key's event to the end of the present
    // of the frame it changed (the handler, the frame's conversion and the
    // present), and the screen rows it drew. A key that changes nothing
    // counts with the next one.
    void traceKey(RowBand band);

    GameWindow& window_;
    HostKeyboard hostKeys_;
    const Screen& screen_;
    FrameChanges changes_;
    bool repaint_ = false;
    bool firstFrameShown_ = false;
    bool closeRequested_ = false;
    bool keyTaken_ = false;  // a key event came in
    const bool traceKeys_ = traceEnabled("KWIRL_TRACE_KEYS");
    std::optional<std::chrono::steady_clock::time_point> keyTakenAt_;
};

}  // namespace kwirl
