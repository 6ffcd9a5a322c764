#pragma once
// Outside text (a file or folder name, a key name, an option's value) made
// safe to print on one terminal line. The core's messages and the
// frontends' quote it the same way.
#include <cstddef>
#include <string>
#include <string_view>

namespace kwirl {

// In double quotes, with quotes, backslashes, control bytes and bytes from
// 0x7F up written as escapes, and cut after `limit` bytes with "..." (0:
// never cut).
std::string quotedForMessage(std::string_view text, std::size_t limit = 40);

}  // namespace kwirl
