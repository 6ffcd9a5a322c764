// The unfinished session: what the game tells a host's session keeper (the
// letters and the cursor cell after each key, the end at quit) and that the
// start restores from the file the keeper names.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/folder_lock.hpp"
#include "save/progress_format.hpp"
#include "save/session_file.hpp"
#include "support/test_support.hpp"

namespace kwirl {
namespace {

using test::readFile;
using test::TempDir;
using test::writeFile;

constexpr char empty = '\xFF';

std::string progressBytes(const std::string& cells, int cell) {
    return cells + "\r\n " + std::to_string(cell) + " \r\n";
}

// Writes down what the game tells it; restores from `restoreName`.
class RecordingKeeper : public SessionKeeper {
public:
    std::string restoreName = "kwirl6.sav";
    std::vector<std::string> kept;
    int ends = 0;
    std::optional<std::size_t> keptAtEnd;  // how many keeps came before the end

    std::string restoreFrom(std::string_view progressFile) override {
        asked = std::string(progressFile);
        return restoreName;
    }
    void keep(std::string_view progress) override { kept.emplace_back(progress); }
    void end() override {
        ++ends;
        keptAtEnd = kept.size();
    }
    std::string asked;
};

struct Kept {
    RecordingKeeper keeper;
    RunResult result;
};

Kept runKept(const char* script, const std::filesystem::path& dir, const char* restoreName = "kwirl6.sav") {
    HeadlessRun run(script, 0, dir);
    Kept kept;
    kept.keeper.restoreName = restoreName;
    run.platform().keepSessionWith(kept.keeper);
    kept.result = run.run();
    return kept;
}

TEST(SessionKeeperTest, IsToldTheLettersAndTheCursorCellAfterEachKeyOfPlay) {
    TempDir dir;
    const Kept kept = runKept(" a{Right}\\x+ {Esc}y", dir.path());
    ASSERT_TRUE(kept.result.ended);
    const std::string none(125, empty);
    const std::string a = "A" + std::string(124, empty);
    const std::vector<std::string> want = {
        progressBytes(none, 1),  // play begins
        progressBytes(a, 1),     // "a"
        progressBytes(a, 2),     // Right
        progressBytes(a, 2),     // the solution view, and the key that closes it
        progressBytes(a, 2),     // "+"
        progressBytes("A" + std::string(1, empty) + std::string(123, empty), 2),  // space on an empty cell
    };
    EXPECT_EQ(kept.keeper.kept, want);
    EXPECT_EQ(kept.keeper.asked, "kwirl6.sav");
    EXPECT_EQ(kept.keeper.ends, 1);
    EXPECT_EQ(kept.keeper.keptAtEnd, want.size());
    // What was kept last is what "Y" saved.
    EXPECT_EQ(readFile(dir / "kwirl6.sav"), kept.keeper.kept.back());
}

TEST(SessionKeeperTest, AClickThatMovesTheCursorIsKept) {
    TempDir dir;
    // The fifth row's first white square (cell 43 in the tests of clicks).
    const Kept kept = runKept(" {click:40,170}", dir.path());
    ASSERT_EQ(kept.keeper.kept.size(), 2U);
    const std::optional<SavedProgress> moved = readProgressBytes(kept.keeper.kept[1], cellCount);
    ASSERT_TRUE(moved);
    EXPECT_NE(moved->cursorCell, 1);
    EXPECT_EQ(kept.keeper.ends, 0);  // no quit: the session stays
}

TEST(SessionKeeperTest, TheStartRestoresFromTheFileTheKeeperNames) {
    TempDir dir;
    writeFile(dir / "kwirl6.sav", progressBytes("S" + std::string(124, empty), 1));
    writeFile(dir / "kwirl6.session", progressBytes(std::string(2, empty) + "K" + std::string(122, empty), 3));
    // "C" continues the session's game, and "N" keeps nothing of it.
    const Kept kept = runKept(" c{Esc}n", dir.path(), "kwirl6.session");
    ASSERT_TRUE(kept.result.ended);
    ASSERT_FALSE(kept.keeper.kept.empty());
    EXPECT_EQ(kept.keeper.kept.front(), progressBytes(std::string(2, empty) + "K" + std::string(122, empty), 3));
    EXPECT_EQ(readFile(dir / "kwirl6.sav"), progressBytes("S" + std::string(124, empty), 1));
    EXPECT_EQ(kept.keeper.ends, 1);
}

TEST(SessionKeeperTest, RenewIsKeptAsAnEmptyGridOnCell1) {
    TempDir dir;
    writeFile(dir / "kwirl6.sav", progressBytes("S" + std::string(124, empty), 7));
    const Kept kept = runKept(" r", dir.path());
    ASSERT_EQ(kept.keeper.kept.size(), 1U);
    EXPECT_EQ(kept.keeper.kept.front(), progressBytes(std::string(125, empty), 1));
}

TEST(SessionKeeperTest, NothingIsKeptOnTheTitleOrAtTheQuestions) {
    TempDir dir;
    writeFile(dir / "kwirl6.sav", progressBytes("S" + std::string(124, empty), 7));
    EXPECT_TRUE(runKept("", dir.path()).keeper.kept.empty());
    EXPECT_TRUE(runKept(" xyz", dir.path()).keeper.kept.empty());  // the continue-or-renew question drops them
    const Kept quitting = runKept(" c{Esc}abc", dir.path());
    EXPECT_EQ(quitting.keeper.kept.size(), 1U);  // only play's beginning; the save question waits
    EXPECT_EQ(quitting.keeper.ends, 0);
}

// The session file of the window and the page: beside the progress file,
// in its format, restored in its place, removed at the quit.
class CountingSessionFile : public SessionFile {
public:
    using SessionFile::SessionFile;
    int changes = 0, damages = 0;

protected:
    void changed() override { ++changes; }
    void damaged() override { ++damages; }
};

TEST(SessionFileTest, KeepsBesideTheProgressFileAndRestoresInItsPlace) {
    EXPECT_EQ(SessionFile::sessionFileOf("kwirl6.sav"), "kwirl6.session");
    EXPECT_EQ(SessionFile::sessionFileOf("kwirl-0123abcd.sav"), "kwirl-0123abcd.session");
    TempDir dir;
    const std::string game = progressBytes("AB" + std::string(123, empty), 2);
    {
        CountingSessionFile keeper(dir.path().string(), 125);
        // No session yet: the progress file is what the start reads.
        EXPECT_EQ(keeper.restoreFrom("kwirl6.sav"), "kwirl6.sav");
        keeper.keep(game);
        keeper.settle();
        keeper.keep(game);  // the same again writes nothing
        keeper.settle();
        EXPECT_EQ(keeper.changes, 1);
        EXPECT_EQ(readFile(dir / "kwirl6.session"), game);
    }
    CountingSessionFile next(dir.path().string(), 125);
    EXPECT_EQ(next.restoreFrom("kwirl6.sav"), "kwirl6.session");
    next.end();
    EXPECT_FALSE(std::filesystem::exists(dir / "kwirl6.session"));
    EXPECT_EQ(next.damages, 0);
}

TEST(SessionFileTest, ADamagedSessionIsDroppedAndTheProgressFileOffered) {
    TempDir dir;
    for (const std::string& bytes : {std::string("not a game"), progressBytes(std::string(125, 'a'), 1),
                                     progressBytes(std::string(124, empty), 1)}) {
        writeFile(dir / "kwirl6.session", bytes);
        CountingSessionFile keeper(dir.path().string(), 125);
        EXPECT_EQ(keeper.restoreFrom("kwirl6.sav"), "kwirl6.sav");
        EXPECT_EQ(keeper.damages, 1);
        EXPECT_FALSE(std::filesystem::exists(dir / "kwirl6.session"));
    }
}

// The session of the former progress key's name goes to the new name only
// when it is a file and the new name has none.
TEST(SessionFileTest, TakesOverOnlyAFormerSessionFileWhereTheNewNameHasNone) {
    struct Case {
        const char* name;
        bool formerIsFile, formerIsFolder, ownIsFile;
        const char* ownHolds;  // what kwirl-new.session holds after: "former", "own" or "none"
    };
    const Case cases[] = {
        {"a former file", true, false, false, "former"},
        {"the new name's own file", true, false, true, "own"},
        {"a folder of the former name", false, true, false, "none"},
        {"no former file", false, false, false, "none"},
    };
    const std::string former = progressBytes("F" + std::string(124, empty), 1);
    const std::string own = progressBytes("O" + std::string(124, empty), 1);
    for (const Case& c : cases) {
        TempDir dir;
        if (c.formerIsFile) writeFile(dir / "kwirl-old.session", former);
        if (c.formerIsFolder) std::filesystem::create_directory(dir / "kwirl-old.session");
        if (c.ownIsFile) writeFile(dir / "kwirl-new.session", own);
        CountingSessionFile keeper(dir.path().string(), 125);
        keeper.takeOver("kwirl-old.sav", "kwirl-new.sav");
        const std::string holds = c.ownHolds;
        EXPECT_EQ(keeper.changes, holds == "former" ? 1 : 0) << c.name;
        if (holds == "none") {
            EXPECT_FALSE(std::filesystem::exists(dir / "kwirl-new.session")) << c.name;
        } else {
            EXPECT_EQ(readFile(dir / "kwirl-new.session"), holds == "former" ? former : own) << c.name;
        }
        EXPECT_EQ(std::filesystem::exists(dir / "kwirl-old.session"),
                  (c.formerIsFile || c.formerIsFolder) && holds != "former")
            << c.name;
    }
}

// The largest crossword, 25x25 squares with no black square: 625 cells.
TEST(SessionFileTest, TheLargestCrosswordsSessionIsReadWhole) {
    TempDir dir;
    const std::string game = progressBytes(std::string(624, empty) + "Z", 625);
    writeFile(dir / "kwirl-big.session", game);
    CountingSessionFile keeper(dir.path().string(), 625);
    EXPECT_EQ(keeper.restoreFrom("kwirl-big.sav"), "kwirl-big.session");
    EXPECT_EQ(keeper.damages, 0);
}

// The window's keeper leaves each key's bytes pending until they are
// settled. Each way a run can end, with a key pending: what the session file
// holds then (the file of the key before, "before"), and that no temporary
// file is left.
std::set<std::string> namesIn(const std::filesystem::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
}

struct PendingEnd {
    const char* name;
    void (*end)(std::optional<CountingSessionFile>& keeper);
    const char* holds;  // "after", "before" or "none"
    int changes;        // the writes told to the host, while the keeper is there
};
void PrintTo(const PendingEnd& end, std::ostream* out) { *out << end.name; }

class SessionPendingTest : public ::testing::TestWithParam<PendingEnd> {};

TEST_P(SessionPendingTest, EachEndWritesOrDropsThePendingKey) {
    TempDir dir;
    const std::string before = progressBytes("AB" + std::string(123, empty), 2);
    const std::string after = progressBytes("ABC" + std::string(122, empty), 3);
    std::optional<CountingSessionFile> keeper;
    keeper.emplace(dir.path().string(), 125);
    ASSERT_EQ(keeper->restoreFrom("kwirl6.sav"), "kwirl6.sav");
    keeper->keep(before);
    EXPECT_FALSE(std::filesystem::exists(dir / "kwirl6.session"));  // pending, not written
    keeper->settle();
    ASSERT_EQ(readFile(dir / "kwirl6.session"), before);
    keeper->keep(after);
    EXPECT_EQ(readFile(dir / "kwirl6.session"), before);

    GetParam().end(keeper);
    const std::string holds = GetParam().holds;
    if (holds == "none") {
        EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{});
    } else {
        EXPECT_EQ(readFile(dir / "kwirl6.session"), holds == "after" ? after : before);
        EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"kwirl6.session"});
    }
    if (keeper) {
        EXPECT_EQ(keeper->changes, GetParam().changes);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ends, SessionPendingTest,
    ::testing::Values(
        // The frontend once the key's frame is shown.
        PendingEnd{"Settled", [](std::optional<CountingSessionFile>& k) { k->settle(); }, "after", 2},
        // The run left without the quit (an error, the window closed twice): the keeper's end.
        PendingEnd{"Destroyed", [](std::optional<CountingSessionFile>& k) { k.reset(); }, "after", 0},
        // A signal's handler, the display lost: the program ends right after, telling no host.
        PendingEnd{"FromOutside", [](std::optional<CountingSessionFile>& k) { k->settleFromOutside(); }, "after", 1},
        // The quit: "N" keeps nothing, and what "Y" saved is in the progress file.
        PendingEnd{"Ended", [](std::optional<CountingSessionFile>& k) { k->end(); }, "none", 1},
        PendingEnd{"EndedThenDestroyed",
                   [](std::optional<CountingSessionFile>& k) {
                       k->end();
                       k.reset();
                   },
                   "none", 0},
        // The same bytes again: one write.
        PendingEnd{"KeptTwiceThenSettled",
                   [](std::optional<CountingSessionFile>& k) {
                       k->keep(progressBytes("ABC" + std::string(122, empty), 3));
                       k->settle();
                       k->settle();
                   },
                   "after", 2},
        // A key that brings the letters back to what the file holds leaves nothing to write.
        PendingEnd{"KeptBackThenSettled",
                   [](std::optional<CountingSessionFile>& k) {
                       k->keep(progressBytes("AB" + std::string(123, empty), 2));
                       k->settle();
                       k->settleFromOutside();
                       k.reset();
                   },
                   "before", 0}),
    [](const ::testing::TestParamInfo<PendingEnd>& end) { return end.param.name; });

