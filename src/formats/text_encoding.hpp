#pragma once
// The text encodings of crossword files, in one place for the readers and
// the .puz writer: UTF-8, Windows-1252 (the .puz strings) both ways, the
// texts as the game takes them, and the short excerpts a refusal quotes.
#include <string>
#include <string_view>

namespace kwirl {

// Whether the bytes are well-formed UTF-8.
bool isUtf8(std::string_view text);
// The UTF-8 bytes of one code point.
void appendUtf8(std::string& out, char32_t code);

// Windows-1252 text as UTF-8 (the bytes no character stands for become U+FFFD).
std::string utf8FromWindows1252(std::string_view text);
// UTF-8 text as Windows-1252 bytes; a character the code page lacks (or a
// byte that is not UTF-8) becomes "?".
std::string windows1252FromUtf8(std::string_view utf8);

// A text of a file as the game takes it, well-formed UTF-8 in: control
// characters as blanks; the signs that Unicode writes twice (the ohm sign
// U+2126 beside the Greek capital omega, the angstrom and kelvin signs) as
// the letter the code page has; and the parts of a character that draw
// nothing of their own (zero-width joiners with what they join, skin tones,
// variation selectors, combining marks, tag characters, the second of a
// flag's two letters) left out, so that an emoji, however many code points
// it takes, is one character.
std::string readerText(std::string_view utf8);

// The text with its letters A to Z in lower case.
std::string asciiLowercase(std::string_view text);

// At most `longest` characters of a text, to quote in a refusal: in double
// quotes, control characters and bytes that are not UTF-8 as "?", a longer
// text cut with "...".
std::string excerpt(std::string_view text, std::size_t longest = 20);

}  // namespace kwirl
