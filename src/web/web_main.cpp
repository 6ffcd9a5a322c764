// The web page's frontend: the game in a browser tab, built with Emscripten.
//
// The game runs as one call of Game::run() on the page's main thread. Each
// read of a key comes here (pump), where the page's events are taken in and
// the frame is drawn into the canvas; when the game has to wait, the wait
// suspends the WebAssembly stack (Asyncify) and hands the tab back to the
// browser until the next event or timer, so an idle game costs next to
// nothing and never freezes the tab. The page's own script (page.js) queues
// the browser's events and wakes the wait.
//
// The progress file lives in the game's folder, /kwirl, which the browser
// keeps in IndexedDB (storage.js): loaded before the game starts, stored
// after each run and whenever the unfinished session changes.
#include <emscripten.h>
#include <sys/stat.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "flow/game.hpp"
#include "frontend/frontend.hpp"
#include "frontend/host_keys.hpp"
#include "frontend/picture_fit.hpp"
#include "frontend/run_game.hpp"
#include "platform/folder_lock.hpp"
#include "platform/frame.hpp"
#include "platform/platform.hpp"
#include "platform/session_keeper.hpp"
#include "save/progress_format.hpp"
#include "web/narration.hpp"
#include "web/web_open.hpp"

namespace {

// The game's folder, kept in the browser's IndexedDB.
constexpr const char* gameDirectory = "/kwirl";
// How long the browser may take to answer for its storage before the page
// plays without it (it takes a few milliseconds).
constexpr int storageTimeoutMilliseconds = 3000;

// --- The page's side (page.js and the Emscripten runtime) -------------------

// Waits until the page holds the game's tab lock (at once in the only tab,
// else until the other tab with the game is closed), then mounts the game's
// folder and fills it from IndexedDB. A browser that refuses the lock or
// does not answer for it keeps nothing for the page (site data blocked), and
// is not asked for its storage. Every load and store of the folder gives up
// after timeoutMs, so that a browser that does not answer cannot stop the game.
// Added (behaviour 25): the progress file lives in the browser's IndexedDB, or in memory for this tab alone.
EM_ASYNC_JS(void, pageHoldTabAndLoadStorage, (const char* directory, int timeoutMs), {
    const refusal = await kwirlPage.holdTab(timeoutMs);
    await kwirlStorage.load(UTF8ToString(directory), timeoutMs, refusal);
});

// Stores the game's folder in IndexedDB and waits until it is there, or the
// page says why it is not.
EM_ASYNC_JS(void, pageStoreStorage, (), { await kwirlStorage.store(); });

// Stores the game's folder in IndexedDB without waiting for it.
EM_JS(void, pageStoreSoon, (), { kwirlStorage.store(); });

// Tells the page that a file of the game's folder was damaged.
EM_JS(void, pageStorageDamaged, (), { kwirlStorage.damaged(); });

// Hands the tab back until an event is queued, or timeoutMs pass (never when negative).
EM_ASYNC_JS(void, pageWaitForEvent, (int timeoutMs), { await kwirlPage.waitForEvent(timeoutMs); });

// Hands the tab back until the frame drawn has been painted.
EM_ASYNC_JS(void, pageWaitForPaint, (), {
    await new Promise(function(painted) { requestAnimationFrame(function() { setTimeout(painted, 0); }); });
});

// Gives every queued event to the kwirl_* functions below.
EM_JS(void, pageTakeEvents, (), { kwirlPage.takeEvents(); });

// Shows the first `count` canvases (views) of the stage and hides the others.
EM_JS(void, pageShowViews, (int count), { kwirlPage.showViews(count); });

// Sizes canvas `view`: it shows the part of the screen from (cropX, cropY),
// cropWidth x cropHeight, its backing store that part enlarged by the whole
// factor, placed and sized in the stage in device pixels.
EM_JS(void, pagePlaceView,
      (int view, int cropX, int cropY, int cropWidth, int cropHeight, int scale, int x, int y, int width, int height),
      { kwirlPage.placeView(view, cropX, cropY, cropWidth, cropHeight, scale, x, y, width, height); });

// Draws the rows [top, bottom) of width x height RGBA pixels into the
// canvases, each its part.
EM_JS(void, pageDrawFrame, (const std::uint8_t* rgba, int width, int height, int top, int bottom), {
    kwirlPage.drawFrame(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height, top, bottom);
});

// Tells the player what changed (the page's live region) and names the
// screen shown (the canvas's label), for a screen reader.
EM_JS(void, pageSay, (const char* text), { kwirlPage.say(UTF8ToString(text)); });
EM_JS(void, pageNameScreen, (const char* name, int asking), { kwirlPage.nameScreen(UTF8ToString(name), asking); });

// Sets (or with an empty text clears) one of the page's one-line notices.
EM_JS(void, pageNotice, (const char* kind, const char* text),
      { kwirlPage.notice(UTF8ToString(kind), UTF8ToString(text)); });

}  // namespace

