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
// quit removes it, stored with the save. A key's session is written once
// its frame is drawn (settled by the frontend, in the same turn of the page), so
// that the file and its store never stand between a key and its picture.
class WebSessionKeeper : public SessionFile {
public:
    using SessionFile::SessionFile;

protected:
    void changed() override;
    void damaged() override;
    // The page's folder is in memory, stored in IndexedDB after each change
    // (changed): a flush would store it once more, and wait for it there.
    bool flush(int) override { return true; }
};

}  // namespace kwirl::web
