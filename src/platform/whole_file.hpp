#pragma once
// A small file read whole, by path: only a regular file is read, and the
// open never waits (a pipe with no writer, a device or a socket is seen as
// what it is before any byte is asked for); and bytes written whole.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace kwirl {

struct WholeFile {
    enum class Kind {
        read,       // bytes holds the file
        missing,    // nothing by that name
        folder,     // a directory
        notAFile,   // a pipe, a device, a socket
        tooLarge,   // more than the largest size asked for
        unreadable  // the system refused (error)
    };
    Kind kind = Kind::missing;
    std::string bytes;
    int error = 0;  // unreadable: the system's error number
};

// Reads `path` (following links) when it is a regular file of at most `largest` bytes.
WholeFile readWholeFile(const std::filesystem::path& path, std::size_t largest);

// Writes all of `bytes` to `fd`, through interruptions and short writes; false when the system refused.
bool writeWhole(int fd, std::string_view bytes);

}  // namespace kwirl
