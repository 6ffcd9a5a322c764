#pragma once
// Sequential text files in the program's directory, opened by number
// (1 to 255). Every failure raises one of the language's error codes
// through the error trap; a failed operation changes nothing it was given.
//
// A file opened for writing is written to a fresh temporary file in the
// same directory, flushed to disk and renamed over the name when it is
// closed, so the named file always holds either its old content or the
// whole new content.
#include <array>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/errors.hpp"

namespace kwirl {

class FileService {
public:
    explicit FileService(ErrorTrap& errors, std::filesystem::path directory = ".");
    ~FileService();
    FileService(const FileService&) = delete;
    FileService& operator=(const FileService&) = delete;

    const std::filesystem::path& directory() const { return directory_; }

    void openForReading(std::string_view name, int number);
    void openForWriting(std::string_view name, int number);
    // Each read leaves target unchanged when it fails.
    void readLine(int number, std::string& target);
    void readNumber(int number, double& target);
    // Exactly count bytes as they are in the file, line ends and codes 0 and 26 included.
    void readBytes(int number, std::size_t count, std::string& target);
    void writeLine(int number, std::string_view text);
    void writeNumber(int number, long value);
    // Length of an open file in bytes, or -1 when the number is not open.
    long long length(int number);
    // Closing a number that is not open does nothing.
    void close(int number);
    void closeAll();

    // Why the last file opened for writing did not reach its name whole
    // ("" when it did); taken once.
    std::optional<std::string> takeWriteFailure();

    // Test seam: the disk is full after this many more bytes.
    void failWritesAfter(std::size_t bytes) { writeBudget_ = bytes; }

private:
    struct OpenFile;
    OpenFile* find(int number);
    bool checkNumber(int number);
    bool checkName(std::string_view name);
    void fail(OpenFile& file, int code, const std::string& reason);
    void finishWrite(OpenFile& file);

    ErrorTrap& errors_;
    std::filesystem::path directory_;
    std::array<std::unique_ptr<OpenFile>, 256> files_;
    std::optional<std::string> writeFailure_;
    std::optional<std::size_t> writeBudget_;
};

// Maps an operating-system error number to the language's error code.
int errorCodeForErrno(int error, bool reading);

}  // namespace kwirl
