#pragma once
// What every message of the program shares with the command line and the
// key scripts: option values and outside text read and quoted one way (the
// quoting is the core's too: platform/quoted_text.hpp).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/quoted_text.hpp"

namespace kwirl {

// A whole number written in decimal digits only (no sign, no blanks, at
// most nine digits) from `low` to `high`; nothing for any other text.
std::optional<long> decimalNumber(std::string_view text, long low, long high);

}  // namespace kwirl
