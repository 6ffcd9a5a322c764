// The window's session through a host's frontend: each key's frame is
// presented before the key's session is written (the disk's flushes come
// after the frame, while the host waits for the next event), every wait
// finds the file holding the last key, and a run that ends before the
// write still keeps it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "flow/game.hpp"
#include "frontend/frontend.hpp"
#include "frontend/run_game.hpp"
#include "platform/platform.hpp"
#include "save/session_file.hpp"
#include "support/test_support.hpp"

namespace kwirl {
namespace {

using test::TempDir;

// What the session file holds, in short: its first three cells ('.' for an
// empty one) and the cursor cell, or "-" when there is no file.
std::string held(const std::filesystem::path& file) {
    std::error_code none;
    if (!std::filesystem::exists(file, none)) return "-";
    const std::string bytes = test::readFile(file);
    const std::size_t end = bytes.find("\r\n");
    if (end == std::string::npos || end < 3) return "unreadable";
    std::string cells = bytes.substr(0, 3);
    for (char& c : cells)
        if (c == '\xFF') c = '.';
    return cells + "@" + std::to_string(std::stoi(bytes.substr(end + 2)));
}

struct ScriptDone {};
struct HostGone {};

using Press = std::function<void(Keyboard&)>;
Press letter(char c) {
    return [c](Keyboard& keyboard) { keyboard.pressLetter(c, false); };
}
Press named(NamedKey key) {
    return [key](Keyboard& keyboard) { keyboard.pressNamed(key); };
}
Press character(char c) {
    return [c](Keyboard& keyboard) { keyboard.pressCharacter(c); };
}

// A host whose events are a script of keys, one given at each wait. It
// writes down what the session file holds at each presented frame and at
// each wait. With `goneAfterScript`, the host goes away (as a window closed
// a second time) when it next looks for input once the last key was
// handled, before that key's frame; otherwise the run ends at the wait after it.
class ScriptedHost : public HostFrontend {
public:
    ScriptedHost(std::filesystem::path sessionFile, const Screen& screen, std::vector<Press> keys)
        : file_(std::move(sessionFile)), screen_(screen), keys_(std::move(keys)) {}

    std::vector<std::string> log;
    bool goneAfterScript = false;

    void endRun(Game& game, int status) override {
        (void)game;
        (void)status;
        log.push_back("end " + held(file_));
    }

protected:
    void takeInput(Keyboard& keyboard) override {
        (void)keyboard;
        // The first look after the last key's wait took it in; the second comes after its handler.
        if (goneAfterScript && next_ == keys_.size() && ++looksAfterLast_ == 2) throw HostGone{};
    }
    void present() override {
        if (!changes_.takeChange(screen_).empty()) log.push_back("frame " + held(file_));
    }
    void waitForInput(Keyboard& keyboard, int milliseconds) override {
        (void)milliseconds;
        log.push_back("wait " + held(file_));
        if (next_ == keys_.size()) throw ScriptDone{};
        keys_[next_++](keyboard);
    }

private:
    std::filesystem::path file_;
    const Screen& screen_;
    std::vector<Press> keys_;
    std::size_t next_ = 0;
    int looksAfterLast_ = 0;
    FrameChanges changes_;
};

struct HostRun {
    std::vector<std::string> log;
    bool quit = false;      // the run came to its end through the quit
    std::string cell1;      // the game's letter in cell 1 at the end
    std::string keptAfter;  // what the file holds once the keeper is gone
};

HostRun runInHost(const std::filesystem::path& dir, std::vector<Press> keys, bool goneAfterScript = false) {
    HostRun result;
    Platform platform(dir);
    Game game(platform);
    {
        SessionFile session(dir.string(), game.tables().cellCount);
        platform.keepSessionWith(session);
        ScriptedHost host(dir / "kwirl6.session", platform.screen, std::move(keys));
        host.goneAfterScript = goneAfterScript;
        try {
            result.quit = runGame(game, host) == 0;
        } catch (const ScriptDone&) {
            host.log.push_back("script done");
        } catch (const HostGone&) {
            host.log.push_back("gone " + held(dir / "kwirl6.session"));
        }
        result.log = host.log;
        result.cell1 = game.cellLetters(1);
    }
    result.keptAfter = held(dir / "kwirl6.session");
    return result;
}

TEST(HostSession, EachKeysFrameComesBeforeItsWriteAndEveryWaitFindsItWritten) {
    TempDir dir;
    const HostRun run = runInHost(dir.path(), {character(' '), letter('a'), named(NamedKey::right), letter('b'),
                                               named(NamedKey::esc), letter('n')});
    const std::vector<std::string> want = {
        "frame -",      // the title
        "wait -",       // its key
        "frame -",      // the play screen, kept but not yet written
        "wait ...@1",   // written before the wait
        "frame ...@1",  // "a" shown, the file still as before it
        "wait A..@1",   //
        "frame A..@1",  // Right
        "wait A..@2",   //
        "frame A..@2",  // "b"
        "wait AB.@2",   //
        "frame AB.@2",  // the save question (Esc changes nothing kept)
        "wait AB.@2",   //
        "end -",        // "N": the quit removed the session
    };
    EXPECT_EQ(run.log, want);
    EXPECT_TRUE(run.quit);
    EXPECT_EQ(run.keptAfter, "-");
}

// The host gone before the frame of the last key ("b"), or the run left at a
// wait after it: the keeper's end writes what is pending, and the next start
// finds the letters of the last key either way.
TEST(HostSession, ARunLeftWithoutTheQuitKeepsTheLastKey) {
    for (const bool gone : {true, false}) {
        TempDir dir;
        const HostRun run =
            runInHost(dir.path(), {character(' '), letter('a'), named(NamedKey::right), letter('b')}, gone);
        ASSERT_FALSE(run.log.empty());
        EXPECT_EQ(run.log.back(), gone ? "gone A..@2" : "script done") << gone;
        EXPECT_FALSE(run.quit);
        EXPECT_EQ(run.keptAfter, "AB.@2") << gone;
    }
}

// A folder that takes no file: the session is never written, and the game plays and quits all the same.
TEST(HostSession, AFolderThatTakesNoFilePlaysOn) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not stop the superuser";
    TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
    const HostRun run = runInHost(dir.path(), {character(' '), letter('a'), named(NamedKey::esc), letter('n')});
    ::chmod(dir.path().c_str(), 0755);
    EXPECT_TRUE(run.quit);
    EXPECT_EQ(run.cell1, "A");
    for (const std::string& line : run.log) EXPECT_NE(line.find(" -"), std::string::npos) << line;
    EXPECT_EQ(run.keptAfter, "-");
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
}  // namespace kwirl
