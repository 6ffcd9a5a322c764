// The web page's glue: the game in a browser tab, built with Emscripten.
//
// The game runs as one call of Game::run() on the page's main thread, on the
// page's frontend (web_frontend.hpp); the page's own script (page.js) queues
// the browser's events, which come in through the kwirl_* functions below,
// and wakes the frontend's wait. The stage's layout is web_layout.hpp, the
// unfinished session's keeper web_session.hpp, the calls to the page's side
// page_calls.hpp.
//
// The progress file lives in the game's folder, /kwirl, which the browser
// keeps in IndexedDB (storage.js): loaded before the game starts (the title
// is shown meanwhile), stored after each run and whenever the unfinished
// session changes.
#include <sys/stat.h>

#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "flow/game.hpp"
#include "frontend/run_game.hpp"
#include "platform/folder_lock.hpp"
#include "platform/platform.hpp"
#include "web/page_calls.hpp"
#include "web/web_frontend.hpp"
#include "web/web_open.hpp"
#include "web/web_session.hpp"

namespace {

// The game's folder, kept in the browser's IndexedDB.
constexpr const char* gameDirectory = "/kwirl";
// How long the browser may take to answer for its storage before the page
// plays without it (it takes a few milliseconds).
constexpr int storageTimeoutMilliseconds = 3000;

// The stage's size survives from one run to the next (no resize event comes
// with a new run).
struct StageSize {
    int width = 0;
    int height = 0;
    double devicePixels = 1;
    bool touch = false;
} stageSize;

// Added (behaviour 110): the title is drawn at once, while the tab lock and the browser's storage are taken;
// keys wait in the page's queue for the game, which starts on its folder once both are ready.
// The built-in issue's title, drawn by a game of its own that takes no key.
void showTitleAtOnce() {
    using namespace kwirl;
    Platform platform(gameDirectory);
    Game game(platform, builtInIssue());
    platform.screen.setGraphicsMode();
    game.drawTitleScreen();
    web::WebFrontend frontend(game);
    int width = 0;
    int height = 0;
    double devicePixels = 1;
    pageStageSize(&width, &height, &devicePixels);
    // The title is shown whole, played by touch or not.
    frontend.resize(width, height, devicePixels, false);
    frontend.showScreen();
}

}  // namespace

// Called by the page's script for each queued event (see pageTakeEvents).
extern "C" {

EMSCRIPTEN_KEEPALIVE void kwirl_key(const char* code, const char* key, int shift, int repeat, int lockBits) {
    if (kwirl::web::activeFrontend != nullptr)
        kwirl::web::activeFrontend->keyDown(code, key, shift != 0, repeat != 0, lockBits);
}

// The page's "Aids" control was pressed.
EMSCRIPTEN_KEEPALIVE void kwirl_aids() {
    if (kwirl::web::activeFrontend != nullptr) kwirl::web::activeFrontend->switchAids();
}

// The page got (1) or lost (0) the player's focus.
EMSCRIPTEN_KEEPALIVE void kwirl_focus(int focused) {
    if (kwirl::web::activeFrontend != nullptr) kwirl::web::activeFrontend->focus(focused != 0);
}

EMSCRIPTEN_KEEPALIVE void kwirl_typed(const char* text) {
    if (kwirl::web::activeFrontend != nullptr) kwirl::web::activeFrontend->typed(text);
}

EMSCRIPTEN_KEEPALIVE void kwirl_click(int x, int y, int lockBits) {
    if (kwirl::web::activeFrontend != nullptr) kwirl::web::activeFrontend->click(x, y, lockBits);
}

// A crossword file the page was given (open.js): 1 when it plays and was kept,
// 0 when it is refused (the notice line says why).
EMSCRIPTEN_KEEPALIVE int kwirl_open(const char* name, const char* bytes, int length) {
    const kwirl::web::Opened opened =
        kwirl::web::openPuzzle(gameDirectory, name, std::string_view(bytes, static_cast<std::size_t>(length)));
    pageNotice("open", opened.line.c_str());
    if (opened.plays) {
        kwirl::web::puzzleWaiting = true;
        // The crossword and its choice kept in the browser at once, as a save is.
        pageStoreSoon();
    }
    return opened.plays ? 1 : 0;
}

// The shelf (web_open.hpp), one crossword a line: its name (empty for issue
// 6), title, squares filled, squares, and 1 for the one played, apart by tabs.
EMSCRIPTEN_KEEPALIVE const char* kwirl_shelf() {
    static std::string listed;
    listed.clear();
    for (const kwirl::web::ShelfEntry& entry : kwirl::web::shelf(gameDirectory)) {
        std::string title = entry.title;
        std::replace(title.begin(), title.end(), '\t', ' ');
        std::replace(title.begin(), title.end(), '\n', ' ');
        listed += entry.name + '\t' + title + '\t' + std::to_string(entry.filled) + '\t' + std::to_string(entry.cells) +
                  '\t' + (entry.current ? "1" : "0") + '\n';
    }
    return listed.c_str();
}

// A crossword of the shelf chosen ("" issue 6): it plays at once, the game in
// play kept as its unfinished session. 1 when it plays.
EMSCRIPTEN_KEEPALIVE int kwirl_choose(const char* name) {
    if (!kwirl::web::choosePuzzle(gameDirectory, name)) return 0;
    kwirl::web::puzzleWaiting = true;
    pageStoreSoon();
    return 1;
}

// A crossword removed from the shelf, with its progress; issue 6 plays at once
// when it was the one played. 1 when it was removed.
EMSCRIPTEN_KEEPALIVE int kwirl_remove(const char* name) {
    bool played = false;
    for (const kwirl::web::ShelfEntry& entry : kwirl::web::shelf(gameDirectory))
        if (entry.current && entry.name == name) played = true;
    if (!kwirl::web::removePuzzle(gameDirectory, name)) return 0;
    if (played) kwirl::web::puzzleWaiting = true;
    pageStoreSoon();
    return 1;
}

// devicePixels: the page's devicePixelRatio; touch: 1 when the page is played by touch.
EMSCRIPTEN_KEEPALIVE void kwirl_resize(int width, int height, double devicePixels, int touch) {
    stageSize = {width, height, devicePixels, touch != 0};
    if (kwirl::web::activeFrontend != nullptr)
        kwirl::web::activeFrontend->resize(width, height, devicePixels, touch != 0);
}
}

