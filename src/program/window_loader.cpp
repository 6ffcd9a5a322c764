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

// Why code at `path` may have been put there by someone else: it, or its
// folder, belongs to another user than the player or root, or others may
// write to it. Nothing when it is safe to load.
std::optional<std::string> untrusted(const fs::path& path) {
    for (const fs::path& part : {path, path.parent_path()}) {
        struct stat status {};
        if (::stat(part.c_str(), &status) != 0) return std::string(std::strerror(errno));
        if (status.st_uid != 0 && status.st_uid != ::geteuid()) return part.string() + " belongs to another user";
        if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0) return part.string() + " may be written by others";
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
        if (const auto why = untrusted(candidate)) {
            std::cerr << "kwirl: refusing to load the game window from " << quotedForMessage(candidate.string(), 0)
                      << ": " << *why << '\n';
            return 1;
        }
        void* module = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr) {
            std::cerr << "kwirl: cannot load the game window: " << ::dlerror() << '\n';
            return 1;
        }
        auto entry = reinterpret_cast<WindowEntry>(::dlsym(module, windowEntryName));
        if (entry == nullptr) {
            std::cerr << "kwirl: " << candidate.string() << " is not kwirl's game window module\n";
            return 1;
        }
        return entry(buildId, &options);
    }
    std::cerr << "kwirl: the game window module " << windowModuleFile << " is missing (looked in "
              << candidates[0].parent_path().lexically_normal().string() << " and " << folder->string()
              << "); --headless runs without it\n";
    return 1;
}

}  // namespace kwirl