// The signal that ends the window's game (SIGTERM, SIGHUP, SIGINT) comes
// with a key pending, or in the middle of its settle (at the flush of the
// temporary file): the handler writes the key's session whole itself, and
// the next start offers it. A child process takes the signal and dies of it.
const SessionFile* signalled = nullptr;
void endBySignal(int signal) {
    if (signalled != nullptr) signalled->settleFromOutside();
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

// Takes the signal when the settle flushes its temporary file.
class SignalledAtFlush : public SessionFile {
public:
    using SessionFile::SessionFile;
    bool signalAtFlush = false;

protected:
    bool flush(int fd) override {
        if (signalAtFlush) ::raise(SIGTERM);
        return SessionFile::flush(fd);
    }
};

TEST(SessionSignalTest, TheHandlerWritesThePendingKeyWhole) {
    for (const bool inSettle : {false, true}) {
        TempDir dir;
        const std::string before = progressBytes("AB" + std::string(123, empty), 2);
        const std::string after = progressBytes("ABC" + std::string(122, empty), 3);
        SignalledAtFlush keeper(dir.path().string(), 125);
        ASSERT_EQ(keeper.restoreFrom("kwirl6.sav"), "kwirl6.sav");
        keeper.keep(before);
        keeper.settle();
        ASSERT_EQ(readFile(dir / "kwirl6.session"), before);

        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            signalled = &keeper;
            struct sigaction ending {};
            ending.sa_handler = endBySignal;
            sigemptyset(&ending.sa_mask);
            ::sigaction(SIGTERM, &ending, nullptr);
            keeper.keep(after);
            keeper.signalAtFlush = inSettle;
            if (inSettle)
                keeper.settle();
            else
                ::raise(SIGTERM);
            ::_exit(0);  // the signal did not end the child
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status << " " << inSettle;
        EXPECT_EQ(readFile(dir / "kwirl6.session"), after) << inSettle;
        // The settle cut short leaves its temporary file, as a write killed half-way does; the handler's is renamed.
        std::vector<std::string> left;
        for (const std::string& name : namesIn(dir.path()))
            if (name != "kwirl6.session") left.push_back(name);
        if (inSettle) {
            ASSERT_EQ(left.size(), 1U);
            EXPECT_EQ(left[0].rfind(".kwirl6.session.", 0), 0U) << left[0];
            EXPECT_NE(left[0], ".kwirl6.session.signal");
        } else {
            EXPECT_TRUE(left.empty()) << left[0];
        }
        std::string whyNot;
        const std::optional<FolderLock> lock = FolderLock::take(dir.path(), whyNot);
        ASSERT_TRUE(lock) << whyNot;
        EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"kwirl6.session", "kwirl6.sav.lock"}));
        CountingSessionFile next(dir.path().string(), 125);
        EXPECT_EQ(next.restoreFrom("kwirl6.sav"), "kwirl6.session");
        EXPECT_EQ(next.damages, 0);
    }
}

