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
// keeps in IndexedDB: loaded before the game starts, stored after each run.
#include <emscripten.h>
#include <sys/stat.h>

#include <array>
#include <cstdint>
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
#include "web/web_open.hpp"

namespace {

// The game's folder, kept in the browser's IndexedDB.
constexpr const char* gameDirectory = "/kwirl";
// How long the browser may take to answer for its storage before the page
// plays without it (it takes a few milliseconds).
constexpr int storageTimeoutMilliseconds = 3000;

// --- The page's side (page.js and the Emscripten runtime) -------------------

// Waits until the page holds the game's tab lock: at once in the only tab,
// else until the other tab with the game is closed.
EM_ASYNC_JS(void, pageHoldTab, (), { await kwirlPage.holdTab(); });

// Mounts the game's folder on IndexedDB and loads it; 1 when the browser's
// storage can be used. Every load and store of the folder (a save's fsync
// stores it too) gives up after timeoutMs, so that a browser that does not
// answer cannot stop the game.
EM_ASYNC_JS(int, pageLoadStorage, (const char* directory, int timeoutMs), {
    const path = UTF8ToString(directory);
    kwirlPage.storage = kwirlPage.storageWithTimeout(IDBFS, timeoutMs);
    FS.mkdir(path);
    FS.mount(kwirlPage.storage, {}, path);
    if (await kwirlPage.syncStorage(FS, kwirlPage.storage, true)) return 1;
    // Added (behaviour 25): without the browser's storage the folder lives in memory, for this tab alone.
    FS.unmount(path);
    return 0;
});

// Stores the game's folder in IndexedDB; 1 when it is there.
EM_ASYNC_JS(int, pageStoreStorage, (), { return await kwirlPage.syncStorage(FS, kwirlPage.storage, false) ? 1 : 0; });

// Hands the tab back until an event is queued, or timeoutMs pass (never when negative).
EM_ASYNC_JS(void, pageWaitForEvent, (int timeoutMs), { await kwirlPage.waitForEvent(timeoutMs); });

// Gives every queued event to the kwirl_* functions below.
EM_JS(void, pageTakeEvents, (), { kwirlPage.takeEvents(); });

// Sizes the canvas: backing store of backWidth x backHeight, placed and sized
// in the stage in device pixels.
EM_JS(void, pagePlaceCanvas, (int backWidth, int backHeight, int x, int y, int width, int height),
      { kwirlPage.placeCanvas(backWidth, backHeight, x, y, width, height); });

// Draws width x height RGBA pixels into the canvas, enlarged by the whole factor.
EM_JS(void, pageDrawFrame, (const std::uint8_t* rgba, int width, int height, int scale),
      { kwirlPage.drawFrame(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height, scale); });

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

class WebFrontend;
// The frontend of the run in progress, which the page's events go to.
WebFrontend* activeFrontend = nullptr;

// A crossword file the player opened waits to be played (web_open.hpp).
bool puzzleWaiting = false;
// Ends a run at once so that the next plays the puzzle just opened.
struct PuzzleOpened {};

class WebFrontend : public HostFrontend {
public:
    WebFrontend(Keyboard& keyboard, const Screen& screen, bool storageUsable)
        : keyboard_(keyboard), hostKeys_(keyboard), screen_(screen), storageUsable_(storageUsable) {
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
        if (storageUsable_ && pageStoreStorage() == 0) {
            storageUsable_ = false;
            pageNotice("storage", "Progress will not be kept: this browser refused to store it.");
        }
        if (game.saveFailure()) pageNotice("save", ("The progress could not be saved: " + *game.saveFailure()).c_str());
        // Added (behaviour 26): a key after the exit screen starts the program again, as at the DOS prompt.
        ended_ = true;
        keyboard_.waitForKey();
        pageNotice("save", "");
        playAgain = true;
    }

    // Mended (behaviour 35): a line for the player (a saved game that could not be read) goes to the notice line.
    void tell(const std::string& line) override { pageNotice("progress", line.c_str()); }

    bool storageUsable() const { return storageUsable_; }
    bool playAgain = false;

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
        if (const auto point = fit_.toScreen(x, y, screenWidth, frameHeight_)) keyboard_.pressPointer(*point);
    }

