#pragma once
// Writing what a command makes (a report, an exported crossword) to the file
// the player named, or to standard output for "-".
#include <ostream>
#include <string>
#include <string_view>

namespace kwirl {

// Writes `bytes` to `path` ("-": to `standardOutput`). Throws
// std::runtime_error with one line, "cannot write PATH: reason" (the path
// quoted) or "cannot write WHAT to standard output", when it cannot.
void writeOutputFile(const std::string& path, std::string_view bytes, std::string_view what,
                     std::ostream& standardOutput);

}  // namespace kwirl
