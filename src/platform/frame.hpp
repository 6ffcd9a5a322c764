#pragma once
// What the display shows, as colour indexes: the 640x480 graphics screen, or
// the 80x25 text screen drawn with the 8x16 font (640x400).
#include <array>
#include <cstdint>
#include <vector>

#include "platform/screen.hpp"

namespace kwirl {

struct Rgb {
    std::uint8_t r, g, b;
};

// The standard 16-colour palette.
inline constexpr std::array<Rgb, 16> palette = {{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

struct Frame {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // colour indexes, row by row
};

// In text mode blinking foregrounds (16-31) are drawn steady and
// backgrounds show modulo 8.
Frame currentFrame(const Screen& screen);

// The height of the picture the screen shows: 480 rows in graphics mode,
// 400 in text mode; each row is screenWidth colour indexes.
int pictureHeight(const Screen& screen);
// Row `y` of that picture: the screen's own pixels in graphics mode, else the
// text cells drawn into `buffer` (screenWidth bytes), which is returned.
const std::uint8_t* pictureRow(const Screen& screen, int y, std::uint8_t* buffer);

// Brings `frame` up to the screen where the screen's rows `changed` were
// drawn, and returns the frame's rows that changed: the band within the
// frame, or all of it when the frame's size changed (a new mode).
RowBand updateFrame(Frame& frame, const Screen& screen, RowBand changed);

}  // namespace kwirl
