/*
 * Writes a frame as a palette PNG through libpng, whose errors come back by longjmp and leave as
 * exceptions. The file closes itself on every way out, while the libpng structures are destroyed
 * by hand on each path.
 */
#include "frontend/screenshot.hpp"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace kwirl {

void writePng(const std::string& path, const Frame& frame) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file) throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("cannot write " + path + ": out of memory");
    }
    // A libpng error in the calls below resumes here with a nonzero value. Both pointers are set
    // before this point, so they are still good to destroy; keep objects with destructors out of
    // the calls that follow, since the jump would skip them.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("cannot write " + path);
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(frame.width), static_cast<png_uint_32>(frame.height), 8,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color colours[16];
    for (int i = 0; i < 16; ++i)
        colours[i] = {palette[static_cast<std::size_t>(i)].r, palette[static_cast<std::size_t>(i)].g,
                      palette[static_cast<std::size_t>(i)].b};
    // Header and palette must be set before png_write_info, which writes them ahead of the pixel
    // rows.
    png_set_PLTE(png, info, colours, 16);
    png_write_info(png, info);
    for (int y = 0; y < frame.height; ++y)
        png_write_row(png, frame.pixels.data() + static_cast<std::size_t>(y * frame.width));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // The end of the image may still be in the stdio buffer; flushing here lets a full disk raise
    // an exception, since the automatic close reports nothing.
    if (std::fflush(file.get()) != 0) throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
}

}  // namespace kwirl
