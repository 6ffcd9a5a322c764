// Where the window opens, and the file that keeps how the player left it.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.hpp"
#include "window/window_state.hpp"

namespace kwirl {

// An area in the tests' messages (found by argument-dependent lookup, so in the namespace of Area).
std::ostream& operator<<(std::ostream& out, const Area& a) {
    // Prints an area as size, then corner: {189, 21, 988, 741} comes out as "988x741 at 189,21".
    return out << a.width << "x" << a.height << " at " << a.x << "," << a.y;
}

namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::TempDir;
using test::writeFile;

// Openbox's frame in its default theme: a title bar of 20, a handle of 5 under the window, borders of 1.
constexpr WindowFrame openbox{20, 1, 5, 1};
// All four sides zero, as with no window manager: the window's own area is then also its outer
// area.
constexpr WindowFrame noFrame{};

// A display without panels: its bounds and its usable area are the same. Cases with a panel write
// out both areas instead.
DisplayArea display(int x, int y, int width, int height) { return {{x, y, width, height}, {x, y, width, height}}; }

const std::vector<DisplayArea> laptop = {display(0, 0, 1366, 768)};
const std::vector<DisplayArea> wide = {display(0, 0, 1600, 900)};
// A laptop with a larger screen to its right.
const std::vector<DisplayArea> twoScreens = {display(0, 0, 1366, 768), display(1366, 0, 1920, 1080)};

// A window left behind with Openbox's frame around it. The display's bounds are kept with it,
// since they tell which display the window was on.
RememberedWindow remembered(Area displayBounds, Area window, bool fullscreen = false) {
    return {displayBounds, window, openbox, fullscreen};
}

// One row of the table below: the first four values after the name go into placeWindow, the last
// is what must come out.
struct PlacementCase {
    const char* name;
    std::vector<DisplayArea> displays;
    WindowFrame frame;
    std::optional<RememberedWindow> remembered;
    // In order: a scale if one is asked for, full screen, reset, pixel perfect. Empty braces ask
    // for nothing.
    PlacementRequest request;
    // The display's index in the list, the window's area without its frame, and whether it opens
    // full screen. A full screen window still carries the area it goes back to.
    WindowPlacement expected;
};

// Positions follow from centring the window with its frame. For 988x741 on the laptop the outer
// size is 990x766, so x is (1366 - 990) / 2 + 1 = 189 and y is (768 - 766) / 2 + 20 = 21. An odd
// remainder rounds down: at 640x480 the outer height is 505, so y is 263 / 2 = 131, plus 20 = 151.
TEST(WindowPlacement, DefaultRememberedAndOverridden) {
    // The same bounds as the one display in `laptop`, so a window remembered with them is on a
    // display that is still there. Rows with {1366, 0, 1920, 1080} match only the second of
    // `twoScreens`; on `laptop` they stand for a display that is gone.
    const Area laptopBounds{0, 0, 1366, 768};
    const std::vector<PlacementCase> cases = {
        // The largest 4:3 size of whole pixels: the usable height less the frame decides (1366x768: 743 / 3 = 247).
        {"laptop, framed", laptop, openbox, {}, {}, {0, {189, 21, 988, 741}, false}},
        {"laptop, no window manager", laptop, noFrame, {}, {}, {0, {171, 0, 1024, 768}, false}},
        {"1600x900, framed", wide, openbox, {}, {}, {0, {218, 21, 1164, 873}, false}},
        // A panel of 40 at the bottom is not usable.
        {"full HD with a panel",
         {{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}}},
         {30, 0, 0, 0},
         {},
         {},
         {0, {288, 31, 1344, 1008}, false}},
        // Never under 640x480; when that does not fit, the frame's corner stays on the display.
        {"a 640x480 display", {display(0, 0, 640, 480)}, openbox, {}, {}, {0, {1, 20, 640, 480}, false}},
        // --pixel-perfect: a whole multiple of 640x480.
        {"pixel perfect, laptop", laptop, openbox, {}, {{}, false, false, true}, {0, {363, 151, 640, 480}, false}},
        {"pixel perfect, 2560x1440",
         {display(0, 0, 2560, 1440)},
         noFrame,
         {},
         {{}, false, false, true},
         {0, {320, 0, 1920, 1440}, false}},
        // --scale N at that size, even when larger than the display, whatever was remembered.
        {"scale 2 on a laptop", laptop, openbox, {}, {2, false, false, false}, {0, {43, 20, 1280, 960}, false}},
        {"scale 1 over a remembered full screen",
         laptop,
         openbox,
         remembered(laptopBounds, {300, 40, 1000, 700}, true),
         {1, false, false, false},
         {0, {363, 151, 640, 480}, false}},
        // A remembered window that fits opens as it was left.
        {"remembered, fits",
         laptop,
         openbox,
         remembered(laptopBounds, {300, 40, 1000, 700}),
         {},
         {0, {300, 40, 1000, 700}, false}},
        {"remembered full screen",
         laptop,
         openbox,
         remembered(laptopBounds, {300, 40, 1000, 700}, true),
         {},
         {0, {300, 40, 1000, 700}, true}},
        {"remembered on the second screen",
         twoScreens,
         openbox,
         remembered({1366, 0, 1920, 1080}, {1500, 200, 1200, 800}),
         {},
         {1, {1500, 200, 1200, 800}, false}},
        // Its size fits but its frame would leave the display: centred.
        {"remembered, partly off the display",
         laptop,
         openbox,
         remembered(laptopBounds, {1000, 100, 1000, 700}),
         {},
         {0, {183, 41, 1000, 700}, false}},
        // A display that is gone: the size kept where it fits, centred on the primary display.
        {"remembered on a screen that is gone",
         laptop,
         openbox,
         remembered({1366, 0, 1920, 1080}, {1500, 200, 1000, 700}),
         {},
         {0, {183, 41, 1000, 700}, false}},
        // Too large for the desktop now (a lower resolution): fitted again.
        {"remembered 1900x1400 on a laptop",
         laptop,
         openbox,
         remembered(laptopBounds, {10, 30, 1900, 1400}),
         {},
         {0, {189, 21, 988, 741}, false}},
        {"remembered on the second screen, too large for the first",
         laptop,
         openbox,
         remembered({1366, 0, 1920, 1080}, {1400, 40, 1440, 1000}),
         {},
         {0, {189, 21, 988, 741}, false}},
        // --fullscreen sets full screen only; --reset-window takes nothing remembered.
        {"--fullscreen, nothing remembered",
         laptop,
         openbox,
         {},
         {{}, true, false, false},
         {0, {189, 21, 988, 741}, true}},
        {"--fullscreen over a remembered window",
         laptop,
         openbox,
         remembered(laptopBounds, {300, 40, 1000, 700}),
         {{}, true, false, false},
         {0, {300, 40, 1000, 700}, true}},
        {"--reset-window",
         twoScreens,
         openbox,
         remembered({1366, 0, 1920, 1080}, {1500, 200, 1200, 800}, true),
         {{}, false, true, false},
         {0, {189, 21, 988, 741}, false}},
    };
    // An EXPECT, not an ASSERT, so that one wrong row does not hide the rows after it; the message
    // names the row and prints both placements.
    for (const PlacementCase& c : cases) {
        const WindowPlacement got = placeWindow(c.displays, c.frame, c.remembered, c.request);
        EXPECT_EQ(got, c.expected) << c.name << ": got " << got.window << " on display " << got.display
                                   << (got.fullscreen ? ", full screen" : "") << "; wanted " << c.expected.window
                                   << " on display " << c.expected.display
                                   << (c.expected.fullscreen ? ", full screen" : "");
    }
}

