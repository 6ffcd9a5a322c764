#pragma once
// What the fuzz targets share: a private folder for the game's files, and
// an account of the progress file's format written apart from the game's
// own reader, to hold the game to.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

// The harness's own bulk scans of the screen, over buffers whose bounds it
// knows, run without coverage counters and without AddressSanitizer's
// checks of each load: the fuzzer learns nothing from them, and they would
// otherwise take much of the time of each input. The game's code keeps all
// of its instrumentation.
#if defined(__clang__)
#define KWIRL_FUZZ_PLAIN_SCAN __attribute__((no_sanitize("coverage", "address")))
#else
#define KWIRL_FUZZ_PLAIN_SCAN
#endif

namespace kwirl::fuzz {

[[noreturn]] inline void fail(const char* target, const char* what) {
    std::fprintf(stderr, "%s: %s\n", target, what);
    std::abort();
}

// A folder of this process for the game's files, in memory where there is
// such a file system (a save flushes to disk), named after the process and
// removed when the process ends normally. A process that dies (a crash ends
// a fuzzer without running destructors) leaves its folder; the next one to
// start removes the folders of processes that no longer run.
class ScratchDirectory {
public:
    explicit ScratchDirectory(std::string_view target) {
        namespace fs = std::filesystem;
        const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        removeOrphans(base);
        path_ = base / (std::string(prefix) + std::string(target) + "-" + std::to_string(::getpid()));
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~ScratchDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    static constexpr std::string_view prefix = "kwirl-fuzz-";

    static void removeOrphans(const std::filesystem::path& base) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(base, error)) {
            const std::string name = entry.path().filename().string();
            const std::size_t dash = name.rfind('-');
            if (!name.starts_with(prefix) || dash == std::string::npos || dash + 1 == name.size()) continue;
            const std::string digits = name.substr(dash + 1);
            if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9) continue;
            const auto pid = static_cast<pid_t>(std::stol(digits));
            if (::kill(pid, 0) == 0 || errno != ESRCH) continue;  // still running, or not ours to judge
            std::error_code ignored;
            std::filesystem::remove_all(entry.path(), ignored);
        }
    }

    std::filesystem::path path_;
};

inline constexpr unsigned char emptyCell = 0xFF;
inline constexpr std::size_t cellBytes = 125;

inline bool isCellByte(unsigned char c) { return c == emptyCell || (c >= 'A' && c <= 'Z'); }

// The cursor cell of a file in exactly the format a save writes: 125 cell
// bytes, CR LF, a space, the cell number 1 to 125 without leading zeros, a
// space, CR LF, nothing after. Nothing for any other file.
inline std::optional<int> wellFormedCell(std::string_view file) {
    if (file.size() < 132 || file.size() > 134) return std::nullopt;
    for (std::size_t i = 0; i < cellBytes; ++i)
        if (!isCellByte(static_cast<unsigned char>(file[i]))) return std::nullopt;
    const std::string_view tail = file.substr(cellBytes);
    if (!tail.starts_with("\r\n ") || !tail.ends_with(" \r\n")) return std::nullopt;
    const std::string_view digits = tail.substr(3, tail.size() - 6);
    if (digits.empty() || digits[0] == '0') return std::nullopt;
    int cell = 0;
    for (char d : digits) {
        if (d < '0' || d > '9') return std::nullopt;
        cell = cell * 10 + (d - '0');
    }
    if (cell < 1 || cell > 125) return std::nullopt;
    return cell;
}

// Whether the first 125 bytes of a file hold at least one letter.
inline bool hasLetter(std::string_view file) {
    for (std::size_t i = 0; i < cellBytes && i < file.size(); ++i)
        if (static_cast<unsigned char>(file[i]) != emptyCell) return true;
    return false;
}

// What a restore must leave in a cell: the file's letter, or "" for an empty cell.
inline std::string cellOfFile(std::string_view file, int cell) {
    const auto byte = static_cast<unsigned char>(file[static_cast<std::size_t>(cell - 1)]);
    return byte == emptyCell ? std::string() : std::string(1, static_cast<char>(byte));
}

}  // namespace kwirl::fuzz
