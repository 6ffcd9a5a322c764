/*
 * Keeps one on/off choice between runs as a small text file in the user's configuration directory.
 * The reading, keeping and resetting functions all get its place from aidsChoicePath; when that
 * finds no absolute directory, reading gives off, keeping reports failure and resetting does
 * nothing.
 */
#include "program/aids_choice.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fs = std::filesystem;

namespace kwirl {

std::optional<fs::path> aidsChoicePath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is to be ignored.
    if (config != nullptr && config[0] == '/') return fs::path(config) / "kwirl" / "aids";
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') return std::nullopt;
    return fs::path(home) / ".config" / "kwirl" / "aids";
}

bool readAidsChoice() {
    const auto path = aidsChoicePath();
    if (!path) return false;
    // O_NOFOLLOW refuses a symbolic link as the file itself, and O_NONBLOCK keeps the open from
    // waiting on a FIFO.
    const int fd = ::open(path->c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return false;
    // Longer than the expected text, so that a file with more after "on" and its newline gives a
    // count above 3 and reads as off.
    char text[8] = {};
    const ssize_t got = ::read(fd, text, sizeof text);
    ::close(fd);
    return got == 3 && std::string(text, 3) == "on\n";
}

bool keepAidsChoice(bool on) {
    const auto path = aidsChoicePath();
    if (!path) return false;
    fs::path partial;
    for (const fs::path& part : path->parent_path()) {
        partial /= part;
        struct stat existing {};
        if (::stat(partial.c_str(), &existing) == 0) continue;
        // EEXIST is accepted because another process may create the directory after the stat.
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    // Written whole to a new file, then renamed over the old one.
    std::string temporary = path->string() + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) return false;
    const std::string text = on ? "on\n" : "off\n";
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // A write error may show only at close, so its result counts before the rename.
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(temporary.c_str(), path->c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

void resetAidsChoice() {
    if (const auto path = aidsChoicePath()) ::unlink(path->c_str());
}

}  // namespace kwirl
