#include "save/progress_name.hpp"

#include "flow/game.hpp"

namespace kwirl {

std::string progressFileNameOf(const Issue& issue) {
    if (issue.builtIn()) return std::string(progressFileName);
    // Added (behaviour 55): each opened crossword keeps its own progress file, named after its content.
    return "kwirl-" + issue.key() + ".sav";
}

std::string formerProgressFileNameOf(const Issue& issue) {
    if (issue.builtIn()) return std::string(progressFileName);
    return "kwirl-" + formerIssueKey(issue.content()) + ".sav";
}

void takeOverFormerProgress(FileService& files, SessionKeeper& session, const Issue& issue) {
    if (issue.builtIn()) return;
    // Mended (behaviour 69): a game saved under the former, colliding key's name is renamed to the new one, once.
    const std::string former = formerProgressFileNameOf(issue);
    const std::string own = progressFileNameOf(issue);
    files.takeOver(former, own);
    session.takeOver(former, own);
}

}  // namespace kwirl