// Checks the rules of the default size on many desktops instead of fixed numbers. With a frame of
// 37 above and 4 on the other sides, 1366x768 leaves 727 of height: 727 / 3 = 242 steps give
// 968x726, with an outer size of 976x767.
TEST(WindowPlacement, DefaultIsFourByThreeAndFitsWithItsFrame) {
    // Usable areas that start below a panel or left of zero catch a placement that forgets to add
    // the area's own corner. In 800x1280 the width decides, not the height. Each area holds
    // 640x480 with the largest frame here, so the least size and the fit never conflict.
    for (const Area usable : {Area{0, 0, 1366, 768}, Area{0, 0, 1600, 900}, Area{0, 27, 1536, 837},
                              Area{-1280, 0, 1280, 1024}, Area{0, 0, 3840, 2160}, Area{0, 0, 800, 1280}}) {
        for (const WindowFrame frame : {noFrame, openbox, WindowFrame{37, 4, 4, 4}}) {
            const Area window = defaultWindow(usable, frame, false);
            // Compared by cross multiplication, so that no rounding hides a size that is slightly
            // off 4:3.
            EXPECT_EQ(window.width * 3, window.height * 4) << window;
            EXPECT_GE(window.width, 640) << window;
            // The window's area leaves out its frame, so the frame is added on each side before
            // comparing with the usable area.
            const Area outer{window.x - frame.left, window.y - frame.top, window.width + frame.left + frame.right,
                             window.height + frame.top + frame.bottom};
            EXPECT_GE(outer.x, usable.x) << window;
            EXPECT_GE(outer.y, usable.y) << window;
            EXPECT_LE(outer.x + outer.width, usable.x + usable.width) << window;
            EXPECT_LE(outer.y + outer.height, usable.y + usable.height) << window;
            // The largest: one step of 4x3 more would not fit.
            EXPECT_TRUE(outer.width + 4 > usable.width || outer.height + 3 > usable.height) << window;
        }
    }
}

