// kwirl: the VELTROSIA Crossword. With no arguments it opens the game
// window; --headless runs it from a key script for tests and screenshots.
#include <CLI/CLI.hpp>

#include <fstream>
#include <iostream>
#include <sstream>

#include "frontend/headless.hpp"
#include "frontend/ipuz.hpp"
#include "frontend/window.hpp"

namespace {

// Returns 0 and sets out on success, or 2 and leaves out untouched. Base 0 lets the prefix choose
// the radix, so "32" and "0x20" both give 32.
int parseFlagsByte(const std::string& text, std::uint8_t& out) {
    try {
        std::size_t used = 0;
        const unsigned long value = std::stoul(text, &used, 0);
        // stoul stops at the first character it cannot use: for "12x" used is 2 and the size 3, so
        // the text is refused. The range test comes before the cast, which would turn 256 into 0.
        if (used != text.size() || value > 255) return 2;
        out = static_cast<std::uint8_t>(value);
        return 0;
    } catch (const std::exception&) {
        // stoul throws for text with no number, the empty string included, and for a value too
        // large for its type.
        return 2;
    }
}

}  // namespace

// Parses the options and then takes one of three routes: export, headless run or window. A faulty
// command line or an unreadable key script ends with status 2; otherwise the status is that of the
// chosen route, or 1 when the build has no window.
int main(int argc, char** argv) {
    CLI::App app{
        "kwirl - the VELTROSIA Crossword, VOL I - 6, March 20, 1995.\n"
        "Solve the weekly crossword from the keyboard. With no options the game opens in a window."};
    app.set_version_flag("--version", std::string("kwirl ") + KWIRL_VERSION);

    bool headless = false;
    std::string keys;
    std::string keysFile;
    std::string shot;
    std::string report;
    // Kept as text because parseFlagsByte accepts hex; the default passes through it as well and
    // gives 0.
    std::string flags = "0";
    int scale = 0;
    bool fullscreen = false;
    bool pixelPerfect = false;

    app.add_flag("--headless", headless, "Run without a window, typing the keys of a key script");
    // The option's handle is kept so that --keys-file can exclude it: a script comes from one
    // source or the other.
    auto* keysOption =
        app.add_option("--keys", keys, "Key script for --headless (see the README)")->option_text("SCRIPT");
    app.add_option("--keys-file", keysFile, "Read the key script from FILE")->option_text("FILE")->excludes(keysOption);
    app.add_option("--shot", shot, "With --headless: write the final screen to FILE.png")->option_text("FILE.png");
    app.add_option("--report", report, "With --headless: write the final state to FILE.json")->option_text("FILE.json");
    app.add_option("--keyboard-flags", flags, "With --headless: the keyboard flags byte at start (decimal or 0x hex)")
        ->option_text("BYTE");
    app.add_option("--scale", scale, "Window size as a whole-number scale (default: the largest that fits)")
        ->check(CLI::Range(1, 16))
        ->option_text("N");
    app.add_flag("--fullscreen", fullscreen, "Start the window full screen (F11 or Alt+Enter toggles)");
    app.add_flag("--pixel-perfect", pixelPerfect,
                 "Enlarge the picture by whole factors only, with black borders, instead of filling the window");
    std::string ipuzFile;
    auto* exportOption =
        app.add_option("--export-ipuz", ipuzFile,
                       "Write the issue as an .ipuz crossword to FILE (- for standard output), with the letters "
                       "of kwirl6.sav in the current directory, and exit")
            ->type_name("FILE")
            ->excludes("--headless");

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "kwirl: " << e.what() << '\n';
        return 2;
    }

    // Tests whether the option was given, not whether its value is empty.
    if (exportOption->count() > 0) return kwirl::exportIpuz(ipuzFile, ".", std::cout, std::cerr);

    // Detected by non-empty values, so an option given an empty string counts as absent.
    const bool headlessOnly = !keys.empty() || !keysFile.empty() || !shot.empty() || !report.empty();
    if (!headless && headlessOnly) {
        std::cerr << "kwirl: --keys, --keys-file, --shot and --report need --headless\n";
        return 2;
    }
    if (headless) {
        kwirl::HeadlessOptions options;
        if (!keysFile.empty()) {
            // Binary mode passes the bytes on unchanged; the parser skips both CR and LF, so
            // either style of line end works.
            std::ifstream in(keysFile, std::ios::binary);
            if (!in) {
                std::cerr << "kwirl: cannot read key script " << keysFile << '\n';
                return 2;
            }
            std::ostringstream text;
            // An empty file sets the stream's fail bit, but str() still returns the empty script.
            text << in.rdbuf();
            options.script = text.str();
        } else {
            options.script = keys;
        }
        // Without the option the path keeps the default that HeadlessOptions gives it.
        if (!shot.empty()) options.shotPath = shot;
        if (!report.empty()) options.reportPath = report;
        if (parseFlagsByte(flags, options.keyboardFlags) != 0) {
            std::cerr << "kwirl: --keyboard-flags needs a byte, 0 to 255 (or 0x00 to 0xFF)\n";
            return 2;
        }
        return kwirl::runHeadlessCommand(options);
    }
#ifdef KWIRL_HAVE_WINDOW
    kwirl::WindowOptions window;
    // Zero can only mean that the option was absent, since the range check refuses a given 0.
    if (scale > 0) window.scale = scale;
    window.fullscreen = fullscreen;
    window.pixelPerfect = pixelPerfect;
    return kwirl::runWindow(window);
#else
    (void)scale;
    (void)fullscreen;
    (void)pixelPerfect;
    std::cerr << "kwirl: this build has no game window; use --headless\n";
    return 1;
#endif
}
