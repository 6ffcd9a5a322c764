#include "save/session_file.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <utility>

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
    std::FILE* out = std::fopen(path_.c_str(), "wb");
    if (out == nullptr) return;
    const bool whole = std::fwrite(progress.data(), 1, progress.size(), out) == progress.size();
    if (std::fclose(out) != 0 || !whole) {
        ::unlink(path_.c_str());
        return;
    }
    kept_ = std::string(progress);
    changed();
}

void SessionFile::end() {
    if (!path_.empty()) ::unlink(path_.c_str());
    kept_.reset();
}

}  // namespace kwirl
