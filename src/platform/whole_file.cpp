#include "platform/whole_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace kwirl {

WholeFile readWholeFile(const std::filesystem::path& path, std::size_t largest) {
    WholeFile out;
    if (path.empty()) return out;
    // Mended (behaviour 73): opened without waiting, and read only once it is known to be a regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        out.error = errno;
        out.kind = out.error == ENOENT || out.error == ENOTDIR ? WholeFile::Kind::missing
                   : out.error == ENXIO                        ? WholeFile::Kind::notAFile
                                                               : WholeFile::Kind::unreadable;
        return out;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        out.error = errno;
        out.kind = WholeFile::Kind::unreadable;
    } else if (S_ISDIR(info.st_mode)) {
        out.kind = WholeFile::Kind::folder;
    } else if (!S_ISREG(info.st_mode)) {
        out.kind = WholeFile::Kind::notAFile;
    } else if (static_cast<unsigned long long>(info.st_size) > largest) {
        out.kind = WholeFile::Kind::tooLarge;
    } else {
        out.kind = WholeFile::Kind::read;
        // One byte more than the largest, so that a file that grew since its status is seen as too large.
        // The buffer starts at the file's size and a byte, and grows only
        // for a file that grows while it is read: zeroing the largest size
        // a file may have costs more than reading a small one.
        const std::size_t limit = largest + 1;
        std::string bytes(std::min<std::size_t>(limit, static_cast<std::size_t>(info.st_size) + 1), '\0');
        std::size_t got = 0;
        while (got < limit) {
            if (got == bytes.size()) bytes.resize(std::min(limit, 2 * bytes.size()));
            const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                out.error = errno;
                out.kind = WholeFile::Kind::unreadable;
                break;
            }
            if (n == 0) break;
            got += static_cast<std::size_t>(n);
        }
        if (out.kind == WholeFile::Kind::read && got > largest) out.kind = WholeFile::Kind::tooLarge;
        if (out.kind == WholeFile::Kind::read) {
            bytes.resize(got);
            out.bytes = std::move(bytes);
        }
    }
    ::close(fd);
    return out;
}

bool writeWhole(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace kwirl
