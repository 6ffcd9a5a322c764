#pragma once
// Where the game window opens, and how the player left it: the window's
// size, position and full-screen state kept from one start to the next in
// one small text file of the player's state folder, and the placement of a
// new window on the desktop from that (or from the desktop alone).
//
// Nothing here uses SDL: the window gives the desktop's displays and the
// window's frame as plain numbers. Nothing of it reaches the game.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kwirl {

// A rectangle of desktop pixels.
struct Area {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Area&) const = default;
};

// The frame a window manager puts round the window: its title bar and
// borders, in pixels on each side.
struct WindowFrame {
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    bool operator==(const WindowFrame&) const = default;
};

// One display of the desktop: all of it, and the part windows may use (less
// panels and docks).
struct DisplayArea {
    Area bounds;
    Area usable;
};

// The window as the player left it.
struct RememberedWindow {
    Area display;       // the bounds of the display it was on
    Area window;        // its inside (without the frame) when last not full screen, in desktop pixels
    WindowFrame frame;  // the window manager's frame round it
    bool fullscreen = false;
    bool operator==(const RememberedWindow&) const = default;
};

// The state file: $XDG_STATE_HOME/kwirl/window (an absolute XDG_STATE_HOME
// only), else $HOME/.local/state/kwirl/window; nothing when neither is an
// absolute path. The environment's values are passed in (null when unset).
std::optional<std::filesystem::path> windowStateFile(const char* stateHome, const char* home);

// The file's text, and back. Text that is not exactly what formatWindowState
// writes (a damaged or foreign file), or a window smaller than 640x480,
// gives nothing.
std::string formatWindowState(const RememberedWindow& window);
std::optional<RememberedWindow> parseWindowState(std::string_view text);

// Reads the file: nothing when it is missing, unreadable or damaged.
std::optional<RememberedWindow> readWindowState(const std::filesystem::path& file);

// Writes the file atomically (a temporary file beside it, flushed to disk,
// renamed over it), making its folder and any missing folder above it,
// readable by the player only. Gives false when any of that failed; the
// old file is then as it was. The temporary file (the name and "." and six
// letters or digits) is locked (flock) while it is written.
//
// clearWindowStateTemporaries removes the temporary files a write that was
// killed left beside `file`: regular files of that pattern that no write
// holds locked.
bool writeWindowState(const std::filesystem::path& file, const RememberedWindow& window);
void clearWindowStateTemporaries(const std::filesystem::path& file);

// What the command line asks of the window's place.
struct PlacementRequest {
    std::optional<int> scale;  // --scale N: 640N x 480N
    bool fullscreen = false;   // --fullscreen
    bool reset = false;        // --reset-window: as if nothing were remembered
    bool wholeOnly = false;    // --pixel-perfect: the default size is a whole multiple of 640x480
};

// Where the window opens: its inside, in desktop pixels, and whether full
// screen (the area is then the size it has when full screen is left).
struct WindowPlacement {
    int display = 0;  // the index of the display in the list given
    Area window;
    bool fullscreen = false;
    bool operator==(const WindowPlacement&) const = default;
};

// The largest window of whole pixels in the 4:3 shape (a whole multiple of
// 640x480 for wholeOnly) whose inside and frame fit the usable area, centred
// in it; never smaller than 640x480.
Area defaultWindow(const Area& usable, const WindowFrame& frame, bool wholeOnly);

// The window's placement on `displays` (the first the primary one; at least
// one). Its size: with --scale N, 640N x 480N; else the remembered size when
// the window, frame included, still fits the usable area of its display (the
// display of the same bounds, or the primary one when that is gone); else
// the default window. Its position: the remembered one when the window is
// on the display it was on and lies inside its usable area there; else
// centred in the usable area (the frame kept on the display as far as it
// goes). Full screen with --fullscreen, or when the window was left so and
// neither --scale nor --reset-window is given; --reset-window takes nothing
// of the remembered window.
WindowPlacement placeWindow(const std::vector<DisplayArea>& displays, const WindowFrame& frame,
                            const std::optional<RememberedWindow>& remembered, const PlacementRequest& request);

}  // namespace kwirl
