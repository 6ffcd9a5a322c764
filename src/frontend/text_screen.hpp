#pragma once
// The text screen as text: rows of UTF-8 (each code page character as the
// character it shows), plain or with ANSI colours for a terminal.
#include <string>
#include <vector>

#include "platform/screen.hpp"

namespace kwirl {

std::string codePageToUtf8(unsigned char character);
// All 25 rows, plain.
std::vector<std::string> textScreenRows(const Screen& screen);
// The first `rows` rows with their colours, each ending in a reset and a newline.
std::string textScreenAnsi(const Screen& screen, int rows);

}  // namespace kwirl
