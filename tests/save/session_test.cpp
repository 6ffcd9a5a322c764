// The unfinished session: what the game tells a host's session keeper (the
// letters and the cursor cell after each key, the end at quit) and that the
// start restores from the file the keeper names.
#include <optional>
#include <string>
#include <vector>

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
        keeper.keep(game);  // the same again writes nothing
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

// The largest crossword, 25x25 squares with no black square: 625 cells.
TEST(SessionFileTest, TheLargestCrosswordsSessionIsReadWhole) {
    TempDir dir;
    const std::string game = progressBytes(std::string(624, empty) + "Z", 625);
    writeFile(dir / "kwirl-big.session", game);
    CountingSessionFile keeper(dir.path().string(), 625);
    EXPECT_EQ(keeper.restoreFrom("kwirl-big.sav"), "kwirl-big.session");
    EXPECT_EQ(keeper.damages, 0);
}

}  // namespace
}  // namespace kwirl