// Tries each desktop with each frame, each window left behind and two former displays: 4 * 3 * 7 *
// 2 = 168 placements. The checks are on rules, not exact positions: at least 640x480, the frame
// wholly inside the usable area, and the size kept where it can be.
TEST(WindowPlacement, ARememberedWindowFitsWithItsFrameOnASmallDesktop) {
    // Small desktops, some with a panel, that still hold 640x480 with a frame.
    const std::vector<DisplayArea> desktops = {
        display(0, 0, 800, 600),
        {{0, 0, 1024, 768}, {0, 27, 1024, 741}},
        {{0, 0, 1280, 720}, {48, 0, 1232, 720}},
        {{-800, 0, 800, 600}, {-800, 0, 800, 560}},
    };
    // Sizes from the smallest allowed to far too large, with corners on and off the desktops.
    // 776x573 is a near fit: on 800x600 it needs 778x598 with Openbox's frame and is kept, but
    // with the frame of 37 it needs 614 of height and must shrink.
    const Area windows[] = {{0, 0, 640, 480},     {-20, 40, 800, 600}, {500, 300, 1000, 700}, {1400, 10, 1280, 1024},
                            {30, 30, 1920, 1080}, {-790, 5, 700, 525}, {100, 100, 776, 573}};
    for (const DisplayArea& desktop : desktops)
        for (const WindowFrame frame : {noFrame, openbox, WindowFrame{37, 4, 4, 4}})
            for (const Area& window : windows)
                for (const Area& was : {desktop.bounds, Area{0, 0, 1920, 1080}}) {
                    // `was` is either this desktop's own bounds or 1920x1080, which none of the
                    // desktops has, so both a display still there and one that is gone are tried.
                    // The frame remembered is the frame of now.
                    const RememberedWindow left{was, window, frame, false};
                    const WindowPlacement got = placeWindow({desktop}, frame, left, {});
                    const Area outer{got.window.x - frame.left, got.window.y - frame.top,
                                     got.window.width + frame.left + frame.right,
                                     got.window.height + frame.top + frame.bottom};
                    const Area& usable = desktop.usable;
                    // The loops give no case names, so the message spells out the whole case for a
                    // failing check.
                    std::ostringstream what;
                    what << window << " left on " << was << ", now on " << usable << " with a frame of " << frame.top
                         << ": got " << got.window;
                    EXPECT_GE(got.window.width, 640) << what.str();
                    EXPECT_GE(got.window.height, 480) << what.str();
                    EXPECT_GE(outer.x, usable.x) << what.str();
                    EXPECT_GE(outer.y, usable.y) << what.str();
                    EXPECT_LE(outer.x + outer.width, usable.x + usable.width) << what.str();
                    EXPECT_LE(outer.y + outer.height, usable.y + usable.height) << what.str();
                    // A size that fits with its frame is kept.
                    if (window.width + frame.left + frame.right <= usable.width &&
                        window.height + frame.top + frame.bottom <= usable.height) {
                        // Only the size is held to the old one; the corner may have to move to
                        // bring the frame back inside.
                        EXPECT_EQ(got.window.width, window.width) << what.str();
                        EXPECT_EQ(got.window.height, window.height) << what.str();
                    }
                }
}

