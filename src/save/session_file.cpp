#include "save/session_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <utility>

#include "platform/files.hpp"
#include "platform/whole_file.hpp"
#include "save/progress_format.hpp"

namespace kwirl {

std::string SessionFile::sessionFileOf(std::string_view progressFile) {
    std::string name(progressFile);
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".sav") == 0) name.resize(name.size() - 4);
    return name + ".session";
}

std::string SessionFile::restoreFrom(std::string_view progressFile) {
    const std::string sessionFile = sessionFileOf(progressFile);
    // What is pending goes under the name it was kept for; the names of an end from outside are made now.
    settle();
    path_ = directory_ + "/" + sessionFile;
    outsideTemporary_ = directory_ + "/." + sessionFile + ".signal";
    if (std::FILE* in = std::fopen(path_.c_str(), "rb")) {
        std::array<char, 8192> buffer{};
        const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), in);
        std::fclose(in);
        std::string bytes(buffer.data(), got);
        // A session that is not what a keeper wrote counts as none: the progress file is offered.
        // Mended (behaviour 68): an opened crossword's session is read with its own cell count, not issue 6's.
        if (readProgressBytes(bytes, cells_)) {
            kept_ = std::move(bytes);
            return sessionFile;
        }
        ::unlink(path_.c_str());
        damaged();
    }
    return std::string(progressFile);
}

void SessionFile::takeOver(std::string_view formerProgressFile, std::string_view progressFile) {
    // Mended (behaviour 69): the session kept under the former key's name goes to the new name, once.
    const std::string former = directory_ + "/" + sessionFileOf(formerProgressFile);
    const std::string own = directory_ + "/" + sessionFileOf(progressFile);
    struct stat info {};
    if (::stat(own.c_str(), &info) == 0 || ::stat(former.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return;
    if (std::rename(former.c_str(), own.c_str()) == 0) changed();
}

SessionFile::~SessionFile() {
    try {
        settle();
    } catch (...) {  // NOLINT(bugprone-empty-catch): no memory for the copy; the file keeps the key before
    }
}

void SessionFile::keep(std::string_view progress) {
    if (path_.empty()) return;
    const int shown = published_.load();
    if (shown < 0 ? kept_ == progress : pending_[static_cast<std::size_t>(shown)] == progress) return;
    if (kept_ == progress) {
        // Back to what the file holds: nothing to write.
        published_.store(-1);
        return;
    }
    const int slot = shown == 0 ? 1 : 0;
    pending_[static_cast<std::size_t>(slot)].assign(progress);
    published_.store(slot);
}

void SessionFile::settle() {
    const int slot = published_.load();
    if (slot < 0) return;
    // Still published while it is written: a signal meanwhile writes it whole itself.
    const std::string& progress = pending_[static_cast<std::size_t>(slot)];
    if (write(progress)) changed();
    published_.store(-1);
}

bool SessionFile::write(std::string_view progress) {
    // Mended (behaviour 109): the session goes to a temporary file beside it, flushed and renamed over it once whole.
    const std::size_t slash = path_.rfind('/');
    std::string temporary =
        directory_ + "/" + FileService::temporaryTemplate(std::string_view(path_).substr(slash + 1));
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) return false;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    bool whole = ::fchmod(fd, 0666 & ~mask) == 0 && writeWhole(fd, progress) && flush(fd);
    whole = ::close(fd) == 0 && whole;
    if (!whole || std::rename(temporary.c_str(), path_.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    // The new name reaches the disk with the folder (a folder that cannot be flushed keeps the session all the same).
    const int directory = ::open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory >= 0) {
        flush(directory);
        ::close(directory);
    }
    kept_ = std::string(progress);
    return true;
}

void SessionFile::settleFromOutside() const noexcept {
    const int slot = published_.load();
    if (slot < 0) return;
    const std::string& progress = pending_[static_cast<std::size_t>(slot)];
    const int savedErrno = errno;
    // The same order as a settle: the bytes on the disk before the rename, the folder after it.
    const int fd = ::open(outsideTemporary_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
        bool whole = writeWhole(fd, progress) && ::fsync(fd) == 0;
        whole = ::close(fd) == 0 && whole;
        if (whole && ::rename(outsideTemporary_.c_str(), path_.c_str()) == 0) {
            const int directory = ::open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (directory >= 0) {
                ::fsync(directory);
                ::close(directory);
            }
        } else {
            ::unlink(outsideTemporary_.c_str());
        }
    }
    errno = savedErrno;
}

bool SessionFile::flush(int fd) { return ::fsync(fd) == 0; }

void SessionFile::end() {
    published_.store(-1);
    // The page's memory folder can keep a file that a rename replaced and show
    // it again once the newer one is removed: remove until the name is free.
    for (int tries = 0; !path_.empty() && tries < 8 && ::unlink(path_.c_str()) == 0; ++tries) {}
    kept_.reset();
}

}  // namespace kwirl
