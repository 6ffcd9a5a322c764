#pragma once
// Screenshots: 8-bit indexed PNG files with the 16-colour palette, each
// pixel's index its colour number.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/screen.hpp"

namespace kwirl {

// Throws std::runtime_error, one line naming the file and the reason, when
// the file cannot be written.
// The picture the screen shows (pictureRow), written from its rows.
void writePng(const std::string& path, const Screen& screen);
// The same into a file already open for writing (closed here); `path` is
// its name for the message.
void writePng(int fd, const std::string& path, const Screen& screen);

// An 8-bit RGBA picture (the game's icon), written the same way.
void writeRgbaPng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba);

}  // namespace kwirl
