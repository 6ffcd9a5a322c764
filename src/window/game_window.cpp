// The game window: the screen shown by SDL2 as large as the window allows
// with its 4:3 shape kept, drawn sharp (frontend/picture_fit.hpp), the rest
// black.
#include "window/game_window.hpp"

#include <SDL_syswm.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "formats/icon.hpp"
#include "window/display.hpp"
#include "window/framebuffer_choice.hpp"

namespace kwirl {

namespace {

constexpr const char* windowTitle = "kwirl - The VELTROSIA Crossword";

// The window manager's frame round the window; none where the window has
// none or SDL cannot tell (Wayland).
WindowFrame frameOf(SDL_Window* window) {
    WindowFrame frame;
    if (SDL_GetWindowBordersSize(window, &frame.top, &frame.left, &frame.bottom, &frame.right) != 0) return {};
    return frame;
}

bool isFullscreen(SDL_Window* window) { return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0; }

// Gives the window the game's icon (the window manager shows it in the title
// bar and the task switcher).
void setWindowIcon(SDL_Window* window, const IconImage& icon) {
    std::unique_ptr<SDL_Surface, SdlDeleter> surface(SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(icon.rgba.data()), icon.size, icon.size, 32, icon.size * 4, SDL_PIXELFORMAT_RGBA32));
    if (surface) SDL_SetWindowIcon(window, surface.get());  // SDL copies the pixels
}

}  // namespace

