#include "platform/files.hpp"

#include "platform/quoted_text.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace kwirl {

struct FileService::OpenFile {
    bool writing = false;
    std::FILE* in = nullptr;  // reading
    bool atEnd = false;       // the end was reached
    int fd = -1;              // writing: the temporary file
    std::filesystem::path target;
    std::filesystem::path temporary;
    std::string buffer;
    bool failed = false;
    std::string failure;
};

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

FileService::FileService(ErrorTrap& errors, std::filesystem::path directory)
    : errors_(errors), directory_(std::move(directory)), access_(&::access) {}

FileService::~FileService() {
    for (auto& file : files_) {
        if (!file) continue;
        if (file->in != nullptr) std::fclose(file->in);
        if (file->fd >= 0) {
            ::close(file->fd);
            ::unlink(file->temporary.c_str());
        }
    }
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

std::string FileService::temporaryTemplate(std::string_view name) { return "." + std::string(name) + ".XXXXXX"; }

bool FileService::isTemporaryName(std::string_view name, std::string_view candidate) {
    // mkstemp puts six letters or digits in place of the six X.
    const std::size_t prefix = name.size() + 2;
    if (candidate.size() != prefix + 6 || candidate[0] != '.' || candidate.substr(1, name.size()) != name ||
        candidate[prefix - 1] != '.')
        return false;
    return std::all_of(candidate.begin() + static_cast<std::ptrdiff_t>(prefix), candidate.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

void FileService::openForReading(std::string_view name, int number) {
    if (!checkNumber(number, false) || !checkName(name, false)) return;
    if (find(number) != nullptr) {
        errors_.raise(errorCode::badFileNameOrNumber);
        return;
    }
    const std::filesystem::path path = directory_ / std::string(name);
    // Opened without waiting, so that a pipe of that name cannot hold the program up.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        // A missing file is "File not found", a missing directory on its way "Path not found".
        std::error_code ignored;
        const bool inMissingDirectory = error == ENOENT && !std::filesystem::is_directory(path.parent_path(), ignored);
        errors_.raise(inMissingDirectory ? errorCode::pathNotFound : errorCodeForErrno(error, true));
        return;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        // Mended (behaviour 18): a pipe or a device (or a directory) is no text file.
        ::close(fd);
        errors_.raise(errorCode::pathFileAccessError);
        return;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* in = ::fdopen(fd, "rb");
    if (in == nullptr) {
        const int error = errno;
        ::close(fd);
        errors_.raise(errorCodeForErrno(error, true));
        return;
    }
    auto file = std::make_unique<OpenFile>();
    file->in = in;
    file->target = path;
    files_[static_cast<std::size_t>(number)] = std::move(file);
}

void FileService::openForWriting(std::string_view name, int number) {
    if (!checkNumber(number, true) || !checkName(name, true)) return;
    const std::filesystem::path path = directory_ / std::string(name);
    auto refuse = [&](const std::string& reason, int code) {
        noteWriteFailure(quotedForMessage(path.string(), 0) + ": " + reason);
        errors_.raise(code);
    };
    if (find(number) != nullptr) {
        // Mended (behaviour 13): this refusal, like every other, reaches the report of a failed save.
        refuse("file number " + std::to_string(number) + " is already open", errorCode::badFileNameOrNumber);
        return;
    }
    struct stat info {};
    const bool replacing = ::lstat(path.c_str(), &info) == 0;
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
            else if (access_(path.c_str(), W_OK) != 0)
                error = errno;
            if (error != 0) {
                refuse(std::strerror(error), errorCodeForErrno(error, false));
                return;
            }
        }
    }
    // Mended (behaviour 11): the save goes to a temporary file beside the old one, renamed over it once whole.
    std::string pattern = path.string();
    pattern.replace(pattern.size() - path.filename().string().size(), std::string::npos,
                    temporaryTemplate(path.filename().string()));
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        const int error = errno;
        refuse(std::strerror(error), errorCodeForErrno(error, false));
        return;
    }
    if (replacing && S_ISREG(info.st_mode)) {
        // Mended (behaviour 14): the new file keeps the old one's mode, and its owner and group where allowed:
        // the superuser saving in another user's folder, so that user's next save is not refused.
        struct stat mine {};
        if (::fstat(fd, &mine) == 0 && (mine.st_uid != info.st_uid || mine.st_gid != info.st_gid) &&
            ::fchown(fd, info.st_uid, info.st_gid) != 0) {
            // Not allowed (an ordinary user cannot give a file away): the new file stays the saver's.
        }
        ::fchmod(fd, info.st_mode & 0777);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
    auto file = std::make_unique<OpenFile>();
    file->writing = true;
    file->fd = fd;
    file->target = path;
    file->temporary = pattern;
    files_[static_cast<std::size_t>(number)] = std::move(file);
}

void FileService::fail(OpenFile& file, int code, const std::string& reason) {
    if (!file.failed) {
        file.failed = true;
        file.failure = quotedForMessage(file.target.string(), 0) + ": " + reason;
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
    const std::size_t got = file->atEnd ? 0 : std::fread(bytes.data(), 1, count, file->in);
    if (got < count) {
        file->atEnd = true;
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
    if (statusError_ != 0 || ::fstat(::fileno(file->in), &info) != 0) return -1;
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
    if (!file.failed && std::rename(file.temporary.c_str(), file.target.c_str()) != 0)
        fail(file, errorCodeForErrno(errno, false), std::strerror(errno));
    if (file.failed) {
        ::unlink(file.temporary.c_str());
        noteWriteFailure(file.failure);
        return;
    }
    // The new name reaches the disk with the directory; the content is already there.
    const int directory = ::open(file.target.parent_path().empty() ? "." : file.target.parent_path().c_str(),
                                 O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory >= 0) {
        ::fsync(directory);
        ::close(directory);
    }
}

void FileService::close(int number) {
    OpenFile* file = find(number);
    if (file == nullptr) return;
    std::unique_ptr<OpenFile> owned = std::move(files_[static_cast<std::size_t>(number)]);
    if (owned->writing) {
        finishWrite(*owned);
    } else {
        std::fclose(owned->in);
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

}  // namespace kwirl
