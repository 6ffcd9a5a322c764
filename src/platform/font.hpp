#pragma once
// The 8x16 code page 437 font, converted from the console font at build time.
#include <array>
#include <cstdint>

namespace kwirl {

inline constexpr int glyphWidth = 8;
inline constexpr int glyphHeight = 16;

// One glyph: 16 rows, the leftmost pixel in the high bit.
using GlyphBitmap = std::array<std::uint8_t, glyphHeight>;

extern const std::array<GlyphBitmap, 256> fontGlyphs;
// The Unicode code point that each code page character shows.
extern const std::array<char32_t, 256> fontUnicode;

// Whether pixel (x, y) of a character's cell is a glyph pixel.
inline bool glyphPixel(std::uint8_t character, int x, int y) {
    return (fontGlyphs[character][static_cast<std::size_t>(y)] >> (7 - x)) & 1U;
}

}  // namespace kwirl
