#include "frontend/run_game.hpp"

#include <cstdio>
#include <ostream>

namespace kwirl {

namespace {

// Makes the frontend the keyboard's source, the teller of the player's
// lines, the hearer of the game's events and the settler of its session;
// unsets all four when the run leaves, however it leaves.
class SourceInUse {
public:
    SourceInUse(Game& game, Frontend& source) : game_(game), source_(source), platform_(game.platform()) {
        platform_.keyboard.setSource(&source);
        platform_.tellPlayer = [&source](const std::string& line) { source.tell(line); };
        game_.reportTo(source.gameEvents());
        source.session = &platform_.session();
    }
    ~SourceInUse() {
        source_.session = nullptr;
        platform_.keyboard.setSource(nullptr);
        platform_.tellPlayer = nullptr;
        game_.reportTo(nullptr);
    }
    SourceInUse(const SourceInUse&) = delete;
    SourceInUse& operator=(const SourceInUse&) = delete;

private:
    Game& game_;
    Frontend& source_;
    Platform& platform_;
};

}  // namespace

int runGame(Game& game, Frontend& frontend) {
    const SourceInUse inUse(game, frontend);
    const int status = game.run();
    frontend.endRun(game, status);
    return status;
}

// On standard error through C's stdio: the C++ streams would bring their
// locales into the page, which links this too.
void Frontend::tell(const std::string& line) {
    std::fputs("kwirl: ", stderr);
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
}

void reportRunEnd(const Game& game, std::ostream& out) {
    if (game.fatalError()) out << "kwirl: " << *game.fatalError() << '\n';
    // Mended (behaviour 12): a failed save is told on standard error, with the file and the reason.
    if (game.saveFailure()) out << "kwirl: the progress could not be saved: " << *game.saveFailure() << '\n';
}

void HostFrontend::pump(Keyboard& keyboard, bool wait) {
    takeInput(keyboard);
    present();
    if (keyboard.hasPending() || (!wait && keyboard.hasInput())) return;
    // The frame is shown and nothing waits: the session's disk work now, the
    // wait for the next event covering it (keys already waiting are taken
    // first, and the session then holds the last of them).
    settleSession();
    if (!wait) {
        // The key loop's poll: hand control to the host once, never spin.
        if (keyForIdlePoll(keyboard)) return;
        waitForInput(keyboard, idlePollMilliseconds);
        takeInput(keyboard);
        present();
        return;
    }
    while (!keyboard.hasPending()) {
        waitForInput(keyboard, -1);
        takeInput(keyboard);
        present();
    }
}

}  // namespace kwirl
