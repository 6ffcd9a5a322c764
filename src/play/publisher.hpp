#pragma once
// The publication and its publisher, as the side panel's advertisement and
// the exit screen name them.
#include <array>
#include <string_view>

namespace kwirl {

// Ad lines of the side panel, 26 characters each.
inline constexpr std::string_view adPublisherName = "  Quillmoor Puzzle Press  ";
inline constexpr std::string_view adPublisherMail = " puzzles@quillmoor.example";

// The publisher's lines of the exit screen, 34 characters each.
inline constexpr std::array<std::string_view, 5> exitPublisherLines = {
    "      Quillmoor Puzzle Press      ", "   14 Larkspur Lane, Fernhollow   ", "          Postcode FH-4071        ",
    "       Republic of Veltrosia      ", "    puzzles@quillmoor.example     ",
};

static_assert(adPublisherName.size() == 26 && adPublisherMail.size() == 26);
static_assert([] {
    for (auto line : exitPublisherLines)
        if (line.size() != 34) return false;
    return true;
}());

}  // namespace kwirl