GameWindow::GameWindow(const WindowOptions& options)
    : mode_(options.pixelPerfect ? FitMode::wholeOnly : FitMode::sharp) {
    chooseFramebuffer();
    // Added (behaviour 65): the window opens as the player left it, or as large as the desktop allows.
    stateFile_ = windowStateFile(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
    if (stateFile_) clearWindowStateTemporaries(*stateFile_);
    const std::optional<RememberedWindow> remembered = stateFile_ ? readWindowState(*stateFile_) : std::nullopt;
    const PlacementRequest request{options.scale, options.fullscreen, options.resetWindow, options.pixelPerfect};
    const std::vector<DisplayArea> displays = desktopDisplays();
    // The frame is known only once the window is there: the last window's is the first guess.
    const WindowFrame guess = remembered ? remembered->frame : WindowFrame{};
    WindowPlacement placement = placeWindow(displays, guess, remembered, request);
    frame_ = guess;
    Uint32 flags = SDL_WINDOW_RESIZABLE;
    if (placement.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // A window manager puts the frame's corner where a new window asks to be.
    const Area& area = placement.window;
    window_.reset(
        SDL_CreateWindow(windowTitle, area.x - guess.left, area.y - guess.top, area.width, area.height, flags));
    if (!window_) throw WindowError("cannot open the game window");
    setWindowIcon(window_.get(), gameIcon(64));
    SDL_SetWindowMinimumSize(window_.get(), screenWidth, screenHeight);
    traceFrames_ = traceEnabled("KWIRL_TRACE_FRAMES");
    if (!placement.fullscreen) {
        // The window manager has framed the window by now: placed again with its frame where that differs.
        SDL_PumpEvents();
        const WindowFrame frame = frameOf(window_.get());
        frame_ = frame;
        if (frame != guess) {
            placement = placeWindow(displays, frame, remembered, request);
            SDL_SetWindowSize(window_.get(), placement.window.width, placement.window.height);
            SDL_SetWindowPosition(window_.get(), placement.window.x, placement.window.y);
        }
    }
    windowed_ = placement.window;
}

void GameWindow::show(const Screen& screen, RowBand changed) {
    const RowBand band = updateFrame(picture_, screen, changed);
    if (band.empty()) return;
    SDL_Surface* surface = SDL_GetWindowSurface(window_.get());
    if (surface == nullptr) throw WindowError("cannot draw in the game window");
    if (band == RowBand{0, picture_.height} || !prepared(*surface)) {
        repaint();
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    const RowSpan rows = scaler_.targetRows(band.top, band.bottom);
    if (rows.empty()) return;
    draw(*surface, rows);
    const RowSpan columns = scaler_.pictureColumns();
    const SDL_Rect area{columns.first, rows.first, columns.last - columns.first, rows.last - rows.first};
    if (SDL_UpdateWindowSurfaceRects(window_.get(), &area, 1) != 0) throw WindowError("cannot show the game window");
    traceFrame(start, rows.last - rows.first);
}

// Added (behaviour 30): the picture fills the window with its shape kept (the 1995 program had the whole monitor).
void GameWindow::repaint() {
    if (picture_.height == 0) return;
    const auto start = std::chrono::steady_clock::now();
    SDL_Surface* surface = SDL_GetWindowSurface(window_.get());
    if (surface == nullptr) throw WindowError("cannot draw in the game window");
    prepare(*surface);
    clearAround(*surface);
    draw(*surface, scaler_.pictureRows());
    if (SDL_UpdateWindowSurface(window_.get()) != 0) throw WindowError("cannot show the game window");
    traceFrame(start, surface->h);
}

void GameWindow::traceFrame(std::chrono::steady_clock::time_point start, int rows) const {
    if (!traceFrames_) return;
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    std::fprintf(stderr, "kwirl: frame %dx%d, picture %dx%d (factor %d), %d rows shown, %.2f ms\n", preparedWidth_,
                 preparedHeight_, fit_.width, fit_.height, fit_.wholeScale, rows, took.count());
}

bool GameWindow::prepared(const SDL_Surface& surface) const {
    return surface.w == preparedWidth_ && surface.h == preparedHeight_ && surface.format->format == preparedFormat_ &&
           picture_.height == preparedFrameHeight_;
}

void GameWindow::prepare(const SDL_Surface& surface) {
    if (prepared(surface)) return;
    preparedWidth_ = surface.w;
    preparedHeight_ = surface.h;
    preparedFormat_ = surface.format->format;
    preparedFrameHeight_ = picture_.height;
    fit_ = fitPicture(surface.w, surface.h, screenWidth, picture_.height, mode_);
    // A window surface of other than four bytes a pixel is drawn through one of 32 bits.
    if (surface.format->BytesPerPixel == 4) {
        staging_.reset();
        for (std::size_t i = 0; i < palette.size(); ++i)
            colours_[i] = SDL_MapRGB(surface.format, palette[i].r, palette[i].g, palette[i].b);
    } else {
        staging_.reset(SDL_CreateRGBSurfaceWithFormat(0, surface.w, surface.h, 32, SDL_PIXELFORMAT_XRGB8888));
        if (!staging_) throw WindowError("cannot draw in the game window");
        for (std::size_t i = 0; i < palette.size(); ++i)
            colours_[i] = SDL_MapRGB(staging_->format, palette[i].r, palette[i].g, palette[i].b);
    }
    scaler_.prepare(fit_, screenWidth, picture_.height, surface.w, surface.h);
}

void GameWindow::draw(SDL_Surface& surface, RowSpan rows) {
    SDL_Surface& target = staging_ ? *staging_ : surface;
    if (SDL_MUSTLOCK(&target) && SDL_LockSurface(&target) != 0) throw WindowError("cannot draw in the game window");
    scaler_.draw(picture_.pixels.data(), colours_, rows, static_cast<std::uint32_t*>(target.pixels), target.pitch / 4);
    if (SDL_MUSTLOCK(&target)) SDL_UnlockSurface(&target);
    if (!staging_) return;
    SDL_Rect area{0, rows.first, surface.w, rows.last - rows.first};
    SDL_BlitSurface(staging_.get(), &area, &surface, &area);
}

std::optional<ScreenPoint> GameWindow::screenPointAt(int windowX, int windowY) const {
    int windowWidth = 0;
    int windowHeight = 0;
    SDL_GetWindowSize(window_.get(), &windowWidth, &windowHeight);
    const int outputWidth = preparedWidth_;
    const int outputHeight = preparedHeight_;
    if (outputWidth <= 0 || outputHeight <= 0 || windowWidth <= 0 || windowHeight <= 0) return std::nullopt;
    // On a high-density display the window's pixels are finer than its coordinates.
    const int x = static_cast<int>(std::int64_t{windowX} * outputWidth / windowWidth);
    const int y = static_cast<int>(std::int64_t{windowY} * outputHeight / windowHeight);
    return fit_.toScreen(x, y, screenWidth, picture_.height);
}

void GameWindow::toggleFullscreen() {
    const bool full = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void GameWindow::noteGeometry() {
    if (!isFullscreen(window_.get())) windowed_ = currentArea();
}

void GameWindow::remember() {
    // Added (behaviour 65): the window as the game ended is kept for the next start.
    if (!stateFile_) return;
    RememberedWindow state;
    state.fullscreen = isFullscreen(window_.get());
    if (!state.fullscreen) {
        windowed_ = currentArea();
        frame_ = frameOf(window_.get());
    }
    state.window = windowed_;
    state.frame = frame_;  // a full-screen window has none: the one it had before
    SDL_Rect bounds;
    const int display = SDL_GetWindowDisplayIndex(window_.get());
    if (display < 0 || SDL_GetDisplayBounds(display, &bounds) != 0) return;
    state.display = {bounds.x, bounds.y, bounds.w, bounds.h};
    writeWindowState(*stateFile_, state);
}

GameWindow::~GameWindow() {
    SDL_HideWindow(window_.get());  // gone from the screen at once; on X a round trip to the display
    awaitWakeup();
}

void GameWindow::awaitWakeup() const {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window_.get(), &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
    while (std::chrono::steady_clock::now() < deadline) {
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
            if (event.type != SDL_SYSWMEVENT || event.syswm.msg->subsystem != SDL_SYSWM_X11) continue;
            const XEvent& x = event.syswm.msg->msg.x11.event;
            // SDL's wake-up: a client message of bytes, sent by a client.
            if (x.type == ClientMessage && x.xclient.send_event && x.xclient.format == 8) return;
        }
        SDL_Delay(2);
    }
#endif
}

void GameWindow::clearAround(SDL_Surface& surface) const {
    const int width = surface.w;
    const int height = surface.h;
    const SDL_Rect place{fit_.x, fit_.y, fit_.width, fit_.height};
    const int right = place.x + place.w;
    const int bottom = place.y + place.h;
    const std::array<SDL_Rect, 4> borders{{
        {0, 0, width, place.y},                    // above
        {0, bottom, width, height - bottom},       // below
        {0, place.y, place.x, place.h},            // left
        {right, place.y, width - right, place.h},  // right
    }};
    const Uint32 black = SDL_MapRGB(surface.format, 0, 0, 0);
    for (const SDL_Rect& border : borders)
        if (border.w > 0 && border.h > 0) SDL_FillRect(&surface, &border, black);
}

Area GameWindow::currentArea() const {
    Area area;
    SDL_GetWindowPosition(window_.get(), &area.x, &area.y);
    SDL_GetWindowSize(window_.get(), &area.width, &area.height);
    return area;
}

}  // namespace kwirl
