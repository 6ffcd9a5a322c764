// The game's run in a window: the display opened, the game's folder taken,
// the window made, the game run in it, and the exit screen left in the
// terminal once the window is gone. The window's parts are in their own
// files: display discovery (display.hpp), the framebuffer's choice
// (framebuffer_choice.hpp), the window (game_window.hpp), key mapping
// (key_mapping.hpp) and the frontend (window_frontend.hpp).
#include <SDL.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "flow/game.hpp"
#include "frontend/run_game.hpp"
#include "frontend/text_screen.hpp"
#include "platform/folder_lock.hpp"
#include "platform/platform.hpp"
#include "save/session_file.hpp"
#include "window/display.hpp"
#include "window/game_window.hpp"
#include "window/key_mapping.hpp"
#include "window/window.hpp"
#include "window/window_frontend.hpp"

namespace kwirl {

namespace {

constexpr const char* folderInUseTitle = "kwirl - the game is already open";
constexpr const char* refusalTitle = "kwirl - cannot open the crossword";

// The folder's lock and the session while a game runs, for the ends that come from outside.
FolderLock* heldLock = nullptr;
const SessionFile* heldSession = nullptr;

// Added (behaviour 105): a terminal closed (SIGHUP), a shutdown or kill
// (SIGTERM) or Ctrl+C (SIGINT) ends the game at once, also while a message
// box is up: the session file holds the letters and the cursor cell of the
// last key (written here when the key's frame came but its write had not
// yet), so nothing is asked; the lock file goes, and the signal ends the
// program as it would have.
void endBySignal(int signal) {
    if (heldSession != nullptr) heldSession->settleFromOutside();
    if (heldLock != nullptr) heldLock->release();
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

// The display went away (the X server ended, a logout): one line, the lock
// given back, the session kept.
void endByLostDisplay() {
    static constexpr char line[] =
        "kwirl: the display went away; the game in play is kept and offered at the next start\n";
    if (heldSession != nullptr) heldSession->settleFromOutside();
    if (heldLock != nullptr) heldLock->release();
    (void)!::write(STDERR_FILENO, line, sizeof line - 1);
    ::_exit(1);
}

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
    if (!options.refusal.empty()) {
        // Added (behaviour 95): a crossword file opened from a file manager that cannot be played is said in a box.
        if (video.ok()) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, refusalTitle, options.refusal.c_str(), nullptr);
        return 2;
    }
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
    std::optional<FolderLock> lock = FolderLock::take(directory, whyNot);
    if (!lock) {
        std::cerr << "kwirl: " << whyNot << '\n';
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, folderInUseTitle, whyNot.c_str(), nullptr);
        return 1;
    }
    if (!lock->notice().empty()) std::cerr << "kwirl: " << lock->notice() << '\n';
    Platform platform(directory, lock->folder());
    Game game(platform, options.issue != nullptr ? *options.issue : builtInIssue());
    // Added (behaviour 105): the game in play is kept after each key, as the page keeps it, once its frame is shown.
    SessionFile session(directory.string(), game.tables().cellCount);
    platform.keepSessionWith(session);
    heldLock = &*lock;
    heldSession = &session;
    struct sigaction ending {};
    ending.sa_handler = endBySignal;
    sigemptyset(&ending.sa_mask);
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) ::sigaction(signal, &ending, nullptr);
    onLostDisplay(endByLostDisplay);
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
    heldSession = nullptr;
    heldLock = nullptr;
    return run.status;
}

}  // namespace kwirl
