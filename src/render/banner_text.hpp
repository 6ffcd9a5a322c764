#pragma once
// The banner of an issue other than issue 6: its notice in the banner's
// glyphs, 9 pixels high, written unturned from the pen along a baseline.
#include <string>
#include <string_view>

namespace kwirl {

// The drawing string of `notice` (code page 437) in banner glyphs, without
// the turn: a leading "Copyright" or "(C)" becomes the
// circled C; letters are drawn as capitals, accented ones without accent; a character without a glyph as a
// space. Glyphs that would reach past `length` pixels are left out.
std::string bannerString(std::string_view notice, int length);

}  // namespace kwirl
