#pragma once
// Sequential text files in the program's directory, opened by number
// (1 to 255). Every failure raises one of the language's error codes
// through the error trap; a failed operation changes nothing it was given.
//
// Every file is reached through one descriptor of the directory, opened
// once (or handed over by the folder's lock), so that the files of a run
// stay in one folder even when a link on the way to it changes. A file is
// read only when the name is a regular file itself (never through a link,
// never a pipe or a device).
//
// A file opened for writing is written to a fresh temporary file in the
// same directory, flushed to disk and renamed over the name when it is
// closed, so the named file always holds either its old content or the
// whole new content. The new file keeps the mode of the file it replaces
// (and, for the superuser, its owner and group).
#include <array>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/errors.hpp"

namespace kwirl {

class FileService {
public:
    // `folder`: a descriptor of `directory` to use (the service keeps a
    // duplicate), or -1 to open `directory` at the first file operation.
    explicit FileService(ErrorTrap& errors, std::filesystem::path directory = ".", int folder = -1);
    ~FileService();
    FileService(const FileService&) = delete;
    FileService& operator=(const FileService&) = delete;

    const std::filesystem::path& directory() const { return directory_; }

    void openForReading(std::string_view name, int number);
    void openForWriting(std::string_view name, int number);
    // Exactly count bytes as they are in the file, line ends and codes 0 and
    // 26 included; target stays unchanged when the read fails.
    void readBytes(int number, std::size_t count, std::string& target);
    void writeLine(int number, std::string_view text);
    void writeNumber(int number, long value);
    // Length of an open file in bytes, or -1 when the number is not open.
    long long length(int number);
    // Closing a number that is not open does nothing.
    void close(int number);
    void closeAll();

    // Why the writing since the last call did not reach the disk whole, when
    // it did not: the first refusal of an open for writing, a write or the
    // close of a written file, with the file's name and the reason; taken once.
    std::optional<std::string> takeWriteFailure();
    // Why a file that is there could not be read, when one could not: an
    // open, a status or a read refused by the system for any reason but a
    // missing file, with the file's name (quoted) and the reason; taken
    // once. A name that is no regular file, or is missing, is no failure.
    std::optional<std::string> takeReadFailure();

    // Gives the regular file `from` the name `to` when nothing in the folder
    // has that name, at once (no moment without either name holding it, and
    // never over a file that came in the meantime); true when it did. A
    // link, a missing `from` or a taken `to` is left as it is.
    bool takeOver(std::string_view from, std::string_view to);

    // The first of name.1, name.2, ... name.999 that nothing in the folder
    // has; empty when there is none.
    std::string unusedName(std::string_view name);
    // Why a save to `name` cannot work, before one is tried: the folder
    // cannot be opened, or its entries cannot be written (permissions, a
    // read-only file system); with the file's name (quoted) and the reason.
    // Nothing when a save may work.
    std::optional<std::string> whyNoSave(std::string_view name);
    // A name in the folder as messages show it: the whole path, quoted.
    std::string shownName(std::string_view name) const;

    // The name pattern of the temporary file that a write to `name` starts
    // in: "." + name + "." and six letters or digits.
    static std::string temporaryTemplate(std::string_view name);
    static bool isTemporaryName(std::string_view name, std::string_view candidate);

    // Test seams: the disk takes no more bytes after this many (the system's
    // write then returns 0); the status of open files cannot be read, with
    // this error number; the writability check of an existing file asks
    // this function in place of access().
    void failWritesAfter(std::size_t bytes) { writeBudget_ = bytes; }
    void failFileStatus(int error) { statusError_ = error; }
    using AccessFunction = int (*)(int folder, const char* name, int mode);
    void checkAccessWith(AccessFunction access) { access_ = access; }

private:
    struct OpenFile;
    OpenFile* find(int number);
    bool checkNumber(int number, bool writing);
    bool checkName(std::string_view name, bool writing);
    int folder();
    void noteReadFailure(std::string_view name, int error);
    void fail(OpenFile& file, int code, const std::string& reason);
    void noteWriteFailure(const std::string& failure);
    void finishWrite(OpenFile& file);

    ErrorTrap& errors_;
    std::filesystem::path directory_;
    std::array<std::unique_ptr<OpenFile>, 256> files_;
    std::optional<std::string> writeFailure_;
    std::optional<std::string> readFailure_;
    int folder_ = -1;
    int folderError_ = 0;
    std::optional<std::size_t> writeBudget_;
    int statusError_ = 0;
    AccessFunction access_;
};

// Maps an operating-system error number to the language's error code.
int errorCodeForErrno(int error, bool reading);

}  // namespace kwirl
