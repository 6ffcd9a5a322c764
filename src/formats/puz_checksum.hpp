#pragma once
// The Across Lite .puz checksum, for its reader and its writer.
#include <cstdint>
#include <string_view>

namespace kwirl {

// The format's 16-bit checksum of `bytes`, going on from `sum`: for each
// byte, rotate the sum right by one bit, then add the byte.
constexpr std::uint16_t puzChecksum(std::string_view bytes, std::uint16_t sum = 0) {
    for (const char c : bytes) {
        sum = static_cast<std::uint16_t>((sum >> 1) | ((sum & 1) << 15));
        sum = static_cast<std::uint16_t>(sum + static_cast<unsigned char>(c));
    }
    return sum;
}

}  // namespace kwirl
