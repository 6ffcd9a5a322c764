#include "save/progress_name.hpp"

#include "flow/game.hpp"

namespace kwirl {

std::string progressFileNameOf(const Issue& issue) {
    if (issue.builtIn()) return std::string(progressFileName);
    // Added (behaviour 55): each opened crossword keeps its own progress file, named after its content.
    return "kwirl-" + issueKey(issue.content()) + ".sav";
}

}  // namespace kwirl
