#include "program/window_loader.hpp"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "frontend/messages.hpp"
#include "window/window_module.hpp"

namespace fs = std::filesystem;

namespace kwirl {

namespace {

// The folder of the running executable, from the kernel: never from PATH
// or the current folder.
std::optional<fs::path> executableFolder() {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (error) return std::nullopt;
    return self.parent_path();
}

// Why the file at `path` may have been put there by someone else than the
// player or root. The file it really is counts, links resolved: it, and
// every folder from its own up to the root, must belong to the player or
// root and be writable by no one else, so that a link cannot borrow a
// trusted folder's name. A folder others may write to is trusted only with
// the sticky bit (as /tmp), where only an entry's owner can rename or
// remove it. Nothing when it is safe to load; else one line.
// Mended (behaviour 42): the window module's trust is judged on its resolved path, every folder up to the root.
std::optional<std::string> untrusted(const fs::path& path, fs::path& resolved) {
    std::error_code error;
    resolved = fs::canonical(path, error);
    if (error) return quotedForMessage(path.string(), 0) + ": " + error.message();
    for (fs::path part = resolved;; part = part.parent_path()) {
        struct stat status {};
        if (::lstat(part.c_str(), &status) != 0)
            return quotedForMessage(part.string(), 0) + ": " + std::strerror(errno);
        const bool isFile = part == resolved;
        if (isFile && !S_ISREG(status.st_mode)) return quotedForMessage(part.string(), 0) + " is not a regular file";
        if (status.st_uid != 0 && status.st_uid != ::geteuid())
            return quotedForMessage(part.string(), 0) + " belongs to another user";
        const bool sharedSticky = !isFile && S_ISDIR(status.st_mode) && (status.st_mode & S_ISVTX) != 0;
        if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0 && !sharedSticky)
            return quotedForMessage(part.string(), 0) + " may be written by others";
        if (part == part.root_path() || part.parent_path() == part) break;
    }
    return std::nullopt;
}

}  // namespace

// Loads kwirl-window.so and runs the window; 1 with one line when it cannot.
// Only the program's own folders are looked in, and only a module that no
// one but the player (or root) can have changed is loaded.
int runWindowModule(const WindowOptions& options) {
    const auto folder = executableFolder();
    if (!folder) {
        std::cerr << "kwirl: cannot find the game window module: the program's own folder is unknown\n";
        return 1;
    }
    // Installed: <prefix>/bin/kwirl and <prefix>/lib/kwirl/; in the build tree side by side.
    const std::vector<fs::path> candidates = {*folder / KWIRL_WINDOW_MODULE_DIR / windowModuleFile,
                                              *folder / windowModuleFile};
    for (const fs::path& candidate : candidates) {
        std::error_code error;
        if (!fs::is_regular_file(candidate, error)) continue;
        fs::path resolved;
        if (const auto why = untrusted(candidate, resolved)) {
            std::cerr << "kwirl: refusing to load the game window from " << quotedForMessage(candidate.string(), 0)
                      << ": " << *why << '\n';
            return 1;
        }
        void* module = ::dlopen(resolved.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr) {
            std::cerr << "kwirl: cannot load the game window: " << quotedForMessage(::dlerror(), 0) << '\n';
            return 1;
        }
        auto entry = reinterpret_cast<WindowEntry>(::dlsym(module, windowEntryName));
        if (entry == nullptr) {
            std::cerr << "kwirl: " << quotedForMessage(resolved.string(), 0) << " is not kwirl's game window module\n";
            return 1;
        }
        return entry(buildId, &options);
    }
    std::cerr << "kwirl: the game window module " << windowModuleFile << " is missing (looked in "
              << quotedForMessage(candidates[0].parent_path().lexically_normal().string(), 0) << " and "
              << quotedForMessage(folder->string(), 0) << "); --headless runs without it\n";
    return 1;
}
}  // namespace kwirl
