#include "platform/folder_lock.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#include "platform/files.hpp"
#include "platform/quoted_text.hpp"

namespace kwirl {

namespace {

// The folder as a player would name it: absolute, without "." parts or a trailing slash.
std::string shownFolder(const std::filesystem::path& folder) {
    std::error_code ignored;
    std::filesystem::path shown = std::filesystem::absolute(folder.empty() ? "." : folder, ignored).lexically_normal();
    if (!shown.has_filename() && shown.has_relative_path()) shown = shown.parent_path();
    return shown.string();
}

// Closes a descriptor when it goes out of scope.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
    int release() {
        const int kept = fd;
        fd = -1;
        return kept;
    }
};

// The progress file whose temporary file a name may be: kwirl6.sav, or an
// opened crossword's "kwirl-" and its key's 32 hexadecimal digits (16 in the
// names of the earlier program) ".sav".
std::string progressFileOfTemporary(std::string_view name) {
    const std::string builtIn(FolderLock::progressFile);
    if (name.substr(0, builtIn.size() + 2) == "." + builtIn + ".") return builtIn;
    constexpr std::string_view prefix = ".kwirl-";
    if (name.substr(0, prefix.size()) != prefix) return {};
    for (const std::size_t hexDigits : {std::size_t{32}, std::size_t{16}}) {
        if (name.size() < prefix.size() + hexDigits + 5) continue;
        const std::string_view digits = name.substr(prefix.size(), hexDigits);
        if (digits.find_first_not_of("0123456789abcdef") != std::string_view::npos) continue;
        if (name.substr(prefix.size() + hexDigits, 5) != ".sav.") continue;
        return std::string(name.substr(1, prefix.size() - 1 + hexDigits + 4));
    }
    return {};
}

// Whether a name is that of a save's temporary file: of a progress file,
// or of the numbered file beside it that a save takes when the progress file
// could not be read (".kwirl6.sav.1.XXXXXX").
bool isSavesTemporary(std::string_view name) {
    const std::string progress = progressFileOfTemporary(name);
    if (progress.empty()) return false;
    if (FileService::isTemporaryName(progress, name)) return true;
    const std::string_view prefix = std::string_view(name).substr(0, progress.size() + 2);
    const std::size_t digits = name.find_first_not_of("0123456789", prefix.size());
    if (digits == prefix.size() || digits == std::string_view::npos || name[prefix.size()] == '0') return false;
    return FileService::isTemporaryName(std::string(name.substr(1, digits - 1)), name);
}

// Removes the temporary files that saves left behind in the folder: only
// names of the save's own pattern, only regular files (a link or a folder
// of such a name stays).
void removeStaleTemporaries(int folder) {
    const int listing = ::dup(folder);
    if (listing < 0) return;
    DIR* dir = ::fdopendir(listing);
    if (dir == nullptr) {
        ::close(listing);
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        if (!isSavesTemporary(entry->d_name)) continue;
        struct stat info {};
        if (::fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode))
            ::unlinkat(folder, entry->d_name, 0);
    }
    ::closedir(dir);
}

}  // namespace