namespace kwirl {

namespace {

std::uint32_t rgbaOf(const Rgb& colour) {
    return 0xFF000000U | (std::uint32_t{colour.b} << 16) | (std::uint32_t{colour.g} << 8) | colour.r;
}

// Counts the code points of a UTF-8 string.
std::size_t codePoints(std::string_view utf8) {
    std::size_t count = 0;
    for (const char c : utf8)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

// The host's lock state, once the browser told it with the first event.
bool hostLocksTaken = false;

// --- Where the screen goes in the stage ---

// A part of the screen shown in one canvas, fitted into a region of the stage.
struct View {
    int cropX = 0;
    int cropY = 0;
    int cropWidth = screenWidth;
    int cropHeight = screenHeight;
    PictureFit fit;  // in stage pixels
    int backScale = 1;
    bool operator==(const View&) const = default;
};

// The part of the screen fitted into the region (x, y, width, height) of the
// stage. Its backing store is that part enlarged by the whole factor nearest
// to the fit (at least 1), so that the browser shrinks or stretches it by less
// than half a factor: sharp on screens of any density.
// Added (behaviour 51): a backing store of the nearest whole factor, sharp on dense screens.
View fittedView(int cropX, int cropY, int cropWidth, int cropHeight, int x, int y, int width, int height) {
    View view{cropX, cropY, cropWidth, cropHeight, fitPicture(width, height, cropWidth, cropHeight), 1};
    view.fit.x += x;
    view.fit.y += y;
    view.backScale = std::max(1, (view.fit.width + cropWidth / 2) / cropWidth);
    return view;
}

// The board with its banner and the clue panels, the left part of the play
// screen; the side panel and the key help, with the header's box, the right.
constexpr int boardPartWidth = 344;
constexpr int sidePartX = 320;
// The board's squares alone, between the top band and the clue panels.
constexpr int boardRowsY = 56;
constexpr int boardRowsHeight = 296;
// A layout of parts is taken when the whole screen would be shown smaller
// than its own size in CSS pixels (a square narrower than a finger's 24 CSS
// pixels), and the parts show the board this much larger.
constexpr double partsGain = 1.4;

// Added (behaviour 51): on a tall narrow stage the play screen is shown as its
// two halves stacked (the board and the clue panels above, the side panel and
// the key help below), on a wide low one the board enlarged beside the whole
// screen; else, and for the title and the exit screen, the whole screen.
// devicePixels: the device pixels of one CSS pixel.
std::vector<View> layOut(int stageWidth, int stageHeight, double devicePixels, int frameHeight, bool playScreen) {
    const View whole = fittedView(0, 0, screenWidth, frameHeight, 0, 0, stageWidth, stageHeight);
    if (!playScreen || frameHeight != screenHeight || stageWidth <= 0 || stageHeight <= 0) return {whole};
    const double wholeScale = static_cast<double>(whole.fit.width) / screenWidth;
    if (wholeScale >= devicePixels) return {whole};
    if (stageHeight > stageWidth) {
        const int topHeight =
            std::min(stageHeight * 3 / 4, (stageWidth * screenHeight + boardPartWidth / 2) / boardPartWidth);
        View top = fittedView(0, 0, boardPartWidth, screenHeight, 0, 0, stageWidth, topHeight);
        top.fit.y = 0;  // the halves meet
        if (static_cast<double>(top.fit.width) / boardPartWidth < partsGain * wholeScale) return {whole};
        return {top, fittedView(sidePartX, 0, screenWidth - sidePartX, screenHeight, 0, top.fit.height, stageWidth,
                                stageHeight - top.fit.height)};
    }
    const int boardWidth =
        std::min(stageWidth / 2, (stageHeight * boardPartWidth + boardRowsHeight / 2) / boardRowsHeight);
    View board = fittedView(0, boardRowsY, boardPartWidth, boardRowsHeight, 0, 0, boardWidth, stageHeight);
    if (static_cast<double>(board.fit.width) / boardPartWidth < partsGain * wholeScale) return {whole};
    board.fit.x = 0;
    return {board,
            fittedView(0, 0, screenWidth, screenHeight, board.fit.width, 0, stageWidth - board.fit.width, stageHeight)};
}

class WebFrontend;
// The frontend of the run in progress, which the page's events go to.
WebFrontend* activeFrontend = nullptr;

// A crossword file the player opened waits to be played (web_open.hpp).
bool puzzleWaiting = false;
// Ends a run at once so that the next plays the puzzle just opened.
struct PuzzleOpened {};

class WebFrontend : public HostFrontend {
public:
    WebFrontend(Keyboard& keyboard, const Screen& screen) : keyboard_(keyboard), hostKeys_(keyboard), screen_(screen) {
        for (std::size_t i = 0; i < palette.size(); ++i) colours_[i] = rgbaOf(palette[i]);
        activeFrontend = this;
    }
    ~WebFrontend() override {
        if (activeFrontend == this) activeFrontend = nullptr;
    }
    WebFrontend(const WebFrontend&) = delete;
    WebFrontend& operator=(const WebFrontend&) = delete;

    // The exit screen stays on the canvas; the progress is stored before it
    // waits for the key that starts the game again.
    void endRun(Game& game, int status) override {
        (void)status;
        present();
        // Keys typed before the exit screen came up do not count.
        takeEvents();
        keyboard_.clearPending();
        if (game.fatalError()) {
            pageNotice("stopped", ("The game stopped: " + *game.fatalError()).c_str());
            return;
        }
        pageStoreStorage();
        if (game.saveFailure()) pageNotice("save", ("The progress could not be saved: " + *game.saveFailure()).c_str());
        // Added (behaviour 26): a key after the exit screen starts the program again, as at the DOS prompt.
        // Added (behaviour 48): the page says so under the exit screen.
        pageNotice("again", "Press a key to play again.");
        ended_ = true;
        keyboard_.waitForKey();
        pageNotice("again", "");
        pageNotice("save", "");
        playAgain = true;
    }

    // Mended (behaviour 35): a line for the player (a saved game that could not be read) goes to the notice line.
    void tell(const std::string& line) override { pageNotice("progress", line.c_str()); }

    bool playAgain = false;

    // The game whose state the page tells a screen reader.
    void watch(const Game& game) { game_ = &game; }

    // --- The page's events ---

    void keyDown(const char* code, const char* key, bool shift, bool repeat, int lockBits) {
        ++keysTaken_;
        takeHostLocks(lockBits);
        HostKey host;
        host.code = code;
        host.key = key;
        host.modifiers.shift = shift;
        host.repeat = repeat;
        if (hostKeys_.keyDown(host) == HostKeyboard::Outcome::wantsText && codePoints(host.key) == 1)
            hostKeys_.text(host.key);
    }

    void typed(const char* text) {
        ++keysTaken_;
        hostKeys_.typed(text);
    }

    void click(int x, int y, int lockBits) {
        ++keysTaken_;
        takeHostLocks(lockBits);
        // Added (behaviour 52): where any key goes on (the title, the solution, the exit screen), so does a tap.
        const ShownScreen shown = shown_.value_or(ShownScreen::title);
        if (game_ != nullptr &&
            (shown == ShownScreen::title || shown == ShownScreen::solution || shown == ShownScreen::exit)) {
            keyboard_.pressCharacter(' ');
            return;
        }
        for (const View& view : views_) {
            if (const auto point = view.fit.toScreen(x, y, view.cropWidth, view.cropHeight)) {
                keyboard_.pressPointer({point->x + view.cropX, point->y + view.cropY});
                return;
            }
        }
    }

    void resize(int width, int height, double devicePixels) {
        stageWidth_ = width;
        stageHeight_ = height;
        devicePixels_ = devicePixels;
        refit();
    }

private:
    // The emulated flags byte starts as the host's lock keys stand, when the
    // browser tells it (bit 1 NumLock, bit 2 CapsLock; negative: unknown).
    void takeHostLocks(int lockBits) {
        if (hostLocksTaken || lockBits < 0) return;
        hostLocksTaken = true;
        std::uint8_t flags = keyboard_.readFlags() & static_cast<std::uint8_t>(~(numLockBit | capsLockBit));
        if ((lockBits & 1) != 0) flags |= numLockBit;
        if ((lockBits & 2) != 0) flags |= capsLockBit;
        keyboard_.writeFlags(flags);
    }

    void takeEvents() {
        activeFrontend = this;
        pageTakeEvents();
        // Added (behaviour 61): an opened crossword starts at once while the
        // run has taken no key yet (the title screen) or has ended (the exit
        // screen); during a game it waits for the game's end, so that no
        // letters are lost unsaved.
        if (puzzleWaiting && (keysTaken_ == 0 || ended_)) {
            puzzleWaiting = false;
            pageNotice("waiting", "");
            throw PuzzleOpened{};
        }
        if (puzzleWaiting) pageNotice("waiting", "The crossword opened plays when this game ends (Esc).");
    }

    void takeInput(Keyboard& keyboard) override {
        (void)keyboard;
        takeEvents();
    }

    void waitForInput(Keyboard& keyboard, int milliseconds) override {
        (void)keyboard;
        if (titleUntold_) {
            pageWaitForPaint();
            narrate();
        }
        pageWaitForEvent(milliseconds);
    }

    // Fits the picture to the stage (see layOut): each canvas's backing store
    // is its part of the picture enlarged by a whole factor, its size on the
    // page the fit. The page places the canvases again by itself when only
    // the density of device pixels changed.
    void refit() {
        std::vector<View> views = layOut(stageWidth_, stageHeight_, devicePixels_, frameHeight_, playLayout_);
        if (views == views_ && placed_) return;
        views_ = std::move(views);
        placed_ = true;
        pageShowViews(static_cast<int>(views_.size()));
        for (std::size_t i = 0; i < views_.size(); ++i) {
            const View& v = views_[i];
            pagePlaceView(static_cast<int>(i), v.cropX, v.cropY, v.cropWidth, v.cropHeight, v.backScale, v.fit.x,
                          v.fit.y, v.fit.width, v.fit.height);
        }
        if (!rgba_.empty()) draw(RowBand{0, frameHeight_});
    }

    // Draws the screen when it changed since it was last drawn.
    void present() override {
        // Only the rows a key drew are converted and put on the canvases.
        const RowBand band = updateFrame(frame_, screen_, changes_.takeChange(screen_));
        if (band.empty()) return;
        rgba_.resize(frame_.pixels.size());
        const auto first = static_cast<std::size_t>(band.top) * screenWidth;
        const auto last = static_cast<std::size_t>(band.bottom) * screenWidth;
        for (std::size_t i = first; i < last; ++i) rgba_[i] = colours_[frame_.pixels[i] & 15];
        if (frame_.height != frameHeight_ || !placed_) {
            frameHeight_ = frame_.height;
            placed_ = false;
            refit();  // draws too
        } else {
            draw(band);
        }
        if (game_ == nullptr) return;
        // The layout follows the screen shown, and the page names it.
        const ShownScreen shown = screenShown(*game_);
        const bool playLayout = shown != ShownScreen::title && shown != ShownScreen::exit;
        if (playLayout != playLayout_) {
            playLayout_ = playLayout;
            refit();
        }
        if (shown != shown_) {
            shown_ = shown;
            const int asking = shown == ShownScreen::saveQuestion ? 1 : shown == ShownScreen::resumeQuestion ? 2 : 0;
            pageNameScreen(screenName(shown), asking);
        }
        // What changed is told after the frame is drawn. The title, the first
        // frame of a run, is told once it has been painted: the first telling
        // takes long (the browser compiles that code when it first runs).
        if (shown == ShownScreen::title)
            titleUntold_ = true;
        else
            narrate();
    }

    // Tells the page what a player would see change.
    void narrate() {
        titleUntold_ = false;
        for (const std::string& text : narration_.update(*game_)) pageSay(text.c_str());
    }

    void draw(RowBand band) {
        pageDrawFrame(reinterpret_cast<const std::uint8_t*>(rgba_.data()), screenWidth, frameHeight_, band.top,
                      band.bottom);
    }

    int keysTaken_ = 0;
    bool ended_ = false;
    Keyboard& keyboard_;
    HostKeyboard hostKeys_;
    const Screen& screen_;
    FrameChanges changes_;
    Frame frame_;  // the screen as last drawn
    std::array<std::uint32_t, 16> colours_{};
    std::vector<std::uint32_t> rgba_;
    int frameHeight_ = screenHeight;
    int stageWidth_ = screenWidth;
    int stageHeight_ = screenHeight;
    double devicePixels_ = 1;
    std::vector<View> views_;
    bool placed_ = false;
    bool playLayout_ = false;
    const Game* game_ = nullptr;
    Narration narration_;
    std::optional<ShownScreen> shown_;
    bool titleUntold_ = false;
};

// Added (behaviour 45): the unfinished session, kept in the game's folder
// beside the progress file (kwirl6.session, in the progress file's format)
// and stored in IndexedDB after every key that changes the letters or the
// cursor cell, so that a tab closed, reloaded or lost with its browser loses
// nothing; the next start restores it in place of the progress file. The
// quit removes it, stored with the save.
class WebSessionKeeper : public SessionKeeper {
public:
    // cells: the white cells of the issue played, which its session holds.
    WebSessionKeeper(const std::string& directory, int cells) : directory_(directory), cells_(cells) {}

    // Each issue's session beside its own progress file: kwirl6.session for kwirl6.sav.
    static std::string sessionFileOf(std::string_view progressFile) {
        std::string name(progressFile);
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".sav") == 0) name.resize(name.size() - 4);
        return name + ".session";
    }

