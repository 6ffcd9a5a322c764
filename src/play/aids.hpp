#pragma once
// The solver's aids: the keys they take and the marks they keep per cell.
// The 1995 game ignores every one of these keys; with the aids off only the
// switch acts.
#include <cstdint>
#include <string>

#include "platform/keyboard.hpp"

namespace kwirl {

// The marks of a cell, bits of Game::cellMarks.
namespace aidMark {
inline constexpr std::uint8_t pencil = 1;    // the letter is tentative, drawn dark grey
inline constexpr std::uint8_t wrong = 2;     // a check found the letter wrong; it goes when the letter changes
inline constexpr std::uint8_t revealed = 4;  // the letter was revealed and stays
inline constexpr std::uint8_t helped = 8;    // the cell was checked or revealed, for the solved notice
}  // namespace aidMark

// The PC's scan codes of the aids' keys without a character.
namespace aidScan {
inline constexpr std::uint8_t shiftTab = scanCode::shiftTab;
inline constexpr std::uint8_t f3 = 61, f4 = 62, f6 = 64, f7 = 65, f8 = 66;
inline constexpr std::uint8_t shiftF6 = 89, shiftF7 = 90, shiftF8 = 91;
}  // namespace aidScan

// What a check or a reveal covers.
namespace aidScope {
inline constexpr int square = 0, word = 1, grid = 2;
}  // namespace aidScope

// Colours of the aids, all from the 1995 palette.
namespace aidColour {
inline constexpr int activeWord = 14;  // the active word's squares, as the active clue's text
inline constexpr int pencil = 8;
inline constexpr int revealed = 5;
inline constexpr int wrongSlash = 4;
}  // namespace aidColour

// The clock as the game shows it: "H:MM:SS", hours up to 99.
std::string clockText(std::int64_t milliseconds);

// What a cell's state is called in the report.
std::string cellStateName(bool empty, std::uint8_t marks);

}  // namespace kwirl
