/*
 * Runs the game or a shell command for a test and gives back what it left on the screen, on the
 * disk or in its output. A GameRun plays its whole script inside the constructor, so the result
 * and the screen are final once it exists. NodeChecker installs its packages first, then goes
 * through runCommand, which sends the output to files and reads them back with readFile.
 */
#include "support/test_support.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/font.hpp"

namespace kwirl::test {

TempDir::TempDir() {
    std::random_device random;
    const auto base = std::filesystem::temp_directory_path();
    // create_directory returns false when the directory is there already, so another number is
    // drawn; any other failure throws and ends the loop.
    for (;;) {
        path_ = base / ("kwirl-test-" + std::to_string(random()));
        if (std::filesystem::create_directory(path_)) break;
    }
}

TempDir::~TempDir() {
    // With an error code these calls report failure without throwing, which a destructor must not
    // do.
    std::error_code ignored;
    // A test may have taken rights from the directory, and without them remove_all could not empty
    // it. This restores them on the top directory only, not on folders inside it.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

// ownDirectory is declared before run, so it is destroyed after it and the directory outlasts the
// game.
GameRun::GameRun(std::string_view script, std::uint8_t keyboardFlags) : ownDirectory(std::make_unique<TempDir>()) {
    run = std::make_unique<HeadlessRun>(script, keyboardFlags, ownDirectory->path());
    result = run->run();
}

GameRun::GameRun(std::string_view script, const std::filesystem::path& directory, std::uint8_t keyboardFlags) {
    run = std::make_unique<HeadlessRun>(script, keyboardFlags, directory);
    result = run->run();
}

GameRun::GameRun(std::string_view script, const std::filesystem::path& directory, const Issue& issue) {
    run = std::make_unique<HeadlessRun>(script, 0, directory, -1, directory, issue);
    result = run->run();
}

::testing::AssertionResult textAt(const Screen& screen, int row, int column, std::string_view text, int foreground) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Rows and columns count from 1, so column 1 starts at pixel 0.
        const int x0 = (column - 1 + static_cast<int>(i)) * glyphWidth;
        const int y0 = (row - 1) * glyphHeight;
        const auto character = static_cast<std::uint8_t>(text[i]);
        for (int y = 0; y < glyphHeight; ++y)
            for (int x = 0; x < glyphWidth; ++x) {
                // Pixels outside the glyph must be 0, so leftovers of earlier drawing fail too.
                const int want = glyphPixel(character, x, y) ? foreground : 0;
                const int got = screen.pixel(x0 + x, y0 + y);
                if (want != got)
                    return ::testing::AssertionFailure()
                           << "row " << row << " column " << column + static_cast<int>(i) << " ('" << text[i]
                           << "'): pixel (" << x0 + x << ", " << y0 + y << ") is " << got << ", want " << want;
            }
    }
    return ::testing::AssertionSuccess();
}

std::vector<std::uint8_t> snapshot(const Screen& screen) { return screen.pixels(); }

PixelSet pixelsOf(const Screen& screen, int colour) {
    PixelSet out;
    for (int y = 0; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x)
            if (screen.pixel(x, y) == colour) out.insert({x, y});
    return out;
}

std::string shellQuoted(const std::filesystem::path& path) {
    std::string text = "'";
    // A single quote closes the quoting, is escaped, and opens it again: it's becomes 'it'\''s'.
    for (char c : path.string()) text += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return text + "'";
}

Command runCommand(const std::string& command, const std::filesystem::path& scratch) {
    const auto out = scratch / "command.out";
    const auto err = scratch / "command.err";
    // The parentheses make the redirections cover the whole command, even "a; b". A second run
    // with the same scratch overwrites these files.
    const int raw = std::system(("( " + command + " ) >" + shellQuoted(out) + " 2>" + shellQuoted(err)).c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readFile(out), readFile(err)};
}

namespace {

// The packages of the lock file in `packages`, installed into `prefix` unless
// they are there already.
::testing::AssertionResult installNpmPackages(const std::filesystem::path& packages,
                                              const std::filesystem::path& prefix) {
    TempDir logs;
    const Command npm = runCommand(shellQuoted(std::filesystem::path(KWIRL_TEST_SUPPORT_DIR) / "npm-modules.sh") + " " +
                                       shellQuoted(packages) + " " + shellQuoted(prefix),
                                   logs.path());
    if (npm.status != 0) return ::testing::AssertionFailure() << npm.err;
    return ::testing::AssertionSuccess();
}

}  // namespace

Command NodeChecker::run(const std::filesystem::path& file, const std::filesystem::path& scratch) const {
    const auto ready = installNpmPackages(packages, prefix);
    // Status -1 makes passes fail with the installer's message.
    if (!ready) return {-1, "", ready.message()};
    return runCommand("node " + shellQuoted(script) + " " + shellQuoted(prefix) + " " + shellQuoted(file), scratch);
}

::testing::AssertionResult NodeChecker::passes(const std::filesystem::path& file, nlohmann::json& summary) const {
    TempDir scratch;
    const Command check = run(file, scratch.path());
    if (check.status != 0) return ::testing::AssertionFailure() << "status " << check.status << ": " << check.err;
    summary = nlohmann::json::parse(check.out);
    return ::testing::AssertionSuccess();
}

std::string readFile(const std::filesystem::path& path) {
    // A file that cannot be opened gives an empty string, just as an empty file does.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeFile(const std::filesystem::path& path, std::string_view bytes) {
    // Replaces old contents; the folder must exist, and a failure is not reported.
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

}  // namespace kwirl::test
