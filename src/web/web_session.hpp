#pragma once
// The page's keeper of the unfinished session (platform/session_keeper.hpp).
#include <optional>
#include <string>
#include <string_view>

#include "platform/session_keeper.hpp"

namespace kwirl::web {

// Added (behaviour 45): the unfinished session, kept in the game's folder
// beside the progress file (kwirl6.session, in the progress file's format)
// and stored in IndexedDB after every key that changes the letters or the
// cursor cell, so that a tab closed, reloaded or lost with its browser loses
// nothing; the next start restores it in place of the progress file. The
// quit removes it, stored with the save.
class WebSessionKeeper : public SessionKeeper {
public:
    // cells: the white cells of the issue played, which its session holds.
    WebSessionKeeper(const std::string& directory, int cells) : directory_(directory), cells_(cells) {}

    // Each issue's session beside its own progress file: kwirl6.session for kwirl6.sav.
    static std::string sessionFileOf(std::string_view progressFile);

    std::string restoreFrom(std::string_view progressFile) override;
    void takeOver(std::string_view formerProgressFile, std::string_view progressFile) override;
    void keep(std::string_view progress) override;
    void end() override;

private:
    std::string directory_;
    int cells_;
    std::string path_;
    std::optional<std::string> kept_;
};

}  // namespace kwirl::web
