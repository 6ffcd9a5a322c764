#pragma once
// The unfinished session: where the game can be lost without a quit (a
// browser tab that is closed or reloaded, a browser that crashes), the host
// keeps the letters and the cursor cell as they stand after each key, in the
// progress file's format, and the next start restores them in place of the
// progress file. The quit ends the session, whatever its answer, so the
// progress file still holds what the last "Y" wrote.
//
// The keeper is a platform service the host may give; the default keeps
// nothing and restores from the progress file, as the program always did.
#include <string>
#include <string_view>

namespace kwirl {

class SessionKeeper {
public:
    virtual ~SessionKeeper() = default;
    // The name of the file in the game's folder that the start restores from.
    virtual std::string restoreFrom(std::string_view progressFile) { return std::string(progressFile); }
    // The progress file `formerProgressFile` was taken over as
    // `progressFile`: a session kept beside the former goes with it (unless
    // one is kept beside the new name already).
    virtual void takeOver(std::string_view formerProgressFile, std::string_view progressFile) {
        (void)formerProgressFile;
        (void)progressFile;
    }
    // The letters and the cursor cell as they stand in play, as the bytes a
    // save would write; told after the restore and after each key of the key loop.
    virtual void keep(std::string_view progress) { (void)progress; }
    // Brings what keep was told to where it is kept, for a keeper that leaves
    // it pending (the window's, the page's); the frontend calls it once the frame is
    // shown, before it waits for the host. Nothing for a keeper that keeps at once.
    virtual void settle() {}
    // The quit sequence has had its answer (and saved on "Y").
    virtual void end() {}
};

}  // namespace kwirl