int main() {
    using namespace kwirl;
    // Files are made as a shell's usual mask makes them; Emscripten's own
    // starting mask (0777) would leave the progress file unreadable.
    ::umask(022);
    // Mended (behaviour 47): a browser that refuses the tab lock (site data blocked) is not asked; the game plays.
    pageStartTabAndStorage(gameDirectory, storageTimeoutMilliseconds);
    showTitleAtOnce();
    pageAwaitTabAndStorage();
    // The tab lock keeps other copies out; the folder's lock also clears the
    // temporary files of saves that a closed tab cut short.
    std::string whyNot;
    const std::optional<FolderLock> folderLock = FolderLock::take(gameDirectory, whyNot);
    if (!folderLock) pageNotice("folder", whyNot.c_str());
    // Mended (behaviour 46): the browser's storage holds the folder as it is now: without those files, and
    // without the records that the load skipped.
    pageStoreSoon();
    std::uint8_t flags = 0;
    for (;;) {
        // A new program each time, as typing its name at the prompt starts it.
        Platform platform(gameDirectory, folderLock ? folderLock->folder() : -1);
        platform.keyboard.writeFlags(flags);
        const std::optional<Issue> opened = web::currentPuzzle(gameDirectory);
        Game game(platform, opened ? *opened : builtInIssue());
        // The solver's aids as the player left them, the page's clock for theirs.
        game.aidsOn = web::keptAidsChoice() ? 1 : 0;
        pageAidsShown(game.aidsOn);
        platform.keepAidsChoice = [](bool on) { web::keepAidsChoice(on); };
        platform.milliseconds = [] { return static_cast<std::int64_t>(emscripten_get_now()); };
        web::WebSessionKeeper session(gameDirectory, game.tables().cellCount);
        platform.keepSessionWith(session);
        web::WebFrontend frontend(game);
        if (stageSize.width > 0)
            frontend.resize(stageSize.width, stageSize.height, stageSize.devicePixels, stageSize.touch);
        int status = 0;
        try {
            status = runGame(game, frontend);
        } catch (const web::PuzzleOpened&) {
            // The keyboard's lock state goes on as it was before this run; the exit screen's line goes with it.
            pageNotice("again", "");
            continue;
        }
        flags = platform.keyboard.readFlags();
        if (!frontend.playAgain) return status;
    }
}
