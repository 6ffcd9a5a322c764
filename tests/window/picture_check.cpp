// Compares the game window's picture, read from an Xvfb framebuffer file
// (XWD), with a headless run's PNG through the picture's fit in the window
// (frontend/picture_fit.hpp). At a whole factor (whole): every screen pixel
// of the PNG against the window pixel in the middle of those that show it.
// With a fraction (sharp): every window pixel of the picture against the
// PNG drawn sharp at that fit (frontend/sharp_scale.hpp, whose own values
// its unit test holds).
//
//   picture_check XWD PNG WINDOW_X WINDOW_Y WINDOW_WIDTH WINDOW_HEIGHT sharp|whole
//
// Prints "same" and ends with 0, or says how they differ and ends with 1;
// 2 when a file cannot be read.
#include <png.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frontend/picture_fit.hpp"
#include "frontend/sharp_scale.hpp"
#include "platform/frame.hpp"

namespace {

std::uint32_t field(const std::vector<unsigned char>& file, std::size_t at) {
    return (std::uint32_t{file[at]} << 24) | (std::uint32_t{file[at + 1]} << 16) | (std::uint32_t{file[at + 2]} << 8) |
           file[at + 3];
}

// The middle of the target pixels [ceil(s * fit / size), ceil((s + 1) * fit / size)) that show source pixel s.
int middle(int s, int fitSize, int size) {
    const long long lo = (static_cast<long long>(s) * fitSize + size - 1) / size;
    const long long hi = (static_cast<long long>(s + 1) * fitSize + size - 1) / size - 1;
    return static_cast<int>((lo + hi) / 2);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 8) {
        std::fprintf(stderr, "usage: picture_check XWD PNG X Y WIDTH HEIGHT sharp|whole\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<unsigned char> xwd((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (xwd.size() < 100) {
        std::fprintf(stderr, "picture_check: cannot read %s\n", argv[1]);
        return 2;
    }
    const std::size_t pixelsAt = field(xwd, 0) + std::size_t{field(xwd, 76)} * 12;
    const std::size_t rowBytes = field(xwd, 48);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, argv[2]) == 0) {
        std::fprintf(stderr, "picture_check: cannot read %s\n", argv[2]);
        return 2;
    }
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> png(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, png.data(), 0, nullptr) == 0) {
        std::fprintf(stderr, "picture_check: cannot read %s\n", argv[2]);
        return 2;
    }
    const int width = static_cast<int>(image.width);
    const int height = static_cast<int>(image.height);
    const int windowX = std::stoi(argv[3]);
    const int windowY = std::stoi(argv[4]);
    const kwirl::FitMode mode = std::string(argv[7]) == "whole" ? kwirl::FitMode::wholeOnly : kwirl::FitMode::sharp;
    const kwirl::PictureFit fit = kwirl::fitPicture(std::stoi(argv[5]), std::stoi(argv[6]), width, height, mode);
    long differ = 0;
    std::string first;
    if (mode == kwirl::FitMode::sharp) {
        // The PNG as colour indexes, its colours those the window maps the palette to (blue, green, red, pad).
        std::vector<std::uint8_t> indexes(static_cast<std::size_t>(width) * height);
        for (std::size_t i = 0; i < indexes.size(); ++i) {
            std::uint8_t index = 0;
            for (std::size_t c = 0; c < kwirl::palette.size(); ++c) {
                const kwirl::Rgb& rgb = kwirl::palette[c];
                if (rgb.r == png[i * 3] && rgb.g == png[i * 3 + 1] && rgb.b == png[i * 3 + 2])
                    index = static_cast<std::uint8_t>(c);
            }
            indexes[i] = index;
        }
        std::array<std::uint32_t, 16> colours{};
        for (std::size_t c = 0; c < kwirl::palette.size(); ++c)
            colours[c] = (std::uint32_t{kwirl::palette[c].r} << 16) | (std::uint32_t{kwirl::palette[c].g} << 8) |
                         kwirl::palette[c].b;
        const int targetWidth = std::stoi(argv[5]);
        const int targetHeight = std::stoi(argv[6]);
        kwirl::SharpScaler scaler;
        scaler.prepare(fit, width, height, targetWidth, targetHeight);
        std::vector<std::uint32_t> expected(static_cast<std::size_t>(targetWidth) * targetHeight, 0);
        scaler.draw(indexes.data(), colours, scaler.pictureRows(), expected.data(), targetWidth);
        for (int y = 0; y < targetHeight; ++y)
            for (int x = 0; x < targetWidth; ++x) {
                const std::size_t at = pixelsAt + static_cast<std::size_t>(windowY + y) * rowBytes +
                                       static_cast<std::size_t>(windowX + x) * 4;
                if (at + 3 > xwd.size()) return 2;
                const std::uint32_t shown =
                    (std::uint32_t{xwd[at + 2]} << 16) | (std::uint32_t{xwd[at + 1]} << 8) | xwd[at];
                const std::uint32_t want = expected[static_cast<std::size_t>(y) * targetWidth + x] & 0xFFFFFFU;
                if (shown == want) continue;
                if (differ++ == 0) {
                    char text[160];
                    std::snprintf(text, sizeof text,
                                  "the first at window pixel (%d, %d): %06X in the window, %06X drawn from the PNG", x,
                                  y, shown, want);
                    first = text;
                }
            }
    } else {
        for (int y = 0; y < height; ++y) {
            const int wy = windowY + fit.y + middle(y, fit.height, height);
            for (int x = 0; x < width; ++x) {
                const int wx = windowX + fit.x + middle(x, fit.width, width);
                const std::size_t at =
                    pixelsAt + static_cast<std::size_t>(wy) * rowBytes + static_cast<std::size_t>(wx) * 4;
                if (at + 3 > xwd.size()) return 2;
                const unsigned char* expected = &png[(static_cast<std::size_t>(y) * width + x) * 3];
                // The display's pixels are blue, green, red, pad.
                if (xwd[at + 2] == expected[0] && xwd[at + 1] == expected[1] && xwd[at] == expected[2]) continue;
                if (differ++ == 0) {
                    char text[160];
                    std::snprintf(
                        text, sizeof text,
                        "the first at screen pixel (%d, %d): %02X%02X%02X in the window, %02X%02X%02X headless", x, y,
                        xwd[at + 2], xwd[at + 1], xwd[at], expected[0], expected[1], expected[2]);
                    first = text;
                }
            }
        }
    }
    if (differ == 0) {
        std::puts("same");
        return 0;
    }
    std::printf("%ld pixels differ; %s\n", differ, first.c_str());
    return 1;
}
