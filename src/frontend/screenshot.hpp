#pragma once
// Screenshots: 8-bit indexed PNG files with the 16-colour palette, each
// pixel's index its colour number.
#include <string>

#include "platform/frame.hpp"

namespace kwirl {

// Throws std::runtime_error when the file cannot be written.
void writePng(const std::string& path, const Frame& frame);

}  // namespace kwirl
