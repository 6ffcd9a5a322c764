#pragma once
// SHA-256 (FIPS 180-4) of a byte string, for names that must not collide:
// the progress file of an opened crossword is named after its content's
// digest. Written here rather than taken from a system library because the
// web page, built for WebAssembly, computes the same names.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kwirl {

class Sha256 {
public:
    Sha256();
    void add(std::string_view bytes);
    // The 32 bytes of the digest of everything added; the object is spent.
    std::array<std::uint8_t, 32> finish();

private:
    void block(const std::uint8_t* data);

    std::array<std::uint32_t, 8> state_;
    std::array<std::uint8_t, 64> pending_{};
    std::size_t pendingSize_ = 0;
    std::uint64_t length_ = 0;  // bytes added
};

// The digest of `bytes` as 64 lower-case hexadecimal digits.
std::string sha256Hex(std::string_view bytes);

}  // namespace kwirl
