#pragma once
// Questions asked in the side panel.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "flow/game_events.hpp"
#include "platform/platform.hpp"

namespace kwirl {

// The side panel's text block: 14 lines of 26 characters, rows 7 to 20.
inline constexpr std::size_t panelLineCount = 14;
inline constexpr std::size_t panelLineWidth = 26;
// A clue's text is set in 24 columns with one column free on each side.
inline constexpr std::size_t panelTextWidth = 24;

// `text` broken into lines of at most `width` characters at its spaces; a
// word longer than a line is broken where the line ends.
std::vector<std::string> wrapText(std::string_view text, std::size_t width);

// The text block showing a clue whole: its heading ("12 Across") centred,
// then its text wrapped; 14 lines of 26 characters. A text longer than the
// block holds loses its end (issueProblem refuses such clues).
std::vector<std::string> panelClueLines(std::string_view heading, std::string_view text);

// Paints the side panel's interior green, prints the question's lines from
// row 11 at column 54 (the first in the colour in force, the others in
// yellow), then reads keys until one, upper-cased, is among `answers`; every
// other key is dropped, and told to `events`. Returns that answer.
std::string askInSidePanel(Platform& platform, GameEvents& events, std::span<const std::string_view> lines,
                           std::string_view answers);

}  // namespace kwirl
