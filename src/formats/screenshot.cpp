#include "formats/screenshot.hpp"

#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "frontend/messages.hpp"
#include "platform/frame.hpp"

namespace kwirl {

namespace {

// What went wrong inside libpng. Its own handlers would print the message
// on standard error and then leave the caller to print another: these keep
// it for the one line the caller prints.
struct PngFailure {
    std::string message;
    int error = 0;  // errno when libpng gave up
};

[[noreturn]] void onPngError(png_structp png, png_const_charp message) {
    auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
    failure->error = errno;
    failure->message = message != nullptr ? message : "libpng failed";
    png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

std::runtime_error cannotWrite(const std::string& path, const std::string& reason) {
    return std::runtime_error("cannot write " + quotedForMessage(path, 0) + ": " + reason);
}

// Writes the picture into an open file, row by row: `row(y)` gives row y,
// `rowBytes` long; an indexed picture gets the 16-colour palette.
template <typename Rows>
void pngRows(const std::string& path, std::FILE* file, int width, int height, int colourType, const Rows& row) {
    PngFailure failure;
    // Added (behaviour 24): libpng's own messages are kept back; the failure is one line.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, &onPngError, &onPngWarning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr) {
        png_destroy_write_struct(&png, &info);
        throw cannotWrite(path, "out of memory");
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw cannotWrite(path, failure.error != 0 ? std::strerror(failure.error) : failure.message);
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, colourType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        png_color colours[16];
        for (std::size_t i = 0; i < 16; ++i) colours[i] = {palette[i].r, palette[i].g, palette[i].b};
        png_set_PLTE(png, info, colours, 16);
    }
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) png_write_row(png, row(y));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
}

// `opened` is the file to write, taken over (closed here), or null to open `path`.
template <typename Rows>
void writeRows(const std::string& path, std::FILE* opened, int width, int height, int colourType, const Rows& row) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(opened != nullptr ? opened : std::fopen(path.c_str(), "wb"),
                                                         &std::fclose);
    if (!file) throw cannotWrite(path, std::strerror(errno));
    pngRows(path, file.get(), width, height, colourType, row);
    errno = 0;
    if (std::fflush(file.get()) != 0) throw cannotWrite(path, std::strerror(errno));
    std::FILE* raw = file.release();
    if (std::fclose(raw) != 0) throw cannotWrite(path, std::strerror(errno));
}

// The screen's picture, straight from its rows: no copy of the whole frame.
void writeScreen(const std::string& path, std::FILE* opened, const Screen& screen) {
    std::uint8_t buffer[screenWidth];
    writeRows(path, opened, screenWidth, pictureHeight(screen), PNG_COLOR_TYPE_PALETTE,
              [&](int y) { return pictureRow(screen, y, buffer); });
}

}  // namespace

void writePng(const std::string& path, const Screen& screen) { writeScreen(path, nullptr, screen); }

void writePng(int fd, const std::string& path, const Screen& screen) {
    std::FILE* file = ::fdopen(fd, "wb");
    if (file == nullptr) {
        const int error = errno;
        ::close(fd);
        throw cannotWrite(path, std::strerror(error));
    }
    writeScreen(path, file, screen);
}

void writeRgbaPng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba) {
    if (rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        throw cannotWrite(path, "the picture's size does not match its pixels");
    const auto rowBytes = static_cast<std::size_t>(width) * 4;
    writeRows(path, nullptr, width, height, PNG_COLOR_TYPE_RGBA,
              [&](int y) { return rgba.data() + static_cast<std::size_t>(y) * rowBytes; });
}

}  // namespace kwirl
