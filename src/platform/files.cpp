#include "platform/files.hpp"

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
    bool atEnd = false;       // a code 26 or the end was reached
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

namespace {

// The decimal number at the start of text: a sign, digits with an optional
// point, and an exponent after "E" or "D". Text that starts with no number
// reads as 0, as the language's number input does; hexadecimal, "inf" and
// "nan" are no decimal numbers.
double decimalValue(const std::string& text) {
    std::size_t i = 0;
    auto digits = [&] {
        const std::size_t from = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        return i - from;
    };
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t mantissa = digits();
    if (i < text.size() && text[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0) return 0.0;
    std::string number = text.substr(0, i);
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
        const std::size_t mark = i++;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        if (digits() > 0) {
            number += 'e';
            number.append(text, mark + 1, i - mark - 1);
        }
    }
    return std::strtod(number.c_str(), nullptr);
}

}  // namespace

FileService::FileService(ErrorTrap& errors, std::filesystem::path directory)
    : errors_(errors), directory_(std::move(directory)) {}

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

bool FileService::checkNumber(int number) {
    if (number >= 1 && number <= 255) return true;
    errors_.raise(errorCode::badFileNameOrNumber);
    return false;
}

bool FileService::checkName(std::string_view name) {
    if (name.empty()) {
        errors_.raise(errorCode::badFileNameOrNumber);
        return false;
    }
    for (char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 32 || std::strchr("*?<>|\"", c) != nullptr) {
            errors_.raise(errorCode::badFileName);
            return false;
        }
    }
    return true;
}

void FileService::openForReading(std::string_view name, int number) {
    if (!checkNumber(number) || !checkName(name)) return;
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
        // A directory, a pipe or a device is no text file.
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
    if (!checkNumber(number) || !checkName(name)) return;
    if (find(number) != nullptr) {
        errors_.raise(errorCode::badFileNameOrNumber);
        return;
    }
    const std::filesystem::path path = directory_ / std::string(name);
    writeFailure_.reset();
    auto refuse = [&](int error) {
        writeFailure_ = path.string() + ": " + std::strerror(error);
        errors_.raise(errorCodeForErrno(error, false));
    };
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) {
            refuse(EISDIR);
            return;
        }
        // The new content is renamed over the name, which the directory alone
        // would allow: a read-only file is refused here, as opening it would be.
        const bool readOnly = (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path.c_str(), W_OK) != 0;
        if (S_ISREG(info.st_mode) && readOnly) {
            refuse(EACCES);
            return;
        }
    }
    std::filesystem::path temporary = path;
    std::string temporaryName = ".";
    temporaryName += path.filename().string();
    temporaryName += ".XXXXXX";
    temporary.replace_filename(temporaryName);
    std::string pattern = temporary.string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        refuse(errno);
        return;
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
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
        file.failure = file.target.string() + ": " + reason;
    }
    errors_.raise(code);
}

void FileService::readLine(int number, std::string& target) {
    OpenFile* file = find(number);
    if (file == nullptr || file->writing) {
        errors_.raise(errorCode::badFileNameOrNumber);
        return;
    }
    int c = file->atEnd ? EOF : std::fgetc(file->in);
    if (c == EOF || c == 26) {
        file->atEnd = true;
        errors_.raise(errorCode::inputPastEndOfFile);
        return;
    }
    std::string line;
    while (c != EOF) {
        if (c == '\r') {
            const int next = std::fgetc(file->in);
            if (next != '\n' && next != EOF) std::ungetc(next, file->in);
            break;
        }
        if (c == 26) {
            file->atEnd = true;
            break;
        }
        if (c != 0) line.push_back(static_cast<char>(c));
        c = std::fgetc(file->in);
    }
    target = std::move(line);
}

void FileService::readNumber(int number, double& target) {
    OpenFile* file = find(number);
    if (file == nullptr || file->writing) {
        errors_.raise(errorCode::badFileNameOrNumber);
        return;
    }
    int c = file->atEnd ? EOF : std::fgetc(file->in);
    while (c == ' ' || c == '\r' || c == '\n') c = std::fgetc(file->in);
    if (c == EOF || c == 26) {
        file->atEnd = true;
        errors_.raise(errorCode::inputPastEndOfFile);
        return;
    }
    std::string text;
    while (c != EOF && c != ' ' && c != ',' && c != '\r' && c != '\n' && c != 26) {
        if (c != 0) text.push_back(static_cast<char>(c));
        c = std::fgetc(file->in);
    }
    if (c == '\r') {
        const int next = std::fgetc(file->in);
        if (next != '\n' && next != EOF) std::ungetc(next, file->in);
    } else if (c == 26) {
        file->atEnd = true;
    }
    target = decimalValue(text);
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
    if (::fstat(::fileno(file->in), &info) != 0) return -1;
    return static_cast<long long>(info.st_size);
}

void FileService::finishWrite(OpenFile& file) {
    const char* data = file.buffer.data();
    std::size_t left = file.buffer.size();
    while (left > 0 && !file.failed) {
        std::size_t chunk = left;
        if (writeBudget_) {
            if (*writeBudget_ == 0) {
                fail(file, errorCode::pathFileAccessError, std::strerror(ENOSPC));
                break;
            }
            chunk = std::min(chunk, *writeBudget_);
        }
        const ssize_t written = ::write(file.fd, data, chunk);
        if (written < 0) {
            if (errno == EINTR) continue;
            fail(file, errorCodeForErrno(errno, false), std::strerror(errno));
            break;
        }
        if (writeBudget_) *writeBudget_ -= static_cast<std::size_t>(written);
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    if (!file.failed && ::fsync(file.fd) != 0) fail(file, errorCodeForErrno(errno, false), std::strerror(errno));
    if (::close(file.fd) != 0 && !file.failed) fail(file, errorCodeForErrno(errno, false), std::strerror(errno));
    file.fd = -1;
    if (!file.failed && std::rename(file.temporary.c_str(), file.target.c_str()) != 0)
        fail(file, errorCodeForErrno(errno, false), std::strerror(errno));
    if (file.failed) {
        ::unlink(file.temporary.c_str());
        writeFailure_ = file.failure;
        return;
    }
    // The new name reaches the disk with the directory; the content is already there.
    const int directory = ::open(file.target.parent_path().empty() ? "." : file.target.parent_path().c_str(),
                                 O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory >= 0) {
        ::fsync(directory);
        ::close(directory);
    }
    writeFailure_ = std::string();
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
    std::optional<std::string> failure;
    if (writeFailure_ && !writeFailure_->empty()) failure = writeFailure_;
    writeFailure_.reset();
    return failure;
}

}  // namespace kwirl
