#include "web/web_frontend.hpp"

#include <cstdio>

#include <string_view>
#include <utility>

#include "platform/frame.hpp"
#include "web/page_calls.hpp"

namespace kwirl::web {

WebFrontend* activeFrontend = nullptr;
bool puzzleWaiting = false;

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

}  // namespace

WebFrontend::WebFrontend(Game& game)
    : keyboard_(game.platform().keyboard), hostKeys_(keyboard_), screen_(game.screen()), narration_(game), game_(game) {
    showing_.board = boardCrop(game.layout());
    for (std::size_t i = 0; i < palette.size(); ++i) colours_[i] = rgbaOf(palette[i]);
    activeFrontend = this;
}

WebFrontend::~WebFrontend() {
    if (activeFrontend == this) activeFrontend = nullptr;
}

void WebFrontend::endRun(Game& game, int status) {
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
    keyboard_.waitForKey();
    pageNotice("again", "");
    pageNotice("save", "");
    playAgain = true;
}

void WebFrontend::tell(const std::string& line) { pageNotice("progress", line.c_str()); }

void WebFrontend::keyDown(const char* code, const char* key, bool shift, bool repeat, int lockBits) {
    takeHostLocks(lockBits);
    HostKey host;
    host.code = code;
    host.key = key;
    host.modifiers.shift = shift;
    host.repeat = repeat;
    if (hostKeys_.keyDown(host) == HostKeyboard::Outcome::wantsText && codePoints(host.key) == 1 &&
        !hostKeys_.text(host.key))
        sayNoKey(host.key);
}

void WebFrontend::typed(const char* text) {
    if (!hostKeys_.typed(text)) sayNoKey(text);
}

// Added (behaviour 88): a character that is no key of the game is said so, where the game's words go.
void WebFrontend::sayNoKey(std::string_view text) {
    pageSay(("\"" + std::string(text) + "\" is not a key of the game.").c_str());
}

namespace {
constexpr const char* aidsChoiceFile = "/kwirl/aids";
}  // namespace

bool keptAidsChoice() {
    std::FILE* file = std::fopen(aidsChoiceFile, "rb");
    if (file == nullptr) return false;
    char text[8] = {};
    const std::size_t got = std::fread(text, 1, sizeof text, file);
    std::fclose(file);
    return got == 3 && std::string_view(text, 3) == "on\n";
}

void keepAidsChoice(bool on) {
    // Added (behaviour 92): the page keeps the aids' choice in its folder, which the browser stores.
    if (std::FILE* file = std::fopen(aidsChoiceFile, "wb")) {
        std::fputs(on ? "on\n" : "off\n", file);
        std::fclose(file);
    }
    pageStoreSoon();
    pageAidsShown(on ? 1 : 0);
}

void WebFrontend::switchAids() {
    if (game_.keyLoopRunning()) {
        keyboard_.pressNamed(NamedKey::f3);
        return;
    }
    const bool on = !keptAidsChoice();
    keepAidsChoice(on);
    // Before the play screen is drawn (the title) the run takes the new choice.
    if (game_.escKey.empty()) game_.aidsOn = on ? 1 : 0;
}

void WebFrontend::focus(bool focused) { game_.platform().focused = focused; }

