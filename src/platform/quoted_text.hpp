#pragma once
// Outside text in a message: every message of the program is one line, with
// the names of files and folders and the values the player gave quoted.
#include <cstddef>
#include <string>
#include <string_view>

namespace kwirl {

// Text from outside (a key name, a file name, an option's value) made safe
// to print on a terminal line: in double quotes, with quotes, backslashes,
// control bytes and bytes from 0x7F up written as escapes, and cut after
// `limit` bytes with "..." (0: never cut).
std::string quotedForMessage(std::string_view text, std::size_t limit = 40);

}  // namespace kwirl
