#pragma once
// The name of an issue's progress file.
#include <string>

#include "platform/files.hpp"
#include "platform/session_keeper.hpp"
#include "play/issue.hpp"

namespace kwirl {

// "kwirl6.sav" for the built-in issue 6; for another issue a name that
// follows from its content ("kwirl-" and its key, ".sav"), so that a puzzle
// file keeps its progress wherever it lies and whatever it is called, and no
// two issues share a file.
std::string progressFileNameOf(const Issue& issue);

// The name the earlier program gave that issue's progress file (its former
// key); the same as progressFileNameOf for issue 6.
std::string formerProgressFileNameOf(const Issue& issue);

// Takes over, once, the progress file the earlier program saved for an
// opened crossword (and the session a host keeps beside it): it is renamed
// to the crossword's own name when that name is not taken yet.
void takeOverFormerProgress(FileService& files, SessionKeeper& session, const Issue& issue);

}  // namespace kwirl
