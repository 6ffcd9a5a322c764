#include "program/game_folders.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "frontend/messages.hpp"

namespace fs = std::filesystem;

namespace kwirl {

// $XDG_DATA_HOME/kwirl, or ~/.local/share/kwirl: created, with any missing
// folder above it, readable by the player only. Throws a one-line reason.
// Added (behaviour 22): the game's folder may be the player's data folder.
std::optional<fs::path> userGameDirectoryPath() {
    const char* data = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is to be ignored.
    if (data != nullptr && data[0] == '/') return fs::path(data) / "kwirl";
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') return std::nullopt;
    return fs::path(home) / ".local" / "share" / "kwirl";
}

fs::path userGameDirectory() {
    const std::optional<fs::path> path = userGameDirectoryPath();
    if (!path) throw std::runtime_error("--user-game-dir needs HOME or XDG_DATA_HOME set to an absolute path");
    const fs::path& directory = *path;
    fs::path partial;
    for (const fs::path& part : directory) {
        partial /= part;
        struct stat existing {};
        if (::stat(partial.c_str(), &existing) == 0) continue;
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
            throw std::runtime_error("cannot create the game's folder " + quotedForMessage(partial.string(), 0) + ": " +
                                     std::strerror(errno));
    }
    struct stat status {};
    if (::stat(directory.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        throw std::runtime_error("the game's folder " + quotedForMessage(directory.string(), 0) + " is not a folder");
    return directory;
}

}  // namespace kwirl