std::optional<FolderLock> FolderLock::take(const std::filesystem::path& folder, std::string& whyNot) {
    const std::string shown = shownFolder(folder);
    Descriptor dir{::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (dir.fd < 0) {
        // Mended (behaviour 44): a folder's or file's name in a message is quoted, its control bytes escaped.
        whyNot = "cannot use the folder " + quotedForMessage(shown, 0) + ": " + std::strerror(errno);
        return std::nullopt;
    }
    const std::string name(lockFile);
    const std::string lockPath = quotedForMessage((std::filesystem::path(shown) / name).string(), 0);
    // Never through a link, never waiting on a pipe, never a terminal.
    constexpr int flags = O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    // A lock taken on a file that its holder removed just before is taken again on the folder's own.
    for (int attempt = 0; attempt < 100; ++attempt) {
        Descriptor lock{::openat(dir.fd, name.c_str(), O_RDWR | O_CREAT | flags, 0644)};
        if (lock.fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
            // A lock file that may not be written still carries a lock.
            lock.fd = ::openat(dir.fd, name.c_str(), O_RDONLY | flags);
            if (lock.fd < 0 && errno == ENOENT) return FolderLock(dir.release(), -1);  // nobody may write here
            if (lock.fd < 0 && (errno == EACCES || errno == EPERM)) {
                // Mended (behaviour 91): a lock file the player may not even read (another user's, left by a run
                // that was killed) cannot carry a lock: the game plays without one, as where nobody may write, and
                // says so.
                FolderLock unlocked(dir.release(), -1);
                unlocked.notice_ = lockPath + " cannot be opened (" + std::strerror(errno) +
                                   "): the game plays without the folder's lock";
                return unlocked;
            }
        }
        if (lock.fd < 0) {
            whyNot = "cannot lock " + lockPath + ": " + std::strerror(errno);
            return std::nullopt;
        }
        struct stat info {};
        if (::fstat(lock.fd, &info) != 0) {
            // Mended (behaviour 37): a status that cannot be read is told as what it is.
            whyNot = "cannot lock " + lockPath + ": " + std::strerror(errno);
            return std::nullopt;
        }
        if (!S_ISREG(info.st_mode)) {
            whyNot = "cannot lock " + lockPath + ": not a regular file";
            return std::nullopt;
        }
        // Mended (behaviour 15): one holder at a time; the system drops the lock when the holder ends, killed or not.
        int locked = 0;
        do {
            locked = ::flock(lock.fd, LOCK_EX | LOCK_NB);
        } while (locked != 0 && errno == EINTR);
        if (locked != 0) {
            // Mended (behaviour 44): the folder's name is quoted, so that the message stays one line.
            whyNot = errno == EWOULDBLOCK ? "another kwirl is already running in " + quotedForMessage(shown, 0)
                                          : "cannot lock " + lockPath + ": " + std::strerror(errno);
            return std::nullopt;
        }
        struct stat named {};
        if (::fstatat(dir.fd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT) continue;  // removed by the holder before: not the folder's lock any more
            whyNot = "cannot lock " + lockPath + ": " + std::strerror(errno);
            return std::nullopt;
        }
        if (named.st_dev != info.st_dev || named.st_ino != info.st_ino) continue;
        // Mended (behaviour 16): temporary files of saves killed half-way go, now that no other copy can be saving.
        removeStaleTemporaries(dir.fd);
        const int held = lock.release();
        return FolderLock(dir.release(), held);
    }
    whyNot = "cannot lock " + lockPath + ": it keeps being replaced";
    return std::nullopt;
}

FolderLock::FolderLock(FolderLock&& other) noexcept
    : folder_(other.folder_), fd_(other.fd_), notice_(std::move(other.notice_)) {
    other.folder_ = -1;
    other.fd_ = -1;
}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        release();
        folder_ = other.folder_;
        fd_ = other.fd_;
        notice_ = std::move(other.notice_);
        other.folder_ = -1;
        other.fd_ = -1;
    }
    return *this;
}

FolderLock::~FolderLock() { release(); }

void FolderLock::release() {
    if (fd_ >= 0) {
        // Mended (behaviour 37): the lock file goes while held, and only while the name still leads to it.
        // A copy that opened it meanwhile finds the name gone once it has the lock, and takes a new one.
        struct stat mine {};
        struct stat named {};
        if (::fstat(fd_, &mine) == 0 && ::fstatat(folder_, lockFile.data(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            mine.st_dev == named.st_dev && mine.st_ino == named.st_ino)
            ::unlinkat(folder_, lockFile.data(), 0);
        // Closing the lock file gives the lock back.
        ::close(fd_);
    }
    if (folder_ >= 0) ::close(folder_);
    fd_ = -1;
    folder_ = -1;
}

}  // namespace kwirl
