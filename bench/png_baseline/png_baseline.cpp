// The yardstick of bench/headless.sh: a process that does nothing but write
// a 640x480 screenshot with the game's own PNG writer, from a buffer it
// does not draw.
//   png_baseline OUT.png              a blank screen
//   png_baseline --from RAW OUT.png   the screen whose colour indexes RAW holds
//   png_baseline --unpack IN.png RAW  writes the colour indexes of a screenshot
#include <png.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>

#include "formats/screenshot.hpp"
#include "platform/frame.hpp"

namespace {

kwirl::Frame blankFrame() {
    kwirl::Frame frame;
    frame.width = kwirl::screenWidth;
    frame.height = kwirl::screenHeight;
    frame.pixels.assign(static_cast<std::size_t>(frame.width * frame.height), 0);
    return frame;
}

bool readRaw(const char* path, kwirl::Frame& frame) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return false;
    const bool whole = std::fread(frame.pixels.data(), 1, frame.pixels.size(), file) == frame.pixels.size();
    std::fclose(file);
    return whole;
}

int unpack(const char* in, const char* out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, in) == 0) return 1;
    image.format = PNG_FORMAT_RGB_COLORMAP;
    kwirl::Frame frame = blankFrame();
    if (image.width != static_cast<unsigned>(frame.width) || image.height != static_cast<unsigned>(frame.height))
        return 1;
    std::string colours(PNG_IMAGE_COLORMAP_SIZE(image), '\0');
    if (png_image_finish_read(&image, nullptr, frame.pixels.data(), 0, colours.data()) == 0) return 1;
    std::FILE* file = std::fopen(out, "wb");
    if (file == nullptr) return 1;
    const bool whole = std::fwrite(frame.pixels.data(), 1, frame.pixels.size(), file) == frame.pixels.size();
    return std::fclose(file) == 0 && whole ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--unpack") == 0) return unpack(argv[2], argv[3]);
    kwirl::Frame frame = blankFrame();
    const char* out = nullptr;
    if (argc == 2) {
        out = argv[1];
    } else if (argc == 4 && std::strcmp(argv[1], "--from") == 0) {
        if (!readRaw(argv[2], frame)) {
            std::cerr << "png_baseline: cannot read " << argv[2] << '\n';
            return 1;
        }
        out = argv[3];
    } else {
        std::cerr << "usage: png_baseline [--from RAW] OUT.png | --unpack IN.png RAW\n";
        return 2;
    }
    try {
        kwirl::writePng(out, frame);
    } catch (const std::exception& error) {
        std::cerr << "png_baseline: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