// A folder that takes no file: nothing is written by any of the keeper's
// writes, nothing is left, and the keeper goes on taking keys.
TEST(SessionFileTest, AFolderThatTakesNoFileKeepsNothingAndFailsNothing) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not stop the superuser";
    TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
    {
        CountingSessionFile keeper(dir.path().string(), 125);
        EXPECT_EQ(keeper.restoreFrom("kwirl6.sav"), "kwirl6.sav");
        keeper.keep(progressBytes("A" + std::string(124, empty), 1));
        keeper.settle();
        keeper.keep(progressBytes("AB" + std::string(123, empty), 2));
        keeper.settleFromOutside();
        keeper.settle();
        EXPECT_EQ(keeper.changes, 0);
    }
    ::chmod(dir.path().c_str(), 0755);
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{});
}

// A session write that the system stops half-way: the process killed after
// part of the bytes (the file size limit's signal), or the write refused
// (the limit's error). The session kept before is still whole under its
// name; a killed write's temporary file goes at the next start.
struct BrokenWrite {
    const char* name;
    bool killed;
};
void PrintTo(const BrokenWrite& broken, std::ostream* out) { *out << broken.name; }

class SessionWriteTest : public ::testing::TestWithParam<BrokenWrite> {};

TEST_P(SessionWriteTest, LeavesTheSessionKeptBeforeWhole) {
    TempDir dir;
    const std::string before = progressBytes("AB" + std::string(123, empty), 2);
    const std::string after = progressBytes("ABC" + std::string(122, empty), 3);
    CountingSessionFile keeper(dir.path().string(), 125);
    ASSERT_EQ(keeper.restoreFrom("kwirl6.sav"), "kwirl6.sav");
    keeper.keep(before);
    keeper.settle();
    ASSERT_EQ(readFile(dir / "kwirl6.session"), before);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Ten bytes reach the disk; the next write kills (or is refused).
        const rlimit noCore{0, 0}, tenBytes{10, 10};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::signal(SIGXFSZ, GetParam().killed ? SIG_DFL : SIG_IGN);
        if (::setrlimit(RLIMIT_FSIZE, &tenBytes) != 0) ::_exit(3);
        keeper.keep(after);
        keeper.settle();
        ::_exit(keeper.changes == 1 ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (GetParam().killed) {
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    } else {
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;  // nothing counted as kept
    }
    EXPECT_EQ(readFile(dir / "kwirl6.session"), before);
    const std::set<std::string> names = namesIn(dir.path());
    // The killed write's ten bytes: in ".kwirl6.session." and six letters or digits.
    std::vector<std::string> left;
    for (const std::string& name : names)
        if (name != "kwirl6.session") left.push_back(name);
    if (GetParam().killed) {
        ASSERT_EQ(left.size(), 1U);
        EXPECT_EQ(left[0].size(), std::string(".kwirl6.session.AbC123").size());
        EXPECT_EQ(left[0].rfind(".kwirl6.session.", 0), 0U) << left[0];
        EXPECT_EQ(readFile(dir / left[0]), after.substr(0, 10));
    } else {
        EXPECT_TRUE(left.empty());
    }

    // The next start holds the folder, clears the temporary file and offers the session kept before.
    std::string whyNot;
    const std::optional<FolderLock> lock = FolderLock::take(dir.path(), whyNot);
    ASSERT_TRUE(lock) << whyNot;
    EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"kwirl6.session", "kwirl6.sav.lock"}));
    CountingSessionFile next(dir.path().string(), 125);
    EXPECT_EQ(next.restoreFrom("kwirl6.sav"), "kwirl6.session");
    EXPECT_EQ(next.damages, 0);
    next.end();
}

INSTANTIATE_TEST_SUITE_P(Broken, SessionWriteTest,
                         ::testing::Values(BrokenWrite{"Killed", true}, BrokenWrite{"Refused", false}),
                         [](const ::testing::TestParamInfo<BrokenWrite>& broken) { return broken.param.name; });

}  // namespace
}  // namespace kwirl
