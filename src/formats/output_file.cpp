/*
 * Sends finished bytes to a stream or a binary file and turns any failure into an exception,
 * checking the flush and the close as well because buffered data can fail that late.
 */
#include "formats/output_file.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "frontend/messages.hpp"

namespace kwirl {

void writeOutputFile(const std::string& path, std::string_view bytes, std::string_view what,
                     std::ostream& standardOutput) {
    if (path == "-") {
        standardOutput.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        standardOutput.flush();
        if (!standardOutput) throw std::runtime_error("cannot write " + std::string(what) + " to standard output");
        return;
    }
    const auto fail = [&path](int error) {
        return std::runtime_error("cannot write " + quotedForMessage(path, 0) + ": " + std::strerror(error));
    };
    std::FILE* file = std::fopen(path.c_str(), "wb");
    // Opening for writing has already emptied an existing file, so a later failure does not bring
    // its old content back.
    if (file == nullptr) throw fail(errno);
    errno = 0;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fflush(file) == 0;
    // Saved before fclose can change errno; EIO stands in when no cause was set.
    const int writeError = errno != 0 ? errno : EIO;
    const bool closed = std::fclose(file) == 0;
    if (!written) throw fail(writeError);
    if (!closed) throw fail(errno);
}

}  // namespace kwirl
