#pragma once
// The unfinished session kept in a file of the game's folder, beside the
// progress file and in its format: kwirl6.session for kwirl6.sav. Written
// after every key that changes the letters or the cursor cell, restored at
// the next start in place of the progress file (with its continue-or-renew
// question), removed by the quit whatever its answer. The page keeps it
// this way (and stores the folder in the browser), and so does the window,
// so that a session that ends without a quit (a closed tab, a terminal
// closed, a logout, a shutdown) loses no letter.
//
// Each key's bytes are left pending until its frame is shown: the frontend
// settles them before it waits for the next event, so the disk's flushes (the page's file and its store in the
// browser) are not between the key and its frame.
// Whatever ends the program writes them first: the destructor, and an end
// from outside (a signal, the display lost) through settleFromOutside.
#include <array>
#include <atomic>
#include <optional>
#include <string>
#include <string_view>

#include "platform/session_keeper.hpp"

namespace kwirl {

class SessionFile : public SessionKeeper {
public:
    // directory: the game's folder; cells: the white cells of the issue played.
    SessionFile(std::string directory, int cells) : directory_(std::move(directory)), cells_(cells) {}
    // Writes what is pending: a run that ends without the quit keeps its game.
    ~SessionFile() override;
    SessionFile(const SessionFile&) = delete;
    SessionFile& operator=(const SessionFile&) = delete;

    // Each issue's session beside its own progress file: kwirl6.session for kwirl6.sav.
    static std::string sessionFileOf(std::string_view progressFile);

    std::string restoreFrom(std::string_view progressFile) override;
    void takeOver(std::string_view formerProgressFile, std::string_view progressFile) override;
    void keep(std::string_view progress) override;
    void settle() override;
    // Drops what is pending and removes the session file.
    void end() override;

    // Writes what is pending when the program is ended from outside (a
    // signal's handler, the display gone), with async-signal-safe calls only
    // on names prepared by the restore: the bytes to a temporary file of its
    // own (.kwirl6.session.signal), flushed, renamed over the session file,
    // the folder flushed. The program must end right after: it may have
    // interrupted a settle, whose temporary file the next start clears.
    void settleFromOutside() const noexcept;

protected:
    // What a host does besides: once the folder's files changed (stored),
    // and when a session file was not what a keeper writes (damaged).
    virtual void changed() {}
    virtual void damaged() {}
    // Brings a written file, or the folder, to the disk; true when it did.
    virtual bool flush(int fd);

private:
    // The bytes whole under the session file's name (a temporary file beside
    // it, flushed, renamed over it, the folder flushed); true when they are.
    bool write(std::string_view progress);

    std::string directory_;
    int cells_;
    std::string path_;
    // Prepared with path_ for settleFromOutside: its temporary file's name.
    std::string outsideTemporary_;
    std::optional<std::string> kept_;  // what the session file holds
    // The bytes not yet written, in two buffers: keep fills the one not
    // published, then publishes its index (-1: nothing pending), so that a
    // signal's handler never reads a buffer half-filled.
    std::array<std::string, 2> pending_;
    std::atomic<int> published_{-1};
};

}  // namespace kwirl