    std::string restoreFrom(std::string_view progressFile) override {
        const std::string sessionFile = sessionFileOf(progressFile);
        path_ = directory_ + "/" + sessionFile;
        std::string bytes;
        if (std::FILE* in = std::fopen(path_.c_str(), "rb")) {
            std::array<char, 256> buffer{};
            const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), in);
            std::fclose(in);
            bytes.assign(buffer.data(), got);
            // A session that is not what the page wrote counts as none: the progress file is offered.
            // Mended (behaviour 68): an opened crossword's session is read with its own cell count, not issue 6's.
            if (readProgressBytes(bytes, cells_)) {
                kept_ = bytes;
                return sessionFile;
            }
            ::unlink(path_.c_str());
            pageStorageDamaged();
        }
        return std::string(progressFile);
    }

    void takeOver(std::string_view formerProgressFile, std::string_view progressFile) override {
        // Mended (behaviour 69): the session kept under the former key's name goes to the new name, once.
        const std::string former = directory_ + "/" + sessionFileOf(formerProgressFile);
        const std::string own = directory_ + "/" + sessionFileOf(progressFile);
        struct stat info {};
        if (::stat(own.c_str(), &info) == 0 || ::stat(former.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return;
        if (std::rename(former.c_str(), own.c_str()) == 0) pageStoreSoon();
    }

    void keep(std::string_view progress) override {
        if (kept_ == progress) return;
        std::FILE* out = std::fopen(path_.c_str(), "wb");
        if (out == nullptr) return;
        const bool whole = std::fwrite(progress.data(), 1, progress.size(), out) == progress.size();
        if (std::fclose(out) != 0 || !whole) {
            ::unlink(path_.c_str());
            return;
        }
        kept_ = std::string(progress);
        pageStoreSoon();
    }

    void end() override {
        ::unlink(path_.c_str());
        kept_.reset();
    }

private:
    std::string directory_;
    int cells_;
    std::string path_;
    std::optional<std::string> kept_;
};

// The stage's size survives from one run to the next (no resize event comes
// with a new run).
struct StageSize {
    int width = 0;
    int height = 0;
    double devicePixels = 1;
} stageSize;

}  // namespace

}  // namespace kwirl

