#pragma once
// The name of an issue's progress file.
#include <string>

#include "play/issue.hpp"

namespace kwirl {

// "kwirl6.sav" for the built-in issue 6; for another issue a name that
// follows from its content ("kwirl-" and its key, ".sav"), so that a puzzle
// file keeps its progress wherever it lies and whatever it is called, and no
// two issues share a file.
std::string progressFileNameOf(const Issue& issue);

}  // namespace kwirl