void WebFrontend::click(int x, int y, int lockBits) {
    takeHostLocks(lockBits);
    // Added (behaviour 52): where any key goes on (the title, the solution, the exit screen), so does a tap.
    const ShownScreen shown = narration_.screen();
    if (shown == ShownScreen::title || shown == ShownScreen::solution || shown == ShownScreen::exit) {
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

void WebFrontend::resize(int width, int height, double devicePixels, bool touch) {
    stageWidth_ = width;
    stageHeight_ = height;
    devicePixels_ = devicePixels;
    showing_.touch = touch;
    refit();
}

// The emulated flags byte starts as the host's lock keys stand, when the
// browser tells it (bit 1 NumLock, bit 2 CapsLock; negative: unknown).
void WebFrontend::takeHostLocks(int lockBits) {
    if (hostLocksTaken || lockBits < 0) return;
    hostLocksTaken = true;
    std::uint8_t flags = keyboard_.readFlags() & static_cast<std::uint8_t>(~(numLockBit | capsLockBit));
    if ((lockBits & 1) != 0) flags |= numLockBit;
    if ((lockBits & 2) != 0) flags |= capsLockBit;
    keyboard_.writeFlags(flags);
}

void WebFrontend::takeEvents() {
    activeFrontend = this;
    pageTakeEvents();
    // Added (behaviour 61): a crossword opened or chosen plays at once.
    // Added (behaviour 98): during a game too: the game in play stays as its unfinished session, offered again
    // when that crossword is chosen.
    if (puzzleWaiting) {
        puzzleWaiting = false;
        throw PuzzleOpened{};
    }
}

void WebFrontend::takeInput(Keyboard& keyboard) {
    (void)keyboard;
    takeEvents();
}

void WebFrontend::waitForInput(Keyboard& keyboard, int milliseconds) {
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
void WebFrontend::refit() {
    showing_.frameHeight = frameHeight_;
    std::vector<View> views = layOut(stageWidth_, stageHeight_, devicePixels_, showing_);
    if (views == views_ && placed_) return;
    views_ = std::move(views);
    placed_ = true;
    pageShowViews(static_cast<int>(views_.size()));
    for (std::size_t i = 0; i < views_.size(); ++i) {
        const View& v = views_[i];
        pagePlaceView(static_cast<int>(i), v.cropX, v.cropY, v.cropWidth, v.cropHeight, v.backScale, v.fit.x, v.fit.y,
                      v.fit.width, v.fit.height);
    }
    if (!rgba_.empty()) draw(RowBand{0, frameHeight_});
}

// What the side panel holds that must be read, for the layout.
SideReading WebFrontend::sideReading(ShownScreen shown) const {
    // The solution of a grid larger than the side panel's stands in the board's own squares.
    const bool solutionOnBoard = game_.tables().large() && game_.issue().content().hasSolution;
    // The rebus entry's line stands in the side panel.
    if (shown == ShownScreen::saveQuestion || shown == ShownScreen::resumeQuestion ||
        shown == ShownScreen::rebusEntry || (shown == ShownScreen::solution && !solutionOnBoard))
        return SideReading::question;
    if (shown != ShownScreen::play) return SideReading::nothing;
    // A clue too long for its line, or once solved the solved notice, stands in the text block (and no notice line).
    const bool solvedNotice = game_.aidsOn == 1 && game_.solved == 1;
    if (game_.panelShowsClue() || solvedNotice) return SideReading::text;
    if (game_.aidsOn == 1 && !game_.aidsMessage.empty()) return SideReading::notice;
    return SideReading::nothing;
}

// Draws the screen when it changed since it was last drawn.
void WebFrontend::present() {
    // Only the rows a key drew are converted and put on the canvases.
    const RowBand band = updateFrame(frame_, screen_, changes_.takeChange(screen_));
    if (!band.empty()) {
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
    }
    // The layout follows the screen the game says it shows, and the page names it.
    const ShownScreen shown = narration_.screen();
    const bool playLayout = shown != ShownScreen::title && shown != ShownScreen::exit;
    const SideReading side = sideReading(shown);
    if (playLayout != showing_.playScreen || side != showing_.side || game_.panelTextRows() != showing_.textRows) {
        showing_.playScreen = playLayout;
        showing_.side = side;
        showing_.textRows = game_.panelTextRows();
        refit();
    }
    if (shown != named_) {
        named_ = shown;
        const int asking = shown == ShownScreen::saveQuestion ? 1 : shown == ShownScreen::resumeQuestion ? 2 : 0;
        pageNameScreen(screenName(shown), asking);
    }
    // Added (behaviour 112): the page shows the keys the game takes now: the aids', the rebus entry's.
    const IssueContent& content = game_.issue().content();
    const int keys = (game_.aidsOn == 1 ? pageKeysAids : 0) | (game_.issue().hasRebus() ? pageKeysRebus : 0) |
                     (content.hasSolution ? pageKeysSolution : 0) | (shown == ShownScreen::play ? pageKeysPlay : 0) |
                     (shown == ShownScreen::rebusEntry ? pageKeysRebusEntry : 0);
    if (keys != keysShown_) {
        keysShown_ = keys;
        pageKeysShown(keys);
    }
    // What happened is told after the frame is drawn. The title, the first
    // frame of a run, is told once it has been painted: the first telling
    // takes long (the browser compiles that code when it first runs).
    if (shown == ShownScreen::title)
        titleUntold_ = true;
    else
        narrate();
}

// Gives the page what the game told since the last time, one text a line.
void WebFrontend::narrate() {
    titleUntold_ = false;
    const std::vector<std::string> said = narration_.take();
    if (said.empty()) return;
    std::string texts;
    for (const std::string& text : said) {
        if (!texts.empty()) texts += '\n';
        texts += text;
    }
    pageSay(texts.c_str());
}

void WebFrontend::draw(RowBand band) {
    pageDrawFrame(reinterpret_cast<const std::uint8_t*>(rgba_.data()), screenWidth, frameHeight_, band.top,
                  band.bottom);
}

}  // namespace kwirl::web
