#pragma once
// Where the issue's texts stand on the title screen and in the top band,
// and how they are cut to fit there. The texts are code page 437.
#include <string>
#include <string_view>

namespace kwirl {

// Title screen: the label from row 3, column 5; the date ending at column 76;
// the title and the notice centred on column 45 inside the title box.
inline constexpr std::size_t titleLabelWidth = 40;
inline constexpr std::size_t titleDateWidth = 30;
inline constexpr std::size_t titleBoxWidth = 36;
inline constexpr int titleBoxCentre = 45;

// `text` without its surrounding spaces, cut to at most `width` characters
// at the end of a word (in the word when one word is longer).
std::string fitted(std::string_view text, std::size_t width);

// The top band's second header line, 29 characters: a space, the label, the
// date and a space, as many spaces between them as fill the line (the label
// is cut at a word's end when both do not fit, the date beyond 14 characters).
std::string headerIssueLine(std::string_view label, std::string_view date);

}  // namespace kwirl
