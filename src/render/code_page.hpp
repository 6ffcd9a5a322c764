#pragma once
// Texts from outside the program (UTF-8) in the screen's code page 437.
#include <string>
#include <string_view>

namespace kwirl {

// Each character of `utf8` as the code page 437 glyph that shows it: ASCII
// as it is, accented letters and signs where the code page has them,
// typographic quotes as straight ones, dashes as "-", and "?" for anything
// else (a control character or a byte that is not UTF-8 included).
std::string codePage437(std::string_view utf8);

}  // namespace kwirl
