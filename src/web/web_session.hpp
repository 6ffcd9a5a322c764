#pragma once
// The page's keeper of the unfinished session: the session file of the
// game's folder (save/session_file.hpp), stored in IndexedDB after each change.
#include "save/session_file.hpp"

namespace kwirl::web {

// Added (behaviour 45): the unfinished session, kept in the game's folder
// beside the progress file (kwirl6.session, in the progress file's format)
// and stored in IndexedDB after every key that changes the letters or the
// cursor cell, so that a tab closed, reloaded or lost with its browser loses
// nothing; the next start restores it in place of the progress file. The
// quit removes it, stored with the save.
class WebSessionKeeper : public SessionFile {
public:
    using SessionFile::SessionFile;

protected:
    void changed() override;
    void damaged() override;
};

}  // namespace kwirl::web
