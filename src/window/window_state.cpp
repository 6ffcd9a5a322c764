#include "window/window_state.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <fstream>

#include "platform/whole_file.hpp"

namespace fs = std::filesystem;

namespace kwirl {

namespace {

// Also the smallest window: parsing refuses less, and the default size never goes below it.
constexpr int screenWidth = 640;
constexpr int screenHeight = 480;

// The file's first line names it and its layout.
constexpr std::string_view header = "kwirl window 1";

// Coordinates and sizes beyond any desktop are taken for damage.
constexpr int largestCoordinate = 1 << 20;
constexpr int largestFrame = 1000;

// The next line of `text` from `at`, without its line end; nothing at the
// end of the text or on a last line without one.
std::optional<std::string_view> nextLine(std::string_view text, std::size_t& at) {
    // On failure `at` stays put, so later calls fail too and a caller may read several lines
    // before checking them.
    const std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view line = text.substr(at, end - at);
    at = end + 1;
    return line;
}

// A line of `key` and `count` whole numbers from `low` to `high`, one space
// before each.
template <std::size_t count>
std::optional<std::array<int, count>> numbers(std::string_view line, std::string_view key, int low, int high) {
    if (line.substr(0, key.size()) != key) return std::nullopt;
    // The key needs no end check here: the loop wants a space next, so "windows 1" fails for the
    // key "window".
    line.remove_prefix(key.size());
    std::array<int, count> values{};
    for (int& value : values) {
        if (line.empty() || line.front() != ' ') return std::nullopt;
        line.remove_prefix(1);
        const char* end = line.data() + line.size();
        const auto [rest, error] = std::from_chars(line.data(), end, value);
        // from_chars skips no blanks and takes no plus sign, so a double space or "+5" is refused;
        // a number too large for int comes back as an error.
        if (error != std::errc() || rest == line.data() || value < low || value > high) return std::nullopt;
        // No leading zeros or "-0": the file holds exactly what is written.
        const std::string_view digits(line.data(), static_cast<std::size_t>(rest - line.data()));
        // "007" reads as 7, whose text is "7", so the line is refused.
        if (digits != std::to_string(value)) return std::nullopt;
        line.remove_prefix(digits.size());
    }
    if (!line.empty()) return std::nullopt;
    return values;
}

std::optional<Area> areaLine(std::string_view line, std::string_view key) {
    const auto values = numbers<4>(line, key, -largestCoordinate, largestCoordinate);
    // Only the size must be positive; x and y may be negative, as for a display left of the main
    // one.
    if (!values || (*values)[2] <= 0 || (*values)[3] <= 0) return std::nullopt;
    return Area{(*values)[0], (*values)[1], (*values)[2], (*values)[3]};
}

std::string areaText(const Area& area) {
    return std::to_string(area.x) + ' ' + std::to_string(area.y) + ' ' + std::to_string(area.width) + ' ' +
           std::to_string(area.height);
}

// Touching edges count as inside, so a window that exactly fills the area fits.
bool inside(const Area& inner, const Area& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

// The window with its frame round it.
Area framed(const Area& window, const WindowFrame& frame) {
    return {window.x - frame.left, window.y - frame.top, window.width + frame.left + frame.right,
            window.height + frame.top + frame.bottom};
}

// A window of `width` x `height` centred with its frame in `usable`; where
// it is larger, its frame's top left corner at the area's, so that the
// title bar stays on the display.
Area centred(int width, int height, const Area& usable, const WindowFrame& frame) {
    // With a 1920x1040 area at 0,0, a 1280x960 window and a frame of 30 at the top only, the outer
    // size is 1280x990 and the window lands at 320,55. The position is that of the picture area,
    // hence the frame's left and top added at the end.
    const int outerWidth = width + frame.left + frame.right;
    const int outerHeight = height + frame.top + frame.bottom;
    return {usable.x + std::max(0, (usable.width - outerWidth) / 2) + frame.left,
            usable.y + std::max(0, (usable.height - outerHeight) / 2) + frame.top, width, height};
}

// Makes the folder and any missing folder above it, for the player only.
bool makeFolders(const fs::path& folder) {
    fs::path partial;
    for (const fs::path& part : folder) {
        partial /= part;
        struct stat existing {};
        if (::stat(partial.c_str(), &existing) == 0) continue;
        // EEXIST is no failure: another process may have made the folder since the stat.
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat status {};
    // The loop accepts whatever exists under a name, even a plain file, so the end result is
    // checked to be a folder.
    return ::stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

std::optional<fs::path> windowStateFile(const char* stateHome, const char* home) {
    // A relative XDG_STATE_HOME is to be ignored.
    if (stateHome != nullptr && stateHome[0] == '/') return fs::path(stateHome) / "kwirl" / "window";
    // An empty or relative value counts as unset here too; with neither folder known there is no
    // state file.
    if (home != nullptr && home[0] == '/') return fs::path(home) / ".local" / "state" / "kwirl" / "window";
    return std::nullopt;
}

std::string formatWindowState(const RememberedWindow& window) {
    std::string text(header);
    text += "\ndisplay " + areaText(window.display) + '\n';
    text += "window " + areaText(window.window) + '\n';
    text += "frame " + std::to_string(window.frame.top) + ' ' + std::to_string(window.frame.left) + ' ' +
            std::to_string(window.frame.bottom) + ' ' + std::to_string(window.frame.right) + '\n';
    text += std::string("fullscreen ") + (window.fullscreen ? "1" : "0") + '\n';
    return text;
}

std::optional<RememberedWindow> parseWindowState(std::string_view text) {
    std::size_t at = 0;
    const auto first = nextLine(text, at);
    if (!first || *first != header) return std::nullopt;
    RememberedWindow window;
    const auto displayLine = nextLine(text, at);
    const auto windowLine = nextLine(text, at);
    const auto frameLine = nextLine(text, at);
    const auto fullscreenLine = nextLine(text, at);
    // Nothing may follow the fifth line, and that line needs its line end, so a truncated file is
    // refused.
    if (!displayLine || !windowLine || !frameLine || !fullscreenLine || at != text.size()) return std::nullopt;
    const auto display = areaLine(*displayLine, "display");
    const auto area = areaLine(*windowLine, "window");
    const auto frame = numbers<4>(*frameLine, "frame", 0, largestFrame);
    const auto fullscreen = numbers<1>(*fullscreenLine, "fullscreen", 0, 1);
    if (!display || !area || !frame || !fullscreen) return std::nullopt;
    if (area->width < screenWidth || area->height < screenHeight) return std::nullopt;
    window.display = *display;
    window.window = *area;
    // The braces fill the fields in their declared order, which must stay the order
    // formatWindowState writes: top, left, bottom, right.
    window.frame = {(*frame)[0], (*frame)[1], (*frame)[2], (*frame)[3]};
    window.fullscreen = (*fullscreen)[0] == 1;
    return window;
}

std::optional<RememberedWindow> readWindowState(const fs::path& file) {
    // Mended (behaviour 73): a pipe or a device there is never waited on; the window opens as with no state.
    // The file is a few lines; more than this is not one of ours.
    const WholeFile read = readWholeFile(file, 4096);
    if (read.kind != WholeFile::Kind::read) return std::nullopt;
    return parseWindowState(read.bytes);
}

bool writeWindowState(const fs::path& file, const RememberedWindow& window) {
    const fs::path folder = file.parent_path();
    if (!makeFolders(folder)) return false;
    std::string temporary = (folder / (file.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) return false;
    // Locked while it is written, so that a start clearing the temporaries of killed writes leaves it alone.
    ::flock(fd, LOCK_EX | LOCK_NB);
    // The whole file on the disk before its name takes it: the name holds the old text or the new.
    const bool written = writeWhole(fd, formatWindowState(window)) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), file.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    const int directory = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory >= 0) {
        ::fsync(directory);
        ::close(directory);
    }
    return true;
}

void clearWindowStateTemporaries(const fs::path& file) {
    const std::string stem = file.filename().string() + ".";
    const int folder = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(file.parent_path(), error)) {
        const std::string name = entry.path().filename().string();
        if (name.size() != stem.size() + 6 || name.compare(0, stem.size(), stem) != 0 ||
            !std::all_of(name.begin() + static_cast<std::ptrdiff_t>(stem.size()), name.end(),
                         [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }))
            continue;
        // Mended (behaviour 74): the temporary file of a write that was killed is removed at the next start.
        const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat info {};
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(folder, name.c_str(), 0);
        ::close(fd);
    }
    ::close(folder);
}

Area defaultWindow(const Area& usable, const WindowFrame& frame, bool wholeOnly) {
    const int width = usable.width - frame.left - frame.right;
    const int height = usable.height - frame.top - frame.bottom;
    int fittedWidth = 0;
    int fittedHeight = 0;
    if (wholeOnly) {
        // For 1920x1010 inside the frame the factors are 3 and 2, so 2 is taken: 1280x960. An area
        // too small gives 0, raised to 1.
        const int factor = std::max(1, std::min(width / screenWidth, height / screenHeight));
        fittedWidth = screenWidth * factor;
        fittedHeight = screenHeight * factor;
    } else {
        // 4:3 in whole pixels: a whole multiple of 4x3.
        const int unit = std::max(screenWidth / 4, std::min(width / 4, height / 3));
        // The same 1920x1010 gives min(480, 336) = 336 and so 1344x1008; the least unit, 160,
        // gives 640x480.
        fittedWidth = 4 * unit;
        fittedHeight = 3 * unit;
    }
    return centred(fittedWidth, fittedHeight, usable, frame);
}

WindowPlacement placeWindow(const std::vector<DisplayArea>& displays, const WindowFrame& frame,
                            const std::optional<RememberedWindow>& remembered, const PlacementRequest& request) {
    WindowPlacement placement;
    placement.fullscreen = request.fullscreen;
    if (displays.empty()) {
        // With no display known this comes to 640x480, placed just inside its frame at the origin.
        placement.window = defaultWindow(Area{0, 0, screenWidth, screenHeight}, frame, request.wholeOnly);
        return placement;
    }
    // An asked-for scale goes before anything remembered, full screen included, and is not checked
    // for fit; it goes on the first display.
    if (request.scale) {
        placement.window =
            centred(screenWidth * *request.scale, screenHeight * *request.scale, displays[0].usable, frame);
        return placement;
    }
    const bool useRemembered = remembered.has_value() && !request.reset;
    bool sameDisplay = false;
    if (useRemembered) {
        // A display is known again by its bounds, position and size alike; one that was moved or
        // changed resolution does not match.
        const auto found = std::find_if(displays.begin(), displays.end(),
                                        [&](const DisplayArea& d) { return d.bounds == remembered->display; });
        sameDisplay = found != displays.end();
        if (sameDisplay) placement.display = static_cast<int>(found - displays.begin());
        // Remembered full screen can turn it on, but a request without it does not turn it off.
        placement.fullscreen = placement.fullscreen || remembered->fullscreen;
    }
    const Area& usable = displays[static_cast<std::size_t>(placement.display)].usable;
    if (useRemembered) {
        const Area& window = remembered->window;
        // The fit is judged with the frame passed in, not the remembered one, as the usable area
        // or the decorations may have changed.
        if (sameDisplay && inside(framed(window, frame), usable)) {
            placement.window = window;
            return placement;
        }
        // Keeps the player's size where only the position no longer serves; a size too large for
        // the display falls through to the default.
        const Area moved = centred(window.width, window.height, usable, frame);
        if (inside(framed(moved, frame), usable)) {
            placement.window = moved;
            return placement;
        }
    }
    placement.window = defaultWindow(usable, frame, request.wholeOnly);
    return placement;
}

}  // namespace kwirl