// An unset variable is a null pointer here and an empty one is "", and both fall back to the home
// folder. With no absolute path in either there is no file at all, rather than one relative to the
// current folder.
TEST(WindowStateFile, FollowsTheStateHome) {
    const struct {
        const char* stateHome;
        const char* home;
        std::optional<fs::path> expected;
    } cases[] = {
        {"/state", "/home/ann", fs::path("/state/kwirl/window")},
        {nullptr, "/home/ann", fs::path("/home/ann/.local/state/kwirl/window")},
        // A relative XDG_STATE_HOME is ignored, as the base directory rules say.
        {"state", "/home/ann", fs::path("/home/ann/.local/state/kwirl/window")},
        {"", "/home/ann", fs::path("/home/ann/.local/state/kwirl/window")},
        {nullptr, nullptr, std::nullopt},
        {"relative", "relative", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(windowStateFile(c.stateHome, c.home), c.expected)
            << (c.stateHome ? c.stateHome : "(unset)") << ", " << (c.home ? c.home : "(unset)");
}

// The values differ from each other and include a negative x, so that a swapped number or a lost
// sign shows in the text.
const RememberedWindow sample{{1366, 0, 1920, 1080}, {-20, 40, 1000, 700}, openbox, true};
// The exact text of `sample`: five lines in a fixed order, each ended by a line feed, the last one
// too. The cases of damage below are cut from it or lengthen it.
const std::string sampleText =
    "kwirl window 1\ndisplay 1366 0 1920 1080\nwindow -20 40 1000 700\nframe 20 1 5 1\nfullscreen 1\n";

// The fixed text is checked in both directions, so a change made alike to writer and reader still
// fails here. The second round trip covers the 0 of the full screen line, which `sample` does not
// have.
TEST(WindowStateText, IsReadBackAsWritten) {
    EXPECT_EQ(formatWindowState(sample), sampleText);
    EXPECT_EQ(parseWindowState(sampleText), sample);
    RememberedWindow windowed = sample;
    windowed.fullscreen = false;
    EXPECT_EQ(parseWindowState(formatWindowState(windowed)), windowed);
}

// The reader takes the written form only and repairs nothing: one wrong byte drops the whole
// state, not just its line. Most cases change one thing in a text that would otherwise be read.
TEST(WindowStateText, DamagedIsNothing) {
    // The text is a std::string so that the case with a zero byte keeps its full length; a C
    // string would end at that byte. Cutting three bytes off the sample drops " 1" and the line
    // feed, cutting one drops the line feed alone.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"another header", "kwirl window 2\ndisplay 0 0 1366 768\nwindow 0 0 1000 700\nframe 0 0 0 0\nfullscreen 0\n"},
        {"cut short", sampleText.substr(0, sampleText.size() - 3)},
        {"no last line end", sampleText.substr(0, sampleText.size() - 1)},
        {"a line missing", "kwirl window 1\ndisplay 0 0 1366 768\nwindow 0 0 1000 700\nfullscreen 0\n"},
        {"a line more", sampleText + "fullscreen 0\n"},
        {"lines swapped", "kwirl window 1\nwindow 0 0 1000 700\ndisplay 0 0 1366 768\nframe 0 0 0 0\nfullscreen 0\n"},
        {"DOS line ends",
         "kwirl window 1\r\ndisplay 0 0 1366 768\r\nwindow 0 0 1000 700\r\nframe 0 0 0 0\r\n"
         "fullscreen 0\r\n"},
        {"a word for a number",
         "kwirl window 1\ndisplay 0 0 1366 768\nwindow 0 0 wide 700\nframe 0 0 0 0\nfullscreen 0\n"},
        {"a number missing", "kwirl window 1\ndisplay 0 0 1366 768\nwindow 0 0 1000\nframe 0 0 0 0\nfullscreen 0\n"},
        {"a number more", "kwirl window 1\ndisplay 0 0 1366 768\nwindow 0 0 1000 700 1\nframe 0 0 0 0\nfullscreen 0\n"},
        {"two spaces", "kwirl window 1\ndisplay 0 0 1366 768\nwindow 0  0 1000 700\nframe 0 0 0 0\nfullscreen 0\n"},
        {"a space at the end",
         "kwirl window 1\ndisplay 0 0 1366 768 \nwindow 0 0 1000 700\nframe 0 0 0 0\nfullscreen 0\n"},
        {"a leading zero", "kwirl window 1\ndisplay 0 0 1366 768\nwindow 0 0 01000 700\nframe 0 0 0 0\nfullscreen 0\n"},
        {"a plus sign", "kwirl window 1\ndisplay 0 0 1366 768\nwindow +5 0 1000 700\nframe 0 0 0 0\nfullscreen 0\n"},
        {"smaller than 640x480",
         "kwirl window 1\ndisplay 0 0 1366 768\nwindow 0 0 639 480\nframe 0 0 0 0\nfullscreen 0\n"},
        {"an empty display", "kwirl window 1\ndisplay 0 0 0 768\nwindow 0 0 1000 700\nframe 0 0 0 0\nfullscreen 0\n"},
        {"a huge window",
         "kwirl window 1\ndisplay 0 0 1366 768\nwindow 0 0 99999999999 700\nframe 0 0 0 0\nfullscreen 0\n"},
        {"a negative frame",
         "kwirl window 1\ndisplay 0 0 1366 768\nwindow 0 0 1000 700\nframe -1 0 0 0\nfullscreen 0\n"},
        {"full screen 2", "kwirl window 1\ndisplay 0 0 1366 768\nwindow 0 0 1000 700\nframe 0 0 0 0\nfullscreen 2\n"},
        {"a zero byte", "kwirl window 1\ndisplay 0 0 1366 768\nwindow 0 0 1000 700" + std::string(1, '\0') +
                            "\nframe 0 0 0 0\nfullscreen 0\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(parseWindowState(c.text), std::nullopt) << c.name;
}

// The permission bits alone, without the file type. A path that cannot be looked up gives 0, which
// fails a comparison with 0700.
mode_t modeOf(const fs::path& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 0777 : 0;
}

// What the folder holds, by name.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    // A directory iterator gives names in no set order. Sorted by byte value, a dot comes first
    // and capitals come before small letters, the order in which the expected lists are written.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(WindowStateFile, IsWrittenWholeInAFolderMadeForThePlayer) {
    TempDir dir;
    // Neither "state" nor "kwirl" exists yet, so the write has to make both folders, and the modes
    // of both are checked.
    const fs::path file = dir / "state" / "kwirl" / "window";
    ASSERT_TRUE(writeWindowState(file, sample));
    EXPECT_EQ(readFile(file), sampleText);
    EXPECT_EQ(readWindowState(file), sample);
    EXPECT_EQ(modeOf(dir / "state"), 0700U);
    EXPECT_EQ(modeOf(dir / "state" / "kwirl"), 0700U);
    // Written again over the old one, with no temporary file left beside it.
    RememberedWindow next = sample;
    // Another area, so that reading it back proves the old content was replaced.
    next.window = {100, 100, 1200, 900};
    ASSERT_TRUE(writeWindowState(file, next));
    EXPECT_EQ(readWindowState(file), next);
    EXPECT_EQ(namesIn(dir / "state" / "kwirl"), std::vector<std::string>{"window"});
}

// Each of these gives nothing, just as an absent state does, so a caller needs no separate
// handling for a failed read.
TEST(WindowStateFile, MissingDamagedOrTooLargeIsNothing) {
    TempDir dir;
    EXPECT_EQ(readWindowState(dir / "missing"), std::nullopt);
    EXPECT_EQ(readWindowState(dir.path()), std::nullopt);  // a folder
    writeFile(dir / "damaged", "kwirl window 1\ndisplay 0 0 1366 768\nwindow 0 0 1000");
    EXPECT_EQ(readWindowState(dir / "damaged"), std::nullopt);
    // A whole state followed by 5000 line feeds: a good beginning does not make the file
    // acceptable.
    writeFile(dir / "long", sampleText + std::string(5000, '\n'));
    EXPECT_EQ(readWindowState(dir / "long"), std::nullopt);
}

// Whether readWindowState(file) gives nothing within two seconds, asked in a
// child process that is killed if it waits longer.
bool givesNothingAtOnce(const fs::path& file) {
    // A read that blocks would hang the whole test program, so it runs in a child process that the
    // parent can kill.
    const pid_t child = ::fork();
    // The exit status carries the answer: 0 for nothing read, 1 for a state. _exit ends the child
    // without running the exit handlers and stream flushes it inherited from the test program.
    if (child == 0) _exit(readWindowState(file) ? 1 : 0);
    // Twenty looks a tenth of a second apart make up the two seconds.
    for (int tenth = 0; tenth < 20; ++tenth) {
        int status = 0;
        // With WNOHANG, waitpid returns 0 at once while the child still runs, and its pid once it
        // has ended. A child ended by a signal has not exited, so a crash counts as false too.
        if (::waitpid(child, &status, WNOHANG) == child) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        ::usleep(100000);
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // Reached only when time ran out. The child was waited for after the kill, so that it does not
    // stay behind as a zombie.
    return false;
}

// Opening a pipe for reading normally waits until someone opens it for writing, and /dev/zero
// never comes to an end; a plain read of either could hang the game at its start.
TEST(WindowStateFile, APipeOrADeviceIsNothingAndNeverWaitedOn) {
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    EXPECT_TRUE(givesNothingAtOnce(dir / "pipe")) << "a pipe without a writer";
    EXPECT_TRUE(givesNothingAtOnce("/dev/zero")) << "a device";
    // A pipe holding a whole state is not read either.
    const int writer = ::open((dir / "pipe").c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    // The state is short enough for the pipe to take in one write. The descriptor stays open
    // during the check, because a pipe loses its content once nobody has it open.
    ASSERT_EQ(::write(writer, sampleText.data(), sampleText.size()), static_cast<ssize_t>(sampleText.size()));
    EXPECT_TRUE(givesNothingAtOnce(dir / "pipe")) << "a pipe with a state in it";
    ::close(writer);
}

// A temporary is known by its name, the file's name with a dot and six letters or digits, by being
// a regular file, and by nobody holding a lock on it. The names kept below each miss one of these.
TEST(WindowStateFile, TemporariesOfKilledWritesAreClearedAtTheStart) {
    TempDir dir;
    const fs::path file = dir / "window";
    ASSERT_TRUE(writeWindowState(file, sample));
    // Left by killed writes: gone.
    for (const char* left : {"window.Ab12Cd", "window.zzzzzz", "window.000000"}) writeFile(dir / left, "kwirl wi");
    // A write going on now (its temporary locked), and names that are no temporary of the file's: kept.
    writeFile(dir / "window.InUse1", "kwirl");
    // The lock belongs to this opening of the file, not to the process, so the clearing meets it
    // as a foreign lock although it runs in the same process.
    const int inUse = ::open((dir / "window.InUse1").c_str(), O_RDONLY);
    ASSERT_EQ(::flock(inUse, LOCK_EX | LOCK_NB), 0);
    // In turn: three characters, seven characters, a hyphen among the six, another file's name,
    // and a dot in front.
    for (const char* other : {"window.txt", "window.abcdefg", "window.ab-cd1", "other.Ab12Cd", ".window.Ab12Cd"})
        writeFile(dir / other, "x");
    // The folder and the link both have six letters after the dot, so their names fit; only their
    // type keeps them. The link points to the state file itself, which must also survive.
    fs::create_directory(dir / "window.Folder");
    fs::create_symlink("window", dir / "window.Linked");
    clearWindowStateTemporaries(file);
    EXPECT_EQ(namesIn(dir.path()),
              (std::vector<std::string>{".window.Ab12Cd", "other.Ab12Cd", "window", "window.Folder", "window.InUse1",
                                        "window.Linked", "window.ab-cd1", "window.abcdefg", "window.txt"}));
    EXPECT_EQ(readWindowState(file), sample);
    ::close(inUse);
    // Closing the descriptor released the lock, so the same file now counts as left behind and
    // goes.
    clearWindowStateTemporaries(file);
    EXPECT_FALSE(fs::exists(dir / "window.InUse1"));
    // A folder that is not there is nothing to clear.
    clearWindowStateTemporaries(dir / "missing" / "window");
}

TEST(WindowStateFile, AFolderThatCannotBeWrittenGivesFalseAndLeavesTheOldFile) {
    TempDir dir;
    // A file where the folder should be stops everyone, the superuser too.
    writeFile(dir / "state", "not a folder");
    // The path runs through a regular file, so no folder can be made there, whatever the
    // permissions.
    EXPECT_FALSE(writeWindowState(dir / "state" / "kwirl" / "window", sample));
    EXPECT_EQ(readFile(dir / "state"), "not a folder");
    // The skip returns from the test here; the checks above have already run for the superuser as
    // well.
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not stop the superuser";
    const fs::path folder = dir / "kwirl";
    // Differs from `sample` in the full screen flag, so reading it back tells whether the refused
    // write changed the file.
    RememberedWindow old = sample;
    old.fullscreen = false;
    ASSERT_TRUE(writeWindowState(folder / "window", old));
    // Without write permission on the folder no name can be added, replaced or removed in it,
    // though the file inside is itself still writable.
    fs::permissions(folder, fs::perms::owner_write, fs::perm_options::remove);
    // An EXPECT, so that a failure still goes on to the next line, which gives the permission
    // back; without it the scratch folder could not be emptied at the end.
    EXPECT_FALSE(writeWindowState(folder / "window", sample));
    fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(readWindowState(folder / "window"), old);
    // The refused write has left no temporary beside the old file either.
    EXPECT_EQ(namesIn(folder), std::vector<std::string>{"window"});
}

}  // namespace
}  // namespace kwirl
