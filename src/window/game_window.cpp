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
#include "window/renderer_choice.hpp"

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
    chooseRenderer();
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
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1, 0));
    if (!renderer_) throw WindowError("cannot draw in the game window");
    // Set only now: creating a renderer may make the window anew, and SDL then forgets an earlier minimum.
    SDL_SetWindowMinimumSize(window_.get(), screenWidth, screenHeight);
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_.get(), &info) == 0) {
        rendererName_ = info.name;
        maxTextureSize_ = std::min(info.max_texture_width > 0 ? info.max_texture_width : 1 << 14,
                                   info.max_texture_height > 0 ? info.max_texture_height : 1 << 14);
    }
    // The textures take the window's own pixel format, so that the software renderer copies without converting.
    format_ = SDL_GetWindowPixelFormat(window_.get());
    if (format_ == SDL_PIXELFORMAT_UNKNOWN || SDL_BITSPERPIXEL(format_) != 32) format_ = SDL_PIXELFORMAT_ARGB8888;
    screen_ = makeTexture(SDL_TEXTUREACCESS_STREAMING, screenWidth, screenHeight, SDL_ScaleModeNearest);
    const std::unique_ptr<SDL_PixelFormat, SdlDeleter> pixelFormat(SDL_AllocFormat(format_));
    if (!pixelFormat) throw WindowError("cannot make the screen texture");
    for (std::size_t i = 0; i < palette.size(); ++i)
        colours_[i] = SDL_MapRGBA(pixelFormat.get(), palette[i].r, palette[i].g, palette[i].b, 255);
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

void GameWindow::show(const Frame& frame) {
    frameHeight_ = frame.height;
    const SDL_Rect area{0, 0, frame.width, frame.height};
    void* target = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(screen_.get(), &area, &target, &pitch) != 0)
        throw WindowError("cannot fill the screen texture");
    const std::uint8_t* source = frame.pixels.data();
    for (int y = 0; y < frame.height; ++y, source += frame.width) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<std::uint8_t*>(target) + std::ptrdiff_t{y} * pitch);
        for (int x = 0; x < frame.width; ++x) row[x] = colours_[source[x] & 15];
    }
    SDL_UnlockTexture(screen_.get());
    enlargedStale_ = true;
    repaint();
}

// Added (behaviour 30): the picture fills the window with its shape kept (the 1995 program had the whole monitor).
void GameWindow::repaint() {
    const auto start = std::chrono::steady_clock::now();
    const PictureFit fit = currentFit();
    const SDL_Rect place{fit.x, fit.y, fit.width, fit.height};
    clearAround(place);
    const int factor = std::max(1, std::min(fit.wholeScale, maxTextureSize_ / screenWidth));
    if (fit.width == screenWidth * factor && fit.height == frameHeight_ * factor) {
        // A whole factor fits exactly: pixel for pixel, nothing to filter.
        const SDL_Rect area{0, 0, screenWidth, frameHeight_};
        SDL_RenderCopy(renderer_.get(), screen_.get(), &area, &place);
    } else {
        enlarge(factor);
        const SDL_Rect area{0, 0, screenWidth * factor, frameHeight_ * factor};
        SDL_RenderCopy(renderer_.get(), enlarged_.get(), &area, &place);
    }
    SDL_RenderPresent(renderer_.get());
    if (traceFrames_) {
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        int width = 0;
        int height = 0;
        SDL_GetRendererOutputSize(renderer_.get(), &width, &height);
        std::fprintf(stderr, "kwirl: frame %dx%d, picture %dx%d (factor %d), %s renderer, %.2f ms\n", width, height,
                     fit.width, fit.height, factor, rendererName_.c_str(), took.count());
    }
}

std::optional<ScreenPoint> GameWindow::screenPointAt(int windowX, int windowY) const {
    int windowWidth = 0;
    int windowHeight = 0;
    SDL_GetWindowSize(window_.get(), &windowWidth, &windowHeight);
    int outputWidth = 0;
    int outputHeight = 0;
    if (SDL_GetRendererOutputSize(renderer_.get(), &outputWidth, &outputHeight) != 0 || windowWidth <= 0 ||
        windowHeight <= 0)
        return std::nullopt;
    // On a high-density display the renderer's pixels are finer than the window's coordinates.
    const int x = static_cast<int>(std::int64_t{windowX} * outputWidth / windowWidth);
    const int y = static_cast<int>(std::int64_t{windowY} * outputHeight / windowHeight);
    return currentFit().toScreen(x, y, screenWidth, frameHeight_);
}

void GameWindow::targetsLost() { enlarged_.reset(); }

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

std::unique_ptr<SDL_Texture, SdlDeleter> GameWindow::makeTexture(int access, int width, int height,
                                                                 SDL_ScaleMode scaling) {
    std::unique_ptr<SDL_Texture, SdlDeleter> texture(
        SDL_CreateTexture(renderer_.get(), format_, access, width, height));
    if (!texture) throw WindowError("cannot make the screen texture");
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_NONE);  // copied, never blended
    SDL_SetTextureScaleMode(texture.get(), scaling);
    return texture;
}

void GameWindow::clearAround(const SDL_Rect& place) {
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer_.get(), &width, &height);
    const int right = place.x + place.w;
    const int bottom = place.y + place.h;
    const std::array<SDL_Rect, 4> borders{{
        {0, 0, width, place.y},                    // above
        {0, bottom, width, height - bottom},       // below
        {0, place.y, place.x, place.h},            // left
        {right, place.y, width - right, place.h},  // right
    }};
    SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
    for (const SDL_Rect& border : borders)
        if (border.w > 0 && border.h > 0) SDL_RenderFillRect(renderer_.get(), &border);
}

Area GameWindow::currentArea() const {
    Area area;
    SDL_GetWindowPosition(window_.get(), &area.x, &area.y);
    SDL_GetWindowSize(window_.get(), &area.width, &area.height);
    return area;
}

PictureFit GameWindow::currentFit() const {
    int width = 0;
    int height = 0;
    if (SDL_GetRendererOutputSize(renderer_.get(), &width, &height) != 0) return PictureFit{};
    return fitPicture(width, height, screenWidth, frameHeight_, mode_);
}

void GameWindow::enlarge(int factor) {
    if (!enlarged_ || factor != enlargedFactor_) {
        enlarged_.reset();
        enlarged_ =
            makeTexture(SDL_TEXTUREACCESS_TARGET, screenWidth * factor, screenHeight * factor, SDL_ScaleModeLinear);
        enlargedFactor_ = factor;
        enlargedStale_ = true;
    }
    if (!enlargedStale_) return;
    SDL_SetRenderTarget(renderer_.get(), enlarged_.get());
    const SDL_Rect area{0, 0, screenWidth, frameHeight_};
    const SDL_Rect enlargedArea{0, 0, screenWidth * factor, frameHeight_ * factor};
    SDL_RenderCopy(renderer_.get(), screen_.get(), &area, &enlargedArea);
    SDL_SetRenderTarget(renderer_.get(), nullptr);
    enlargedStale_ = false;
}
}  // namespace kwirl