    void resize(int width, int height) {
        stageWidth_ = width;
        stageHeight_ = height;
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
        pageWaitForEvent(milliseconds);
    }

    // Fits the picture to the stage: the canvas's backing store is the
    // picture enlarged by the whole factor, its size on the page the whole fit.
    void refit() {
        const PictureFit fit = fitPicture(stageWidth_, stageHeight_, screenWidth, frameHeight_);
        if (fit == fit_ && placed_) return;
        fit_ = fit;
        placed_ = true;
        pagePlaceCanvas(screenWidth * fit_.wholeScale, frameHeight_ * fit_.wholeScale, fit_.x, fit_.y, fit_.width,
                        fit_.height);
        if (!rgba_.empty()) draw();
    }

    // Draws the screen when it changed since it was last drawn.
    void present() override {
        if (!changes_.takeChange(screen_)) return;
        const Frame frame = currentFrame(screen_);
        rgba_.resize(frame.pixels.size());
        for (std::size_t i = 0; i < frame.pixels.size(); ++i) rgba_[i] = colours_[frame.pixels[i] & 15];
        if (frame.height != frameHeight_ || !placed_) {
            frameHeight_ = frame.height;
            placed_ = false;
            refit();  // draws too
            return;
        }
        draw();
    }

    void draw() {
        pageDrawFrame(reinterpret_cast<const std::uint8_t*>(rgba_.data()), screenWidth, frameHeight_, fit_.wholeScale);
    }

    int keysTaken_ = 0;
    bool ended_ = false;
    Keyboard& keyboard_;
    HostKeyboard hostKeys_;
    const Screen& screen_;
    bool storageUsable_;
    FrameChanges changes_;
    std::array<std::uint32_t, 16> colours_{};
    std::vector<std::uint32_t> rgba_;
    int frameHeight_ = screenHeight;
    int stageWidth_ = screenWidth;
    int stageHeight_ = screenHeight;
    PictureFit fit_;
    bool placed_ = false;
};

// The stage's size survives from one run to the next (no resize event comes
// with a new run).
struct StageSize {
    int width = 0;
    int height = 0;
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
    if (opened.plays) kwirl::puzzleWaiting = true;
    return opened.plays ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void kwirl_resize(int width, int height) {
    kwirl::stageSize = {width, height};
    if (kwirl::activeFrontend != nullptr) kwirl::activeFrontend->resize(width, height);
}
}

int main() {
    using namespace kwirl;
    // Files are made as a shell's usual mask makes them; Emscripten's own
    // starting mask (0777) would leave the progress file unreadable.
    ::umask(022);
    pageHoldTab();
    bool storageUsable = pageLoadStorage(gameDirectory, storageTimeoutMilliseconds) != 0;
    if (!storageUsable)
        pageNotice("storage", "Progress will not be kept: this browser does not let the page store it.");
    // The tab lock keeps other copies out; the folder's lock also clears the
    // temporary files of saves that a closed tab cut short.
    std::string whyNot;
    const std::optional<FolderLock> folderLock = FolderLock::take(gameDirectory, whyNot);
    if (!folderLock) pageNotice("folder", whyNot.c_str());
    std::uint8_t flags = 0;
    for (;;) {
        // A new program each time, as typing its name at the prompt starts it.
        Platform platform(gameDirectory, folderLock ? folderLock->folder() : -1);
        platform.keyboard.writeFlags(flags);
        const std::optional<IssueContent> opened = web::currentPuzzle(gameDirectory);
        Game game(platform, opened ? Issue(*opened) : builtInIssue());
        WebFrontend frontend(platform.keyboard, platform.screen, storageUsable);
        if (stageSize.width > 0) frontend.resize(stageSize.width, stageSize.height);
        int status = 0;
        try {
            status = runGame(game, frontend);
        } catch (const PuzzleOpened&) {
            // The keyboard's lock state goes on as it was before this run.
            storageUsable = frontend.storageUsable();
            continue;
        }
        storageUsable = frontend.storageUsable();
        flags = platform.keyboard.readFlags();
        if (!frontend.playAgain) return status;
    }
}
