#pragma once
// The game window: its renderer and the textures the frame goes through,
// its place on the desktop kept for the next start.
#include <SDL.h>

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "frontend/picture_fit.hpp"
#include "platform/frame.hpp"
#include "platform/screen.hpp"
#include "window/sdl_support.hpp"
#include "window/window.hpp"
#include "window/window_state.hpp"

namespace kwirl {

// The window, its renderer and the textures the frame goes through: the
// screen's 640x480 pixels, enlarged by a whole factor pixel for pixel into
// a second texture, which is then stretched by the remaining fraction with
// linear filtering to the picture's place in the window.
class GameWindow {
public:
    explicit GameWindow(const WindowOptions& options);
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;
    ~GameWindow();

    // Copies the frame into the screen texture and shows it.
    void show(const Frame& frame);

    // Shows the last frame again, fitted to the window as it is now: after
    // the window was uncovered, resized or switched to or from full screen.
    void repaint();

    // The screen pixel under a point of the window (in SDL's window
    // coordinates), or none off the picture.
    std::optional<ScreenPoint> screenPointAt(int windowX, int windowY) const;

    // The textures of a target renderer may be lost with its device; the next repaint makes them anew.
    void targetsLost();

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

    std::unique_ptr<SDL_Texture, SdlDeleter> makeTexture(int access, int width, int height, SDL_ScaleMode scaling);

    // Paints black what the picture leaves of the window (the whole window
    // is a large area to clear on every frame, in software).
    void clearAround(const SDL_Rect& place);

    Area currentArea() const;
    PictureFit currentFit() const;

    // The screen enlarged by a whole factor, pixel for pixel, in the texture
    // that the fraction is then stretched from; made again only when the
    // frame or the factor changed.
    void enlarge(int factor);

    FitMode mode_;
    std::unique_ptr<SDL_Window, SdlDeleter> window_;
    std::unique_ptr<SDL_Renderer, SdlDeleter> renderer_;
    std::unique_ptr<SDL_Texture, SdlDeleter> screen_;
    std::unique_ptr<SDL_Texture, SdlDeleter> enlarged_;
    int enlargedFactor_ = 0;
    bool enlargedStale_ = true;
    Uint32 format_ = SDL_PIXELFORMAT_ARGB8888;
    std::string rendererName_ = "unknown";
    int maxTextureSize_ = 1 << 14;
    std::array<Uint32, 16> colours_{};
    int frameHeight_ = screenHeight;
    bool traceFrames_ = false;
    std::optional<std::filesystem::path> stateFile_;
    Area windowed_;      // the window's place when last not full screen
    WindowFrame frame_;  // the frame round it then
};

}  // namespace kwirl
