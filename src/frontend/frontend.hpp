#pragma once
// What a frontend of the game is. The window (window/window_frontend.hpp), the
// headless runner (headless/key_script.hpp) and the web page
// (web/web_frontend.hpp) each implement Frontend, and nothing else of the game
// knows which one it runs in.
//
// The game runs straight through, from the title screen to the exit screen,
// as one call of Game::run() made by runGame (frontend/run_game.hpp). It
// never waits on its own: every read of a key asks the keyboard, and the
// keyboard asks the frontend (pump). pump(keyboard, true) returns only once
// a key is pending; pump(keyboard, false) is the key loop's poll, which must
// never spin. A frontend ends the run early by throwing from pump.
//
// A frontend on a host with an event queue (the window, the page) derives
// from HostFrontend, which holds the one policy of taking input, presenting
// and waiting; it supplies the host's three steps. Host keys become the
// program's keys through HostKeyboard (frontend/host_keys.hpp); a click or a
// tap goes to Keyboard::pressPointer in screen pixels (PictureFit::toScreen).
#include <cstdint>
#include <optional>
#include <string>

#include "flow/game.hpp"
#include "flow/game_events.hpp"
#include "platform/keyboard.hpp"
#include "platform/screen.hpp"
#include "platform/session_keeper.hpp"

namespace kwirl {

class Frontend : public KeySource {
public:
    // Called once Game::run() has returned with the program's exit status.
    // The screen then holds the exit screen (unless an error ended the
    // program before the title); Game::saveFailure() tells whether the save
    // at quit failed.
    virtual void endRun(Game& game, int status) = 0;
    // Tells the player one line while the game runs (a progress file that
    // could not be read, a save that took another name). By default on
    // standard error, after "kwirl: ".
    virtual void tell(const std::string& line);
    // Who hears what happens in the game (flow/game_events.hpp) while the
    // frontend runs it: a frontend that speaks for the player gives its
    // Narration (frontend/narration.hpp); by default nobody.
    virtual GameEvents* gameEvents() { return nullptr; }

    // The game's keeper of the unfinished session while runGame runs it
    // (null otherwise): a frontend settles it once a frame is shown, before
    // it waits for the player, so that a key's frame comes before the disk's work.
    SessionKeeper* session = nullptr;

protected:
    void settleSession() {
        if (session != nullptr) session->settle();
    }
};

// How long a poll that finds no key hands control to the host when no event
// comes: long enough for an idle key loop to cost next to nothing; any event
// ends it at once.
inline constexpr int idlePollMilliseconds = 100;

// A frontend fed by a host's event queue.
class HostFrontend : public Frontend {
public:
    // Takes in the host's input, presents the frame when it changed and, when
    // nothing is pending, settles the session and waits as the read asks (see
    // frontend/run_game.cpp).
    void pump(Keyboard& keyboard, bool wait) final;

protected:
    // Everything the host has pending, without waiting.
    virtual void takeInput(Keyboard& keyboard) = 0;
    // Shows the screen when it changed since it was last shown.
    virtual void present() = 0;
    // Blocks until the host has an event (taking it in) or `milliseconds`
    // pass; -1 waits without a limit.
    virtual void waitForInput(Keyboard& keyboard, int milliseconds) = 0;
    // A key of the frontend's own for a poll that finds nothing pending
    // (the window's close becomes Esc); false when there is none.
    virtual bool keyForIdlePoll(Keyboard& keyboard) {
        (void)keyboard;
        return false;
    }
};

// What of the screen changed since it was last presented.
class FrameChanges {
public:
    // The screen's rows drawn since the last call: all of them the first
    // time, none when nothing was drawn.
    RowBand takeChange(const Screen& screen) {
        const std::uint64_t generation = screen.generation();
        if (shown_ && *shown_ == generation) return {};
        const RowBand band = shown_ ? screen.rowsChangedSince(*shown_) : RowBand{0, screenHeight};
        shown_ = generation;
        return band;
    }

private:
    std::optional<std::uint64_t> shown_;
};

}  // namespace kwirl
