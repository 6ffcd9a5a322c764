#include "web/web_session.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "save/progress_format.hpp"
#include "web/page_calls.hpp"

namespace kwirl::web {

std::string WebSessionKeeper::sessionFileOf(std::string_view progressFile) {
    std::string name(progressFile);
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".sav") == 0) name.resize(name.size() - 4);
    return name + ".session";
}

std::string WebSessionKeeper::restoreFrom(std::string_view progressFile) {
    const std::string sessionFile = sessionFileOf(progressFile);
    path_ = directory_ + "/" + sessionFile;
    std::string bytes;
    if (std::FILE* in = std::fopen(path_.c_str(), "rb")) {
        // One byte more than the longest session of this crossword, so that a longer file is seen as such.
        bytes.resize(longestProgressFileOf(cells_) + 1);
        const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), in);
        std::fclose(in);
        bytes.resize(got);
        // A session that is not what the page wrote counts as none: the progress file is offered.
        // Mended (behaviour 68): an opened crossword's session is read with its own cell count, not issue 6's.
        if (readProgressBytes(bytes, cells_)) {
            kept_ = bytes;
            return sessionFile;
        }
        ::unlink(path_.c_str());
        pageStorageDamaged();
    }
    return std::string(progressFile);
}

void WebSessionKeeper::takeOver(std::string_view formerProgressFile, std::string_view progressFile) {
    // Mended (behaviour 69): the session kept under the former key's name goes to the new name, once.
    const std::string former = directory_ + "/" + sessionFileOf(formerProgressFile);
    const std::string own = directory_ + "/" + sessionFileOf(progressFile);
    struct stat info {};
    if (::stat(own.c_str(), &info) == 0 || ::stat(former.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return;
    if (std::rename(former.c_str(), own.c_str()) == 0) pageStoreSoon();
}

void WebSessionKeeper::keep(std::string_view progress) {
    if (kept_ == progress) return;
    std::FILE* out = std::fopen(path_.c_str(), "wb");
    if (out == nullptr) return;
    const bool whole = std::fwrite(progress.data(), 1, progress.size(), out) == progress.size();
    if (std::fclose(out) != 0 || !whole) {
        ::unlink(path_.c_str());
        return;
    }
    kept_ = std::string(progress);
    pageStoreSoon();
}

void WebSessionKeeper::end() {
    ::unlink(path_.c_str());
    kept_.reset();
}

}  // namespace kwirl::web
