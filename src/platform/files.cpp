#include "platform/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>

#include "platform/quoted_text.hpp"

namespace kwirl {

struct FileService::OpenFile {
    bool writing = false;
    int fd = -1;         // reading: the file; writing: the temporary file
    bool atEnd = false;  // reading: the end was reached
    long long size = 0;  // reading: the length the file had when it was opened
    long long read = 0;  // reading: the bytes read so far
    std::string name;    // in the folder
    std::string temporary;
    std::string buffer;
    bool failed = false;
    std::string failure;
};

namespace {

// The folder part of a name in the folder ("" for a name without one) and the name of the file in it.
std::string folderPart(std::string_view name) {
    const auto slash = name.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(name.substr(0, slash + 1));
}

int accessInFolder(int folder, const char* name, int mode) { return ::faccessat(folder, name, mode, 0); }

// Creates a new file of the pattern (ending in six X) in the folder, as mkstemp does in the current directory.
int makeTemporaryAt(int folder, std::string& pattern) {
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof letters - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
        for (std::size_t i = pattern.size() - 6; i < pattern.size(); ++i) pattern[i] = letters[pick(random)];
        const int fd = ::openat(folder, pattern.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

}  // namespace

int errorCodeForErrno(int error, bool reading) {
    switch (error) {
    case ENOENT: return reading ? errorCode::fileNotFound : errorCode::pathNotFound;
    case ENOTDIR: return errorCode::pathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY: return errorCode::permissionDenied;
    case ENAMETOOLONG:
    case EILSEQ: return errorCode::badFileName;
    default: return errorCode::pathFileAccessError;
    }
}

FileService::FileService(ErrorTrap& errors, std::filesystem::path directory, int folder)
    : errors_(errors), directory_(std::move(directory)), access_(&accessInFolder) {
    if (folder >= 0) {
        folder_ = ::dup(folder);
        if (folder_ < 0)
            folderError_ = errno;
        else
            ::fcntl(folder_, F_SETFD, FD_CLOEXEC);
    }
}

FileService::~FileService() {
    for (auto& file : files_) {
        if (!file || file->fd < 0) continue;
        ::close(file->fd);
        if (file->writing) ::unlinkat(folder_, file->temporary.c_str(), 0);
    }
    if (folder_ >= 0) ::close(folder_);
}

int FileService::folder() {
    // Opened once: every file of the run is in this one folder, whatever its path names later.
    if (folder_ < 0 && folderError_ == 0) {
        folder_ = ::open(directory_.empty() ? "." : directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder_ < 0) folderError_ = errno;
    }
    if (folder_ < 0) errno = folderError_;
    return folder_;
}

std::string FileService::shownName(std::string_view name) const {
    return quotedForMessage((directory_ / std::string(name)).string(), 0);
}

FileService::OpenFile* FileService::find(int number) {
    if (number < 1 || number > 255) return nullptr;
    return files_[static_cast<std::size_t>(number)].get();
}

bool FileService::checkNumber(int number, bool writing) {
    if (number >= 1 && number <= 255) return true;
    if (writing)
        noteWriteFailure("file number " + std::to_string(number) + ": " +
                         std::string(errorMessage(errorCode::badFileNameOrNumber)));
    errors_.raise(errorCode::badFileNameOrNumber);
    return false;
}

bool FileService::checkName(std::string_view name, bool writing) {
    int code = name.empty() ? errorCode::badFileNameOrNumber : 0;
    for (char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 32 || std::strchr("*?<>|\"", c) != nullptr) code = errorCode::badFileName;
    }
    if (code == 0) return true;
    if (writing) noteWriteFailure(quotedForMessage(name, 0) + ": " + std::string(errorMessage(code)));
    errors_.raise(code);
    return false;
}

void FileService::noteWriteFailure(const std::string& failure) {
    // Mended (behaviour 13): every refusal of a save is kept for its report; the first one tells why.
    if (!writeFailure_) writeFailure_ = failure;
}

void FileService::noteReadFailure(std::string_view name, int error) {
    // Mended (behaviour 35): a file that is there but cannot be read is told as such, not taken for no file.
    if (!readFailure_) readFailure_ = shownName(name) + ": " + std::strerror(error);
}

std::string FileService::temporaryTemplate(std::string_view name) { return "." + std::string(name) + ".XXXXXX"; }

bool FileService::isTemporaryName(std::string_view name, std::string_view candidate) {
    // The six letters or digits that stand in place of the six X.
    const std::size_t prefix = name.size() + 2;
    if (candidate.size() != prefix + 6 || candidate[0] != '.' || candidate.substr(1, name.size()) != name ||
        candidate[prefix - 1] != '.')
        return false;
    return std::all_of(candidate.begin() + static_cast<std::ptrdiff_t>(prefix), candidate.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

std::string FileService::unusedName(std::string_view name) {
    const int dir = folder();
    if (dir < 0) return {};
    for (int n = 1; n <= 999; ++n) {
        std::string candidate = std::string(name) + "." + std::to_string(n);
        struct stat info {};
        if (::fstatat(dir, candidate.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT) return candidate;
    }
    return {};
}

bool FileService::takeOver(std::string_view from, std::string_view to) {
    const std::string oldName(from);
    const std::string newName(to);
    const int dir = folder();
    struct stat info {};
    if (dir < 0 || oldName.empty() || newName.empty() ||
        ::fstatat(dir, oldName.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode))
        return false;
#ifdef __GLIBC__
    if (::renameat2(dir, oldName.c_str(), dir, newName.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return false;
#endif
    // A file system without the rename that never replaces: a second link, then the old one gone.
    if (::linkat(dir, oldName.c_str(), dir, newName.c_str(), 0) == 0) {
        ::unlinkat(dir, oldName.c_str(), 0);
        return true;
    }
    if (errno == EEXIST || errno == ENOENT) return false;
    // Nor links (the page's memory folder says EMLINK): the game's own folder, which no other copy writes while
    // it plays.
    struct stat taken {};
    if (::fstatat(dir, newName.c_str(), &taken, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT) return false;
    return ::renameat(dir, oldName.c_str(), dir, newName.c_str()) == 0;
}

void FileService::openForReading(std::string_view name, int number) {
    if (!checkNumber(number, false) || !checkName(name, false)) return;
    if (find(number) != nullptr) {
        errors_.raise(errorCode::badFileNameOrNumber);
        return;
    }
    const std::string fileName(name);
    const int dir = folder();
    if (dir < 0) {
        errors_.raise(errno == ENOENT ? errorCode::pathNotFound : errorCodeForErrno(errno, true));
        return;
    }
    // Mended (behaviour 36): only a regular file of the folder is read; a link, pipe or device is never opened.
    struct stat info {};
    if (::fstatat(dir, fileName.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        const int error = errno;
        if (error == ENOENT) {
            // A missing file is "File not found", a missing directory on its way "Path not found".
            struct stat parent {};
            const std::string part = folderPart(fileName);
            const bool inMissingDirectory =
                !part.empty() && (::fstatat(dir, part.c_str(), &parent, 0) != 0 || !S_ISDIR(parent.st_mode));
            errors_.raise(inMissingDirectory ? errorCode::pathNotFound : errorCode::fileNotFound);
            return;
        }
        if (error != ENOTDIR) noteReadFailure(name, error);
        errors_.raise(errorCodeForErrno(error, true));
        return;
    }
    if (!S_ISREG(info.st_mode)) {
        // Mended (behaviour 18): a pipe or a device (or a directory, or a link) is no text file.
        errors_.raise(errorCode::pathFileAccessError);
        return;
    }
    const int fd = ::openat(dir, fileName.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        // A name that became a link since it was looked at is no file of the folder's.
        if (error != ELOOP && error != ENOENT) noteReadFailure(name, error);
        errors_.raise(error == ENOENT ? errorCode::fileNotFound : errorCodeForErrno(error, true));
        return;
    }
    struct stat opened {};
    int error = 0;
    if (::fstat(fd, &opened) != 0)
        error = errno;
    else if (!S_ISREG(opened.st_mode))
        error = -1;
    if (error == 0) {
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) error = errno;
    }
    if (error != 0) {
        ::close(fd);
        if (error > 0) noteReadFailure(name, error);
        errors_.raise(errorCode::pathFileAccessError);
        return;
    }
    auto file = std::make_unique<OpenFile>();
    file->fd = fd;
    file->name = fileName;
    file->size = static_cast<long long>(opened.st_size);
    files_[static_cast<std::size_t>(number)] = std::move(file);
}

void FileService::openForWriting(std::string_view name, int number) {
    if (!checkNumber(number, true) || !checkName(name, true)) return;
    const std::string fileName(name);
    auto refuse = [&](const std::string& reason, int code) {
        noteWriteFailure(shownName(name) + ": " + reason);
        errors_.raise(code);
    };
    if (find(number) != nullptr) {
        // Mended (behaviour 13): this refusal, like every other, reaches the report of a failed save.
        refuse("file number " + std::to_string(number) + " is already open", errorCode::badFileNameOrNumber);
        return;
    }
    const int dir = folder();
    if (dir < 0) {
        const int error = errno;
        refuse(std::strerror(error), errorCodeForErrno(error, false));
        return;
    }
    struct stat info {};
    bool replacing = false;
    if (::fstatat(dir, fileName.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
        replacing = true;
    } else if (errno != ENOENT) {
        // What is there cannot be looked at: it is not replaced unseen.
        const int error = errno;
        refuse(std::strerror(error), errorCodeForErrno(error, false));
        return;
    }
    if (replacing) {
        if (S_ISDIR(info.st_mode)) {
            refuse(std::strerror(EISDIR), errorCodeForErrno(EISDIR, false));
            return;
        }
        // Mended (behaviour 18): a read-only file is refused, as opening it would be, though a rename could replace it.
        if (S_ISREG(info.st_mode)) {
            // Mended (behaviour 13): the reason is the system's own (a read-only file system says so).
            int error = 0;
            if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
                error = EACCES;
            else if (access_(dir, fileName.c_str(), W_OK) != 0)
                error = errno;
            if (error != 0) {
                refuse(std::strerror(error), errorCodeForErrno(error, false));
                return;
            }
        }
    }
    // Mended (behaviour 11): the save goes to a temporary file beside the old one, renamed over it once whole.
    const std::string part = folderPart(fileName);
    std::string pattern = part + temporaryTemplate(std::string_view(fileName).substr(part.size()));
    const int fd = makeTemporaryAt(dir, pattern);
    if (fd < 0) {
        const int error = errno;
        refuse(std::strerror(error), errorCodeForErrno(error, false));
        return;
    }
    mode_t mode = 0;
    if (replacing && S_ISREG(info.st_mode)) {
        // Mended (behaviour 14): the new file keeps the old one's mode, and its owner and group where allowed:
        // the superuser saving in another user's folder, so that user's next save is not refused.
        struct stat mine {};
        if (::fstat(fd, &mine) == 0 && (mine.st_uid != info.st_uid || mine.st_gid != info.st_gid) &&
            ::fchown(fd, info.st_uid, info.st_gid) != 0) {
            // Not allowed (an ordinary user cannot give a file away): the new file stays the saver's.
        }
        mode = info.st_mode & 0777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::fchmod(fd, mode) != 0) {
        // Mended (behaviour 36): a file that cannot take its mode is not saved under the name, and the save says why.
        const int error = errno;
        ::close(fd);
        ::unlinkat(dir, pattern.c_str(), 0);
        refuse("cannot give the new file its mode: " + std::string(std::strerror(error)),
               errorCodeForErrno(error, false));
        return;
    }
    auto file = std::make_unique<OpenFile>();
    file->writing = true;
    file->fd = fd;
    file->name = fileName;
    file->temporary = pattern;
    files_[static_cast<std::size_t>(number)] = std::move(file);
}

void FileService::fail(OpenFile& file, int code, const std::string& reason) {
    if (!file.failed) {
        file.failed = true;
        file.failure = shownName(file.name) + ": " + reason;
    }
    errors_.raise(code);
}

void FileService::readBytes(int number, std::size_t count, std::string& target) {
    OpenFile* file = find(number);
    if (file == nullptr || file->writing) {
        errors_.raise(errorCode::badFileNameOrNumber);
        return;
    }
    std::string bytes(count, '\0');
    std::size_t got = 0;
    while (got < count && !file->atEnd) {
        const ssize_t n = ::read(file->fd, bytes.data() + got, count - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            noteReadFailure(file->name, error);
            errors_.raise(errorCodeForErrno(error, true));
            return;
        }
        if (n == 0) file->atEnd = true;
        got += static_cast<std::size_t>(n);
        file->read += n;
    }
    if (file->atEnd && file->read < file->size) {
        // Mended (behaviour 71): a file that ends before the length it had when opened was not read whole: a read
        // fault, never a short (damaged) file.
        if (!readFailure_)
            readFailure_ = shownName(file->name) + ": only " + std::to_string(file->read) + " of its " +
                           std::to_string(file->size) + " bytes could be read";
        errors_.raise(errorCode::pathFileAccessError);
        return;
    }
    if (got < count) {
        errors_.raise(errorCode::inputPastEndOfFile);
        return;
    }
    target = std::move(bytes);
}

void FileService::writeLine(int number, std::string_view text) {
    OpenFile* file = find(number);
    if (file == nullptr || !file->writing) {
        noteWriteFailure("file number " + std::to_string(number) + " is not open for writing");
        errors_.raise(errorCode::badFileNameOrNumber);
        return;
    }
    file->buffer.append(text);
    file->buffer.append("\r\n");
}

void FileService::writeNumber(int number, long value) {
    const std::string digits = std::to_string(value < 0 ? -value : value);
    writeLine(number, (value < 0 ? "-" : " ") + digits + " ");
}

long long FileService::length(int number) {
    OpenFile* file = find(number);
    if (file == nullptr) return -1;
    if (file->writing) return static_cast<long long>(file->buffer.size());
    struct stat info {};
    int error = statusError_;
    if (error == 0 && ::fstat(file->fd, &info) != 0) error = errno;
    if (error != 0) {
        noteReadFailure(file->name, error);
        return -1;
    }
    return static_cast<long long>(info.st_size);
}

void FileService::finishWrite(OpenFile& file) {
    const char* data = file.buffer.data();
    std::size_t left = file.buffer.size();
    while (left > 0 && !file.failed) {
        const std::size_t chunk = writeBudget_ ? std::min(left, *writeBudget_) : left;
        const ssize_t written = ::write(file.fd, data, chunk);
        if (written < 0) {
            if (errno == EINTR) continue;
            fail(file, errorCodeForErrno(errno, false), std::strerror(errno));
            break;
        }
        if (written == 0) {
            // Mended (behaviour 13): a device that takes no more bytes is full, not a reason to try for ever.
            fail(file, errorCodeForErrno(ENOSPC, false), std::strerror(ENOSPC));
            break;
        }
        if (writeBudget_) *writeBudget_ -= static_cast<std::size_t>(written);
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    // Mended (behaviour 11): flushed to disk, then renamed over the old file: the name holds the old or the new.
    if (!file.failed && ::fsync(file.fd) != 0) fail(file, errorCodeForErrno(errno, false), std::strerror(errno));
    if (::close(file.fd) != 0 && !file.failed) fail(file, errorCodeForErrno(errno, false), std::strerror(errno));
    file.fd = -1;
    if (!file.failed && ::renameat(folder_, file.temporary.c_str(), folder_, file.name.c_str()) != 0)
        fail(file, errorCodeForErrno(errno, false), std::strerror(errno));
    if (file.failed) {
        ::unlinkat(folder_, file.temporary.c_str(), 0);
        noteWriteFailure(file.failure);
        return;
    }
    // The new name reaches the disk with the folder; the content is already there.
    const std::string part = folderPart(file.name);
    const int directory = part.empty() ? folder_ : ::openat(folder_, part.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int synced = directory < 0 ? -1 : 0;
    int syncError = directory < 0 ? errno : 0;
    if (directory >= 0 && ::fsync(directory) != 0) {
        synced = -1;
        syncError = errno;
    }
    if (directory >= 0 && directory != folder_) ::close(directory);
    // Mended (behaviour 36): a folder that cannot be flushed may lose the new name in a crash: the save says so.
    if (synced != 0 && syncError != EINVAL && syncError != EROFS)
        fail(file, errorCodeForErrno(syncError, false),
             "written, but its folder could not be flushed to disk: " + std::string(std::strerror(syncError)));
    if (file.failed) noteWriteFailure(file.failure);
}

void FileService::close(int number) {
    OpenFile* file = find(number);
    if (file == nullptr) return;
    std::unique_ptr<OpenFile> owned = std::move(files_[static_cast<std::size_t>(number)]);
    if (owned->writing) {
        finishWrite(*owned);
    } else {
        ::close(owned->fd);
    }
}

void FileService::closeAll() {
    for (int number = 1; number <= 255; ++number) close(number);
}

std::optional<std::string> FileService::takeWriteFailure() {
    std::optional<std::string> failure = std::move(writeFailure_);
    writeFailure_.reset();
    return failure;
}

std::optional<std::string> FileService::takeReadFailure() {
    std::optional<std::string> failure = std::move(readFailure_);
    readFailure_.reset();
    return failure;
}

std::optional<std::string> FileService::whyNoSave(std::string_view name) {
    const int fd = folder();
    if (fd < 0) return shownName(name) + ": " + std::strerror(errno);
    // A save makes a temporary file in the folder and renames it over the name.
    if (::faccessat(fd, ".", W_OK | X_OK, AT_EACCESS) != 0) return shownName(name) + ": " + std::strerror(errno);
    return std::nullopt;
}

}  // namespace kwirl
