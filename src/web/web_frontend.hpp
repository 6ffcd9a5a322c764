#pragma once
// The web page's frontend: the game in a browser tab (see web_main.cpp).
// Each read of a key comes here (pump), where the page's events are taken
// in and the frame is drawn into the canvases; when the game has to wait,
// the wait suspends the WebAssembly stack (Asyncify) and hands the tab back
// to the browser until the next event or timer. What the game tells of
// itself (a screen shown, a move, a letter) becomes the page's spoken texts
// through the frontend's Narration.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "flow/game.hpp"
#include "frontend/frontend.hpp"
#include "frontend/host_keys.hpp"
#include "frontend/narration.hpp"
#include "platform/frame.hpp"
#include "web/web_layout.hpp"

namespace kwirl::web {

class WebFrontend;

// The player's choice of the aids, kept in the game's folder (and so in the
// browser's storage); told to the page's control whenever it is set.
bool keptAidsChoice();
void keepAidsChoice(bool on);
// The frontend of the run in progress, which the page's events go to.
extern WebFrontend* activeFrontend;

// A crossword file the player opened waits to be played (web_open.hpp).
extern bool puzzleWaiting;
// Ends a run at once so that the next plays the puzzle just opened.
struct PuzzleOpened {};

class WebFrontend : public HostFrontend {
public:
    explicit WebFrontend(Game& game);
    ~WebFrontend() override;
    WebFrontend(const WebFrontend&) = delete;
    WebFrontend& operator=(const WebFrontend&) = delete;

    // The exit screen stays on the canvas; the progress is stored before it
    // waits for the key that starts the game again.
    void endRun(Game& game, int status) override;
    // Mended (behaviour 35): a line for the player (a saved game that could not be read) goes to the notice line.
    void tell(const std::string& line) override;
    GameEvents* gameEvents() override { return &narration_; }

    // A key after the exit screen asked for the game again.
    bool playAgain = false;

    // Draws the screen as it stands, taking none of the page's events.
    void showScreen() { present(); }

    // --- The page's events ---
    void keyDown(const char* code, const char* key, bool shift, bool repeat, int lockBits);
    void typed(const char* text);
    void click(int x, int y, int lockBits);
    void resize(int width, int height, double devicePixels, bool touch);
    // The page's control of the aids: in play the switch's key; before play
    // and after it the kept choice alone, for this run when play has not begun.
    void switchAids();
    // The page has the player's focus, or lost it (the aids' clock stops).
    void focus(bool focused);

private:
    void takeHostLocks(int lockBits);
    void sayNoKey(std::string_view text);
    void takeEvents();
    void takeInput(Keyboard& keyboard) override;
    void waitForInput(Keyboard& keyboard, int milliseconds) override;
    void refit();
    SideReading sideReading(ShownScreen shown) const;
    void present() override;
    void narrate();
    void draw(RowBand band);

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
    // What the layout follows: the screen shown, what the side panel holds, the board's place, touch.
    Showing showing_;
    Narration narration_;
    Game& game_;
    std::optional<ShownScreen> named_;
    int keysShown_ = -1;  // what the page's keys were last told (see pageKeysShown)
    bool titleUntold_ = false;
};

}  // namespace kwirl::web
