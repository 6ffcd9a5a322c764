#pragma once
// Questions asked in the side panel.
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/platform.hpp"

namespace kwirl {

// Paints the side panel's interior green, prints the question's lines from
// row 11 at column 54 (the first in the colour in force, the others in
// yellow), then reads keys until one, upper-cased, is among `answers`; every
// other key is dropped. Returns that answer.
std::string askInSidePanel(Platform& platform, std::initializer_list<std::string_view> lines, std::string_view answers);

}  // namespace kwirl
