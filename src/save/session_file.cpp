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
    path_ = directory_ + "/" + sessionFile;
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

void SessionFile::keep(std::string_view progress) {
    if (kept_ == progress || path_.empty()) return;
    // Mended (behaviour 109): the session goes to a temporary file beside it, flushed and renamed over it once whole.
    const std::size_t slash = path_.rfind('/');
    const std::string folder = path_.substr(0, slash);
    std::string temporary = folder + "/" + FileService::temporaryTemplate(std::string_view(path_).substr(slash + 1));
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) return;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    bool whole = ::fchmod(fd, 0666 & ~mask) == 0 && writeWhole(fd, progress) && flush(fd);
    whole = ::close(fd) == 0 && whole;
    if (!whole || std::rename(temporary.c_str(), path_.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return;
    }
    // The new name reaches the disk with the folder (a folder that cannot be flushed keeps the session all the same).
    const int directory = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory >= 0) {
        flush(directory);
        ::close(directory);
    }
    kept_ = std::string(progress);
    changed();
}

bool SessionFile::flush(int fd) { return ::fsync(fd) == 0; }

void SessionFile::end() {
    // The page's memory folder can keep a file that a rename replaced and show
    // it again once the newer one is removed: remove until the name is free.
    for (int tries = 0; !path_.empty() && tries < 8 && ::unlink(path_.c_str()) == 0; ++tries) {}
    kept_.reset();
}

}  // namespace kwirl
