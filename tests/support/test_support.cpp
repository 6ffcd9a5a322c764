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
    for (;;) {
        path_ = base / ("kwirl-test-" + std::to_string(random()));
        if (std::filesystem::create_directory(path_)) break;
    }
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

GameRun::GameRun(std::string_view script, std::uint8_t keyboardFlags) : ownDirectory(std::make_unique<TempDir>()) {
    run = std::make_unique<HeadlessRun>(script, keyboardFlags, ownDirectory->path());
    result = run->run();
}

GameRun::GameRun(std::string_view script, const std::filesystem::path& directory, std::uint8_t keyboardFlags) {
    run = std::make_unique<HeadlessRun>(script, keyboardFlags, directory);
    result = run->run();
}

GameRun::GameRun(std::string_view script, const std::filesystem::path& directory, const Issue& issue) {
    run = std::make_unique<HeadlessRun>(script, 0, directory, issue);
    result = run->run();
}

::testing::AssertionResult textAt(const Screen& screen, int row, int column, std::string_view text, int foreground) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int x0 = (column - 1 + static_cast<int>(i)) * glyphWidth;
        const int y0 = (row - 1) * glyphHeight;
        const auto character = static_cast<std::uint8_t>(text[i]);
        for (int y = 0; y < glyphHeight; ++y)
            for (int x = 0; x < glyphWidth; ++x) {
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
    for (char c : path.string()) text += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return text + "'";
}

Command runCommand(const std::string& command, const std::filesystem::path& scratch) {
    const auto out = scratch / "command.out";
    const auto err = scratch / "command.err";
    const int raw = std::system(("( " + command + " ) >" + shellQuoted(out) + " 2>" + shellQuoted(err)).c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readFile(out), readFile(err)};
}

namespace {

::testing::AssertionResult installNpmPackages(const std::filesystem::path& prefix,
                                              const std::vector<std::string>& packages,
                                              const std::vector<std::filesystem::path>& installed) {
    namespace fs = std::filesystem;
    const auto whole = [&](const fs::path& folder) {
        for (const fs::path& path : installed)
            if (!fs::exists(folder / path)) return false;
        return true;
    };
    if (whole(prefix)) return ::testing::AssertionSuccess();
    std::string names;
    for (const std::string& package : packages) names += " " + package;
    TempDir logs;
    fs::path staging = prefix;
    staging += ".staging-" + std::to_string(::getpid());
    fs::remove_all(staging);
    fs::create_directories(staging);
    // No install scripts: nothing a package brings runs at install time.
    const Command npm = runCommand("npm install --prefix " + shellQuoted(staging) +
                                       " --no-audit --no-fund --ignore-scripts --loglevel=error" + names,
                                   logs.path());
    if (npm.status != 0 || !whole(staging)) {
        fs::remove_all(staging);
        return ::testing::AssertionFailure()
               << "npm could not install" << names << " (is the npm registry reachable?):\n"
               << npm.err;
    }
    std::error_code error;
    fs::rename(staging, prefix, error);
    if (error) fs::remove_all(staging);
    if (!whole(prefix))
        return ::testing::AssertionFailure() << "cannot put" << names << " into " << prefix << ": " << error.message();
    return ::testing::AssertionSuccess();
}

}  // namespace

Command NodeChecker::run(const std::filesystem::path& file, const std::filesystem::path& scratch) const {
    const auto ready = installNpmPackages(prefix, packages, installed);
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
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

}  // namespace kwirl::test