// Called by the page's script for each queued event (see pageTakeEvents).
extern "C" {

EMSCRIPTEN_KEEPALIVE void kwirl_key(const char* code, const char* key, int shift, int repeat, int lockBits) {
    if (kwirl::activeFrontend != nullptr) kwirl::activeFrontend->keyDown(code, key, shift != 0, repeat != 0, lockBits);
}

EMSCRIPTEN_KEEPALIVE void kwirl_typed(const char* text) {
    if (kwirl::activeFrontend != nullptr) kwirl::activeFrontend->typed(text);
}

EMSCRIPTEN_KEEPALIVE void kwirl_click(int x, int y, int lockBits) {
    if (kwirl::activeFrontend != nullptr) kwirl::activeFrontend->click(x, y, lockBits);
}

// A crossword file the page was given (open.js): 1 when it plays and was kept,
// 0 when it is refused (the notice line says why).
EMSCRIPTEN_KEEPALIVE int kwirl_open(const char* name, const char* bytes, int length) {
    const kwirl::web::Opened opened =
        kwirl::web::openPuzzle(gameDirectory, name, std::string_view(bytes, static_cast<std::size_t>(length)));
    pageNotice("open", opened.line.c_str());
    if (opened.plays) {
        kwirl::puzzleWaiting = true;
        // The crossword and its choice kept in the browser at once, as a save is.
        pageStoreSoon();
    }
    return opened.plays ? 1 : 0;
}

// devicePixels: the page's devicePixelRatio.
EMSCRIPTEN_KEEPALIVE void kwirl_resize(int width, int height, double devicePixels) {
    kwirl::stageSize = {width, height, devicePixels};
    if (kwirl::activeFrontend != nullptr) kwirl::activeFrontend->resize(width, height, devicePixels);
}
}

int main() {
    using namespace kwirl;
    // Files are made as a shell's usual mask makes them; Emscripten's own
    // starting mask (0777) would leave the progress file unreadable.
    ::umask(022);
    // Mended (behaviour 47): a browser that refuses the tab lock (site data blocked) is not asked; the game plays.
    pageHoldTabAndLoadStorage(gameDirectory, storageTimeoutMilliseconds);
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
        const std::optional<IssueContent> opened = web::currentPuzzle(gameDirectory);
        Game game(platform, opened ? Issue(*opened) : builtInIssue());
        WebSessionKeeper session(gameDirectory, game.tables().cellCount);
        platform.keepSessionWith(session);
        WebFrontend frontend(platform.keyboard, platform.screen);
        frontend.watch(game);
        if (stageSize.width > 0) frontend.resize(stageSize.width, stageSize.height, stageSize.devicePixels);
        int status = 0;
        try {
            status = runGame(game, frontend);
        } catch (const PuzzleOpened&) {
            // The keyboard's lock state goes on as it was before this run; the exit screen's line goes with it.
            pageNotice("again", "");
            continue;
        }
        flags = platform.keyboard.readFlags();
        if (!frontend.playAgain) return status;
    }
}
