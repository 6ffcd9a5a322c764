#pragma once
// The game window: the screen's picture in the window's own pixels, its
// place on the desktop kept for the next start.
#include <SDL.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "frontend/picture_fit.hpp"
#include "frontend/sharp_scale.hpp"
#include "platform/frame.hpp"
#include "platform/screen.hpp"
#include "window/sdl_support.hpp"
#include "window/window.hpp"
#include "window/window_state.hpp"

namespace kwirl {

// The window and its surface: the screen's picture drawn sharp into the
// window's own pixels (frontend/sharp_scale.hpp), the rest black. A key
// that draws a few rows of the screen converts, enlarges and shows only
// the window rows that show them.
class GameWindow {
public:
    explicit GameWindow(const WindowOptions& options);
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;
    ~GameWindow();

    // Shows the screen where its rows `changed` were drawn: only the window
    // rows that show them, or the whole window for a new picture size.
    void show(const Screen& screen, RowBand changed);

    // Shows the last frame again, fitted to the window as it is now: after
    // the window was uncovered, resized or switched to or from full screen.
    void repaint();

    // The screen pixel under a point of the window (in SDL's window
    // coordinates), or none off the picture.
    std::optional<ScreenPoint> screenPointAt(int windowX, int windowY) const;

    void toggleFullscreen();

    SDL_Window* handle() const { return window_.get(); }

    // Keeps the window's place while it is not full screen, to remember it
    // when the game ends full screen.
    void noteGeometry();

    // Keeps the window as it is for the next start. A state folder that
    // cannot be written loses only that: nothing is said.
    void remember();

private:
    // On X, an event that ends one of SDL's waits makes SDL send the window a
    // wake-up message over a second connection to the display. Should the
    // window be gone before the display delivers it, Xlib ends the program
    // with an error when SDL closes that connection. So the window stays
    // until the message arrived (polled, without a wait that would send
    // another): after the round trip of hiding the window it is there when
    // one was sent, and a short while is allowed when there was none.
    void awaitWakeup() const;

    // Whether the drawing is set for the surface as it is and the frame's size.
    bool prepared(const SDL_Surface& surface) const;
    // Sets the fit, the colours and the scaler for the surface as it is.
    void prepare(const SDL_Surface& surface);
    // Draws the window rows `rows` of the picture.
    void draw(SDL_Surface& surface, RowSpan rows);
    // Paints black what the picture leaves of the window.
    void clearAround(SDL_Surface& surface) const;
    void traceFrame(std::chrono::steady_clock::time_point start, int rows) const;

    Area currentArea() const;

    FitMode mode_;
    std::unique_ptr<SDL_Window, SdlDeleter> window_;
    std::unique_ptr<SDL_Surface, SdlDeleter> staging_;  // only for a window surface not of 32 bits
    Frame picture_;                                     // the screen as last shown
    SharpScaler scaler_;
    PictureFit fit_;
    std::array<Uint32, 16> colours_{};
    int preparedWidth_ = 0;
    int preparedHeight_ = 0;
    Uint32 preparedFormat_ = SDL_PIXELFORMAT_UNKNOWN;
    int preparedFrameHeight_ = 0;
    bool traceFrames_ = false;
    std::optional<std::filesystem::path> stateFile_;
    Area windowed_;      // the window's place when last not full screen
    WindowFrame frame_;  // the frame round it then
};

}  // namespace kwirl
