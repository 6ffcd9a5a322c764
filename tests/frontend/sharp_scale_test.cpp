// The picture drawn sharp into a window's pixels: a band drawn gives what
// a whole drawing gives, and the drawing's own values at a few sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "frontend/picture_fit.hpp"
#include "frontend/sharp_scale.hpp"
#include "platform/screen.hpp"

namespace kwirl {
namespace {

// Colours that show a mix in every channel: index i is i * 0x10 in each byte.
std::array<std::uint32_t, 16> greys() {
    std::array<std::uint32_t, 16> colours{};
    for (std::uint32_t i = 0; i < 16; ++i) colours[i] = i * 0x10101010U;
    return colours;
}

// A picture where every row and column differs from its neighbours.
std::vector<std::uint8_t> stripes(int width, int height) {
    std::vector<std::uint8_t> picture(static_cast<std::size_t>(width * height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture[static_cast<std::size_t>(y * width + x)] = static_cast<std::uint8_t>((x * 7 + y * 3) % 16);
    return picture;
}

struct Target {
    int width, height;
    FitMode mode;
};

std::vector<std::uint32_t> drawn(SharpScaler& scaler, const std::vector<std::uint8_t>& picture, const Target& target,
                                 RowSpan rows, std::uint32_t background) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(target.width * target.height), background);
    scaler.draw(picture.data(), greys(), rows, pixels.data(), target.width);
    return pixels;
}

TEST(SharpScaler, ABandDrawnIsWhatTheWholeDrawingGivesItsRowsAndNoMore) {
    // Window sizes of every kind: whole factors, fractions over 1, 2 and 4,
    // shrunk below the picture, cut off in whole mode, odd and tall.
    const std::vector<Target> targets = {
        {640, 480, FitMode::sharp},  {1920, 1080, FitMode::sharp},     {1500, 1100, FitMode::sharp},
        {1000, 700, FitMode::sharp}, {3840, 2160, FitMode::sharp},     {501, 377, FitMode::sharp},
        {800, 1203, FitMode::sharp}, {1500, 1100, FitMode::wholeOnly}, {600, 400, FitMode::wholeOnly},
    };
    // Bands of a letter, a move, a clue, a single row, the edges.
    const std::vector<RowBand> bands = {{120, 133}, {200, 202}, {0, 1}, {479, 480}, {300, 327}, {0, 480}, {47, 48}};
    for (const int pictureHeight : {480, 400}) {
        const std::vector<std::uint8_t> picture = stripes(640, pictureHeight);
        for (const Target& target : targets) {
            const PictureFit fit = fitPicture(target.width, target.height, 640, pictureHeight, target.mode);
            SharpScaler scaler;
            scaler.prepare(fit, 640, pictureHeight, target.width, target.height);
            const std::vector<std::uint32_t> whole = drawn(scaler, picture, target, scaler.pictureRows(), 1);
            for (RowBand band : bands) {
                band.bottom = std::min(band.bottom, pictureHeight);
                const RowSpan rows = scaler.targetRows(band.top, band.bottom);
                const std::string where = std::to_string(target.width) + "x" + std::to_string(target.height) +
                                          " picture height " + std::to_string(pictureHeight) + " band " +
                                          std::to_string(band.top) + "-" + std::to_string(band.bottom);
                // The whole drawing again, the band's picture rows changed, only the band's window rows drawn anew.
                std::vector<std::uint8_t> changed = picture;
                for (int y = band.top; y < band.bottom; ++y)
                    for (int x = 0; x < 640; ++x) changed[static_cast<std::size_t>(y * 640 + x)] ^= 9;
                SharpScaler fresh;
                fresh.prepare(fit, 640, pictureHeight, target.width, target.height);
                const std::vector<std::uint32_t> expected = drawn(fresh, changed, target, fresh.pictureRows(), 1);
                std::vector<std::uint32_t> patched = whole;
                scaler.draw(changed.data(), greys(), rows, patched.data(), target.width);
                ASSERT_EQ(patched, expected) << where;
                // No row outside the band's span differs from the whole drawing of the old picture.
                for (int y = 0; y < target.height; ++y) {
                    if (y >= rows.first && y < rows.last) continue;
                    const auto begin = static_cast<std::ptrdiff_t>(y) * target.width;
                    ASSERT_TRUE(std::equal(expected.begin() + begin, expected.begin() + begin + target.width,
                                           whole.begin() + begin))
                        << where << ": row " << y << " changed outside " << rows.first << "-" << rows.last;
                }
            }
        }
    }
}

TEST(SharpScaler, WholeFactorsArePixelForPixelAndFractionsMixTheTwoNeighbours) {
    // A 4x2 picture: indexes 0 1 2 3 / 4 5 6 7.
    const std::vector<std::uint8_t> picture = {0, 1, 2, 3, 4, 5, 6, 7};
    struct Case {
        PictureFit fit;
        int targetWidth, targetHeight;
        std::vector<std::uint32_t> expected;  // grey levels, 0x10 a step
    };
    const std::vector<Case> cases = {
        // Twice, pixel for pixel.
        {{2, 0, 0, 8, 4}, 8, 4, {0x00, 0x00, 0x10, 0x10, 0x20, 0x20, 0x30, 0x30,  //
                                 0x00, 0x00, 0x10, 0x10, 0x20, 0x20, 0x30, 0x30,  //
                                 0x40, 0x40, 0x50, 0x50, 0x60, 0x60, 0x70, 0x70,  //
                                 0x40, 0x40, 0x50, 0x50, 0x60, 0x60, 0x70, 0x70}},
        // 1.5 times in width, once in height, one column of black border on the left:
        // each window pixel mixes the two picture pixels round its centre.
        {{1, 1, 0, 6, 2},
         7,
         2,
         {0xEE, 0x00, 0x08, 0x12, 0x1D, 0x28, 0x30,  //
          0xEE, 0x40, 0x48, 0x52, 0x5D, 0x68, 0x70}},
        // 1.5 times in height: the middle row is half of each picture row.
        {{1, 0, 0, 4, 3}, 4, 3, {0x00, 0x10, 0x20, 0x30, 0x20, 0x30, 0x40, 0x50, 0x40, 0x50, 0x60, 0x70}},
    };
    for (const Case& c : cases) {
        SharpScaler scaler;
        scaler.prepare(c.fit, 4, 2, c.targetWidth, c.targetHeight);
        std::vector<std::uint32_t> pixels(c.expected.size(), 0xEEEEEEEEU);
        scaler.draw(picture.data(), greys(), scaler.pictureRows(), pixels.data(), c.targetWidth);
        std::vector<std::uint32_t> expected;
        for (const std::uint32_t level : c.expected) expected.push_back(level * 0x01010101U);
        EXPECT_EQ(pixels, expected) << "fit " << c.fit.width << "x" << c.fit.height;
        EXPECT_EQ(scaler.targetRows(1, 2), (RowSpan{c.fit.wholeScale == 2 ? 2 : 1, c.targetHeight}));
    }
}

// A band's window rows are those whose taps reach it and no more: at a
// whole factor exactly the band's rows enlarged, at 1.5 times also the row
// before that mixes the band's first row with the one above it (179 samples
// picture row 119.17).
TEST(SharpScaler, ABandShowsInTheWindowRowsThatTakeFromIt) {
    struct Case {
        int targetWidth, targetHeight;
        RowBand band;
        RowSpan rows;
    };
    const Case cases[] = {
        {640, 480, {120, 133}, {120, 133}},  {1280, 960, {120, 133}, {240, 266}}, {1280, 960, {0, 1}, {0, 2}},
        {1280, 960, {479, 480}, {958, 960}}, {960, 720, {120, 133}, {179, 200}},
    };
    for (const Case& c : cases) {
        const PictureFit fit = fitPicture(c.targetWidth, c.targetHeight, 640, 480, FitMode::sharp);
        SharpScaler scaler;
        scaler.prepare(fit, 640, 480, c.targetWidth, c.targetHeight);
        EXPECT_EQ(scaler.targetRows(c.band.top, c.band.bottom), c.rows)
            << c.targetWidth << "x" << c.targetHeight << " band " << c.band.top << "-" << c.band.bottom;
    }
}

// Each of the four channels is mixed on its own: a picture coloured in one
// channel only gives, in that channel, what the grey picture gives in each,
// and nothing in the others; at fractions across and down, over widths that
// leave a few pixels past the last sixteen channels.
TEST(SharpScaler, EachChannelIsMixedOnItsOwn) {
    const std::vector<std::uint8_t> picture = stripes(640, 480);
    for (const Target& target :
         {Target{1920, 1080, FitMode::sharp}, Target{1001, 749, FitMode::sharp}, Target{643, 481, FitMode::sharp}}) {
        const PictureFit fit = fitPicture(target.width, target.height, 640, 480, target.mode);
        SharpScaler scaler;
        scaler.prepare(fit, 640, 480, target.width, target.height);
        const std::vector<std::uint32_t> grey = drawn(scaler, picture, target, scaler.pictureRows(), 0);
        for (int channel = 0; channel < 4; ++channel) {
            std::array<std::uint32_t, 16> colours{};
            for (std::uint32_t i = 0; i < 16; ++i) colours[i] = (i * 0x10U) << (8 * channel);
            std::vector<std::uint32_t> pixels(grey.size(), 0);
            scaler.draw(picture.data(), colours, scaler.pictureRows(), pixels.data(), target.width);
            for (std::size_t i = 0; i < pixels.size(); ++i)
                ASSERT_EQ(pixels[i], (grey[i] & 0xFFU) << (8 * channel))
                    << target.width << "x" << target.height << " channel " << channel << " pixel " << i;
        }
    }
}

}  // namespace
}  // namespace kwirl
