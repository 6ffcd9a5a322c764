#pragma once
// What every message of the program shares with the command line and the
// key scripts: option values and outside text read and quoted one way.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kwirl {

// A whole number written in decimal digits only (no sign, no blanks, at
// most nine digits) from `low` to `high`; nothing for any other text.
std::optional<long> decimalNumber(std::string_view text, long low, long high);

// Text from outside (a key name, a file name, an option's value) made safe
// to print on a terminal line: in double quotes, with quotes, backslashes,
// control bytes and bytes from 0x7F up written as escapes, and cut after
// `limit` bytes with "..." (0: never cut).
std::string quotedForMessage(std::string_view text, std::size_t limit = 40);

}  // namespace kwirl
