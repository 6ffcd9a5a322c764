#pragma once
// A glyph's drawing string drawn once, at start-up, on a scratch screen and
// kept as the pixels it set: drawing it again is setting those pixels,
// without reading the string. The board's letters are drawn this way on a
// larger grid, once for each square the solution view fills.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen.hpp"

namespace kwirl {

struct PreparedGlyph {
    bool ready = false;               // false: the string must be drawn as a string
    int left = 0, top = 0;            // the mask's first column and row, from the pen where the string starts
    int endX = 0, endY = 0;           // where the string leaves the pen, from where it starts
    int reach = 0;                    // the farthest the pen can go from there, at most
    std::vector<std::uint32_t> rows;  // bit i of rows[j]: the pixel (left + i, top + j)
};

// Each string drawn at `scale` from a pen with no prefix pending, unturned.
// A string that sets its own colour, scale or turn, paints, names a
// variable, fails, moves the pen far or draws wider than 32 pixels is not
// prepared.
std::vector<PreparedGlyph> prepareGlyphs(std::span<const std::string> strings, int scale);

// The glyph of pictureGlyph(picture, advance) at scale 4, where a unit is a
// pixel, made from the picture without drawing it: the same glyph as
// prepareGlyphs makes of that string at that scale, and as cheap to make as
// to read, with no scratch screen.
PreparedGlyph preparedPicture(std::string_view picture, bool advance);

// Draws the glyph in `colour` from the pen and moves the pen on, as the
// string would at its scale after a "C" of that colour: the same pixels,
// pen and pen colour. False, drawing nothing, where the string must be
// drawn instead: the glyph is not prepared, the screen is in text mode, a
// B or N prefix is pending, the drawing is turned by an angle, or the
// colour is no colour.
bool drawPreparedGlyph(Screen& screen, const PreparedGlyph& glyph, int colour);

}  // namespace kwirl
