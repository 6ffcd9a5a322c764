#pragma once
// What a frontend of the game is: the window (WindowKeySource in
// sdl_window.cpp), the headless runner (ScriptKeySource in key_script.hpp)
// and the web page (WebFrontend in web/web_main.cpp) each implement this,
// and nothing else of the game knows which one it runs in.
//
// The game runs straight through, from the title screen to the exit screen,
// as one call of Game::run(). It never waits on its own: every time it reads
// a key it asks the keyboard, and the keyboard asks the frontend (pump).
// That call is the frontend's whole share of the run:
//
//  1. Take in the host's input. Key presses go through HostKeyboard
//     (frontend/host_keys.hpp), so that every frontend gives the program the
//     same keys for the same host keys; a click or a tap on the picture goes
//     to Keyboard::pressPointer in screen pixels (PictureFit::toScreen maps
//     a window point back to the screen).
//  2. Present the frame: show the screen when it changed since it was last
//     shown (FrameChanges), and nowhere else.
//  3. Wait as the read asks. pump(keyboard, true) returns only once a key is
//     pending. pump(keyboard, false) is the key loop's poll: when nothing is
//     pending it hands control to the host until an event arrives or about
//     100 ms pass, and must never spin, so an idle game costs next to nothing.
//     A frontend ends the run early by throwing from pump.
//  4. End the run: when Game::run() returns, its exit status ends the
//     program. The screen then holds the exit screen (unless an error ended
//     the program before the title), and Game::saveFailure() tells whether
//     the save at quit failed; endRun shows these as the frontend does.
#include <cstdint>
#include <optional>

#include "flow/game.hpp"
#include "platform/keyboard.hpp"
#include "platform/screen.hpp"

namespace kwirl {

class Frontend : public KeySource {
public:
    // Called once Game::run() has returned with the program's exit status.
    virtual void endRun(Game& game, int status) = 0;
};

// Tells whether the screen changed since it was last presented.
class FrameChanges {
public:
    // True the first time and whenever the screen changed since the last
    // call that returned true.
    bool takeChange(const Screen& screen) {
        const std::uint64_t generation = screen.generation();
        if (shown_ && *shown_ == generation) return false;
        shown_ = generation;
        return true;
    }

private:
    std::optional<std::uint64_t> shown_;
};

}  // namespace kwirl
