/*
 * Reads a bounded decimal number strictly: one character that is not a digit refuses the whole
 * text, while leading zeros are accepted, so "007" gives 7.
 */
#include "frontend/messages.hpp"

namespace kwirl {

std::optional<long> decimalNumber(std::string_view text, long low, long high) {
    // Nine digits reach at most 999999999, which fits even a 32-bit long.
    if (text.empty() || text.size() > 9) return std::nullopt;
    long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value < low || value > high) return std::nullopt;
    return value;
}

}  // namespace kwirl
