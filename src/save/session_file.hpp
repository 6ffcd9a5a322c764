#pragma once
// The unfinished session kept in a file of the game's folder, beside the
// progress file and in its format: kwirl6.session for kwirl6.sav. Written
// after every key that changes the letters or the cursor cell, restored at
// the next start in place of the progress file (with its continue-or-renew
// question), removed by the quit whatever its answer. The page keeps it
// this way (and stores the folder in the browser), and so does the window,
// so that a session that ends without a quit (a closed tab, a terminal
// closed, a logout, a shutdown) loses no letter.
#include <optional>
#include <string>
#include <string_view>

#include "platform/session_keeper.hpp"

namespace kwirl {

class SessionFile : public SessionKeeper {
public:
    // directory: the game's folder; cells: the white cells of the issue played.
    SessionFile(std::string directory, int cells) : directory_(std::move(directory)), cells_(cells) {}

    // Each issue's session beside its own progress file: kwirl6.session for kwirl6.sav.
    static std::string sessionFileOf(std::string_view progressFile);

    std::string restoreFrom(std::string_view progressFile) override;
    void takeOver(std::string_view formerProgressFile, std::string_view progressFile) override;
    void keep(std::string_view progress) override;
    void end() override;

protected:
    // What a host does besides: once the folder's files changed (stored),
    // and when a session file was not what a keeper writes (damaged).
    virtual void changed() {}
    virtual void damaged() {}

private:
    std::string directory_;
    int cells_;
    std::string path_;
    std::optional<std::string> kept_;
};

}  // namespace kwirl
