#pragma once
// The solver's aids' file beside a progress file (see save/aids_file.cpp).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kwirl {

// "kwirl6.aids" beside "kwirl6.sav", "kwirl-KEY.aids" beside "kwirl-KEY.sav".
std::string aidsFileNameOf(std::string_view progressName);

struct SavedAids {
    std::vector<std::uint8_t> marks;  // by cell, 0 unused
    std::int64_t clock = 0;           // milliseconds
    bool solved = false;
    bool pencil = false;
};

// The file's bytes for the progress file's cell bytes `cells` and the marks by cell.
std::string aidsFileBytes(std::string_view cells, const std::vector<std::uint8_t>& marks, std::int64_t clock,
                          bool solved, bool pencil);

// What the bytes hold, only when they are what aidsFileBytes writes for these very cell bytes.
std::optional<SavedAids> readAidsBytes(std::string_view bytes, std::string_view cells);

}  // namespace kwirl
