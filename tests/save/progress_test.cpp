// The progress file: what a save writes, what the next start makes of it,
// and the saves that fail.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/folder_lock.hpp"
#include "support/test_support.hpp"

namespace kwirl {
namespace {

using test::GameRun;
using test::readFile;
using test::TempDir;
using test::textAt;
using test::writeFile;

namespace fs = std::filesystem;

// Plays scripted games in temporary folders and compares the bytes of kwirl6.sav, the state of the
// game and parts of the screen with what they should be. A typical test first plays a game that
// saves, then starts a second one in the same folder and looks at what it restored, kept or
// replaced. Runs inside the test process can have faults set in their file layer; other tests
// start the built command through the shell, some under strace, to see its exit status and error
// output. The screen of a start without a progress file is shared as the reference for a game that
// restored nothing.
constexpr char empty = '\xFF';
// The first line of the file for an empty grid, one byte for each of the 125 cells. The marker is
// a char, so it compares equal to a byte read back from the file whether or not char is signed.
const std::string noLetters(125, empty);

// A file as a save writes it: the cell bytes, CR LF, the cell number between spaces, CR LF.
std::string progressBytes(const std::string& cells, int cell) {
    // Nothing is checked here, because the tests of bad files also pass lines of the wrong length
    // and cell numbers such as 0 and 126. Cell 9 gives a second line of a space, "9" and a space.
    return cells + "\r\n " + std::to_string(cell) + " \r\n";
}

// Pixel rectangles of the play screen: the board and the side panel with its frame.
struct Region {
    // Both corners belong to the rectangle, so the board is 314 pixels wide (11 to 324) and 276
    // high (72 to 347).
    int x1, y1, x2, y2;
};
constexpr Region board{11, 72, 324, 347};
constexpr Region sidePanel{342, 59, 639, 351};

::testing::AssertionResult sameRegion(const Screen& got, const Screen& want, Region r) {
    // The comparison ends at the first pixel that differs and names it with both colours, so a
    // failed test gives one position to look at instead of one message per pixel.
    for (int y = r.y1; y <= r.y2; ++y)
        for (int x = r.x1; x <= r.x2; ++x)
            if (got.pixel(x, y) != want.pixel(x, y))
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << int(got.pixel(x, y))
                                                     << ", want " << int(want.pixel(x, y));
    return ::testing::AssertionSuccess();
}

// A directory iterator gives names in no fixed order and they are not sorted here, so this suits
// the checks that expect one name or none. Compare with listing() further down when a folder holds
// more. Subfolders are listed too, and so is a temporary file that a save left behind.
std::vector<std::string> fileNames(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    return names;
}

// The screen of a start without any progress file, cursor on cell 1.
const Screen& freshScreen() {
    // The run is played at the first call and kept until the test program ends, which keeps the
    // returned reference valid. The single space leaves the title screen; then the keys run out
    // and the board stays as first drawn.
    static GameRun fresh(" ");
    return fresh.screen();
}

// Table cases print as their names.
template <class Case>
requires requires(const Case& c) { c.name; }
// GoogleTest finds this by the namespace of the case type. The constraint limits it to types with
// a name member; without the function, a failing case would be printed as the raw bytes of its
// struct.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// --- Saving ---------------------------------------------------------------

struct SaveCase {
    const char* name;
    // Begins with the space that leaves the title screen and ends with Esc and "y", which quits
    // and saves.
    const char* script;
    std::string bytes;
};

class SaveBytesTest : public ::testing::TestWithParam<SaveCase> {};

// Letters do not move the cursor, only the arrows do. In ClearedCellIsEmptyAgain "a" and "b" are
// both typed in cell 1, "c" goes into cell 2, and the space typed back in cell 1 empties it, so
// the file starts with an empty byte and "C".
TEST_P(SaveBytesTest, WritesTheLettersAndTheCursorCell) {
    const SaveCase& c = GetParam();
    GameRun run(c.script);
    // If the keys ran out before the game ended, there would be no finished save to compare, so
    // the test stops here.
    ASSERT_TRUE(run.result.ended);
    EXPECT_EQ(run.result.exitStatus, 0);
    EXPECT_FALSE(run.game().saveFailure());
    EXPECT_EQ(readFile(run.ownDirectory->path() / "kwirl6.sav"), c.bytes);
    // The progress file must be the only name in the folder, so a temporary file left by the save
    // would fail the test.
    EXPECT_EQ(fileNames(run.ownDirectory->path()), std::vector<std::string>{"kwirl6.sav"});
}

// Cell 1 is in the top row's third column; Down then Left reaches cell 9,
// Down alone cell 10, Left then Up the last cell, 125.
INSTANTIATE_TEST_SUITE_P(
    Bytes, SaveBytesTest,
    ::testing::Values(SaveCase{"LetterInCell1CursorOn9", " c{Down}{Left}{Esc}y",
                               "C" + std::string(124, empty) + std::string("\r\n\x20\x39\x20\r\n")},
                      SaveCase{"AllEmptyCursorOn1", " {Esc}y", std::string(125, empty) + "\r\n 1 \r\n"},
                      SaveCase{"TwoDigitCell", " {Down}q{Esc}y",
                               std::string(9, empty) + "Q" + std::string(115, empty) + "\r\n 10 \r\n"},
                      SaveCase{"LastCellWithALetter", " {Left}{Up}z{Esc}y", std::string(124, empty) + "Z\r\n 125 \r\n"},
                      SaveCase{"ClearedCellIsEmptyAgain", " ab{Right}c{Left} {Esc}y",
                               std::string(1, empty) + "C" + std::string(123, empty) + "\r\n 1 \r\n"}),
    [](const auto& test) { return std::string(test.param.name); });

// --- Restoring ------------------------------------------------------------

// A saved game: "C" in cell 1, "X" in cell 3, the cursor on cell 2.
class SavedGameTest : public ::testing::Test {
protected:
    // The quit is left out so that the script serves twice: with "{Esc}y" added it makes the saved
    // game, and alone it draws the board that a restored game must match. The two Rights lead from
    // cell 1 to cell 3 and the Left back to cell 2.
    static constexpr const char* typing = " c{Right}{Right}x{Left}";

    // The file is made by playing, not by writing bytes, so the restore is tested on what a save
    // really leaves. Checking the bytes here keeps a broken save from looking like a broken
    // restore: a failed ASSERT in SetUp makes GoogleTest skip the test body.
    void SetUp() override {
        GameRun save(std::string(typing) + "{Esc}y", dir.path());
        ASSERT_TRUE(save.result.ended);
        saved = readFile(dir / "kwirl6.sav");
        ASSERT_EQ(saved, progressBytes("C" + std::string(1, empty) + "X" + std::string(122, empty), 2));
    }

    static void expectLetters(Game& game, const std::string& cells) {
        for (int cell = 1; cell <= 125; ++cell) {
            // Cell numbers start at 1 and string positions at 0, so cell 3 is read from cells[2].
            // The marker byte stands for a cell that the game reports as an empty string.
            const char c = cells[static_cast<std::size_t>(cell - 1)];
            EXPECT_EQ(game.cellLetters(cell), c == empty ? "" : std::string(1, c)) << "cell " << cell;
        }
    }

    // Each test gets a new fixture object, and so a folder of its own; a test that saves over the
    // file cannot disturb the next one.
    TempDir dir;
    // The bytes of the file after SetUp, compared again at the end of tests that must leave it
    // alone.
    std::string saved;
};

TEST_F(SavedGameTest, AsksWithTheSavedLettersAndCursorShown) {
    // The space leaves the title screen and the script is then empty, so the run stops at the
    // question with the saved game already drawn.
    GameRun asking(" ", dir.path());
    EXPECT_FALSE(asking.result.ended);
    // Played in another folder, this game reaches the same letters and cursor by typing, so its
    // board is the picture to expect without listing any pixels.
    GameRun typed(typing);
    EXPECT_TRUE(sameRegion(asking.screen(), typed.screen(), board));
    EXPECT_EQ(asking.game().currentCell, 2);
    const char* question[] = {"           ", "  Want To  ", "  Continue ", "     OR    ",
                              "    Renew  ", "           ", "    C/R    ", "           "};
    // The eight strings are 11 characters wide and fill rows 11 to 18 from column 54, blanks
    // included, so leftovers of the panel underneath would show as a mismatch. Colour number 14 is
    // the colour of the text.
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(textAt(asking.screen(), 11 + i, 54, question[i], 14));
    // Green all around the question, up to the red frame.
    EXPECT_EQ(asking.pixel(360, 100), 2);
    EXPECT_EQ(asking.pixel(620, 340), 2);
    EXPECT_EQ(asking.pixel(352, 72), 4);
}

TEST_F(SavedGameTest, ContinueKeepsTheGame) {
    GameRun resumed(" c", dir.path());
    EXPECT_FALSE(resumed.result.ended);  // playing, the key loop found no more keys
    EXPECT_EQ(resumed.game().resumed, 1);
    EXPECT_EQ(resumed.game().hasSavedLetters, 1);
    EXPECT_EQ(resumed.game().currentCell, 2);
    expectLetters(resumed.game(), "C" + std::string(1, empty) + "X" + std::string(122, empty));
    GameRun typed(typing);
    EXPECT_TRUE(sameRegion(resumed.screen(), typed.screen(), board));
    // The side panel must equal that of a fresh start, which shows that the question was fully
    // painted over after the answer.
    EXPECT_TRUE(sameRegion(resumed.screen(), freshScreen(), sidePanel));
    // Continuing reads the file but does not write it; only a save at quit may change it.
    EXPECT_EQ(readFile(dir / "kwirl6.sav"), saved);
}

TEST_F(SavedGameTest, PlayGoesOnFromTheSavedCell) {
    // The first "c" answers the question and is not typed into the grid. Right then moves from the
    // saved cell 2 to cell 3, where "y" replaces the saved "X", so the result depends on both the
    // letters and the cursor being restored.
    GameRun resumed(" c{Right}y{Esc}y", dir.path());
    ASSERT_TRUE(resumed.result.ended);
    EXPECT_EQ(readFile(dir / "kwirl6.sav"),
              progressBytes("C" + std::string(1, empty) + "Y" + std::string(122, empty), 3));
}

TEST_F(SavedGameTest, RenewEmptiesTheGridButNotTheFile) {
    GameRun renewed(" r", dir.path());
    EXPECT_FALSE(renewed.result.ended);
    // The game remembers the answer in this field: 1 after "C", 0 after "R".
    EXPECT_EQ(renewed.game().resumed, 0);
    EXPECT_EQ(renewed.game().currentCell, 1);
    expectLetters(renewed.game(), noLetters);
    // Letters gone, the cursor erased from cell 2 and drawn on cell 1: a fresh board.
    EXPECT_TRUE(sameRegion(renewed.screen(), freshScreen(), board));
    EXPECT_TRUE(sameRegion(renewed.screen(), freshScreen(), sidePanel));
    // Renewing changes the game in memory only. A player who renews and then quits without saving
    // still has the old game.
    EXPECT_EQ(readFile(dir / "kwirl6.sav"), saved);
}

TEST_F(SavedGameTest, NoAtQuitLeavesTheSavedGame) {
    // After the "c" that continues, "z" overwrites the "X" in cell 3 and Down moves the cursor, so
    // both lines of the file would change if "n" saved anything.
    GameRun changed(" c{Right}z{Down}{Esc}n", dir.path());
    ASSERT_TRUE(changed.result.ended);
    EXPECT_EQ(changed.result.exitStatus, 0);
    EXPECT_EQ(readFile(dir / "kwirl6.sav"), saved);
    EXPECT_EQ(fileNames(dir.path()), std::vector<std::string>{"kwirl6.sav"});
}

TEST_F(SavedGameTest, AFileWhoseLengthCannotBeReadIsClosedForTheSaveAndKept) {
    // HeadlessRun is used in place of GameRun because it does not play until run() is called,
    // which leaves room to set the fault first.
    HeadlessRun run(" q{Esc}y", 0, dir.path());
    run.platform().files.failFileStatus(EIO);
    const RunResult result = run.run();
    ASSERT_TRUE(result.ended);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_FALSE(run.game().saveFailure());
    EXPECT_EQ(run.game().hasSavedLetters, 0);  // the game plays as without a progress file
    ASSERT_TRUE(run.game().unreadProgress());
    // Only the system's wording of EIO is looked for, so the rest of the message can change
    // freely.
    EXPECT_NE(run.game().unreadProgress()->find("Input/output error"), std::string::npos);
    // The file that could not be read stays; the save took a new name beside it.
    EXPECT_EQ(readFile(dir / "kwirl6.sav"), saved);
    // The new file holds "Q" and nothing of the old "C" and "X": the game began with an empty
    // grid, and the save did not mix the two.
    EXPECT_EQ(readFile(dir / "kwirl6.sav.1"), progressBytes("Q" + std::string(124, empty), 1));
}

struct AnswerCase {
    const char* name;
    const char* script;
    // Selects the expected state: true means the saved letters with the cursor on cell 2, false an
    // empty grid with the cursor on cell 1.
    bool continued;
};

// The saved game comes from SavedGameTest, which is already a GoogleTest fixture. The parameter is
// therefore added through WithParamInterface; TestWithParam would bring in a second
// ::testing::Test base.
class AnswerTest : public SavedGameTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(AnswerTest, OnlyCOrRAnswers) {
    const AnswerCase& c = GetParam();
    GameRun run(c.script, dir.path());
    EXPECT_EQ(run.game().resumed, c.continued ? 1 : 0);
    EXPECT_EQ(run.game().currentCell, c.continued ? 2 : 1);
    // This also shows that the ignored keys typed nothing: the "q" and "Q" of the scripts, for
    // instance, must not turn up in a cell once the question is answered.
    expectLetters(run.game(), c.continued ? "C" + std::string(1, empty) + "X" + std::string(122, empty) : noLetters);
    EXPECT_TRUE(sameRegion(run.screen(), freshScreen(), sidePanel));
}

// CapsLock is on while the game runs, so a shifted letter of the script is
// the lower-case key.
INSTANTIATE_TEST_SUITE_P(Answers, AnswerTest,
                         ::testing::Values(AnswerCase{"UpperC", " c", true}, AnswerCase{"LowerC", " C", true},
                                           AnswerCase{"UpperR", " r", false}, AnswerCase{"LowerR", " R", false},
                                           AnswerCase{"OtherKeysIgnoredThenC",
                                                      " {Esc}yn {Enter}{Up}{F1}{Home}1/x{KP5}c", true},
                                           AnswerCase{"OtherKeysIgnoredThenR", " {Esc}{Down}Qq+[\\r", false}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(SavedGameTest, EscDoesNotLeaveTheQuestion) {
    // The "x", "y" and Right after the two Escs would fill cell 2 and move the cursor to cell 3 if
    // the game were already being played.
    GameRun run(" {Esc}{Esc}xy{Right}", dir.path());
    EXPECT_FALSE(run.result.ended);
    EXPECT_TRUE(textAt(run.screen(), 17, 54, "    C/R    ", 14));
    EXPECT_EQ(run.game().currentCell, 2);
    EXPECT_EQ(run.game().cellLetters(2), "");
}

TEST(ResumeTest, StartsOnAcross1WhateverClueWasShownAtTheSave) {
    TempDir dir;
    // The keys between "k" and Esc type no letter and move no cursor, so the file is the same as
    // after "k" alone.
    GameRun save(" k]++{Esc}y", dir.path());
    ASSERT_TRUE(save.result.ended);
    // The file holds the letters and the cursor cell, nothing of the clue panel.
    EXPECT_EQ(readFile(dir / "kwirl6.sav"), progressBytes("K" + std::string(124, empty), 1));
    GameRun resumed(" c", dir.path());
    ASSERT_EQ(resumed.game().resumed, 1);
    // Across is the active list and both lists stand at their first entry, as a start without a
    // saved game would have them.
    EXPECT_EQ(resumed.game().acrossActive, 1);
    EXPECT_EQ(resumed.game().downActive, 0);
    EXPECT_EQ(resumed.game().acrossIndex, 1);
    EXPECT_EQ(resumed.game().downIndex, 1);
    // Rows 23 to 29, columns 1 to 41: the clue panel of a fresh start.
    EXPECT_TRUE(sameRegion(resumed.screen(), freshScreen(), Region{0, 22 * 16, 41 * 8 - 1, 29 * 16 - 1}));
}

// --- Files that offer no saved game ----------------------------------------

struct NoGameCase {
    const char* name;
    // A std::function and not a plain function pointer, since some cases carry a string of letters
    // with them.
    std::function<void(const fs::path&)> make;  // puts kwirl6.sav (or not) into the directory
    bool needsPermissions = false;              // relies on file permissions
};

void put(const fs::path& dir, const std::string& bytes) { writeFile(dir / "kwirl6.sav", bytes); }

// A file that would offer a game but for one byte of cell 60.
std::string withCell60(char c) {
    // The other 124 cells hold "E" and the cell number 9 is valid, so the byte given for cell 60
    // (position 59) is the one reason to refuse the file.
    std::string cells(125, 'E');
    cells[59] = c;
    return progressBytes(cells, 9);
}

std::vector<NoGameCase> noGameCases() {
    // The lambdas copy this string, because they run long after the function has returned. Many
    // cases spoil a single thing: FirstLineShort has 124 letters but a good cell number, Cell126
    // good letters but a cell just past the end. CodeZeroInPlaceOfALineEnd is 126 + 6 = 132 bytes
    // long, the same as a good file with a one-digit cell (125 + 2 + 3 + 2), so its length alone
    // cannot give it away.
    const std::string letters(125, 'K');
    return {
        {"NoFile", [](const fs::path&) {}},
        {"AllCellsEmpty", [](const fs::path& d) { put(d, progressBytes(noLetters, 77)); }},
        {"Empty", [](const fs::path& d) { put(d, ""); }},
        {"FirstLineShort", [=](const fs::path& d) { put(d, progressBytes(letters.substr(1), 10)); }},
        {"FirstLineLong", [=](const fs::path& d) { put(d, progressBytes(letters + "K", 9)); }},
        {"LowerCaseLetter", [](const fs::path& d) { put(d, withCell60('e')); }},
        {"Digit", [](const fs::path& d) { put(d, withCell60('5')); }},
        {"Space", [](const fs::path& d) { put(d, withCell60(' ')); }},
        {"At", [](const fs::path& d) { put(d, withCell60('@')); }},
        {"Bracket", [](const fs::path& d) { put(d, withCell60('[')); }},
        {"Code254", [](const fs::path& d) { put(d, withCell60('\xFE')); }},
        {"LineFeed", [](const fs::path& d) { put(d, withCell60('\n')); }},
        {"Code26", [](const fs::path& d) { put(d, withCell60('\x1A')); }},
        {"CodeZero", [](const fs::path& d) { put(d, withCell60('\0')); }},
        {"ExtraCodeZero",
         [=](const fs::path& d) { put(d, progressBytes(letters.substr(0, 60) + '\0' + letters.substr(60), 9)); }},
        {"FirstLineEndsInALoneCr", [=](const fs::path& d) { put(d, letters + "\r3\r \n \n"); }},
        {"CodeZeroInPlaceOfALineEnd",
         [=](const fs::path& d) { put(d, letters.substr(0, 60) + '\0' + letters.substr(60) + "\r\n 1 \r"); }},
        {"SecondLineMissing", [=](const fs::path& d) { put(d, letters + "\r\n     "); }},
        {"SecondLineNotANumber", [=](const fs::path& d) { put(d, letters + "\r\n abc \r\n"); }},
        {"SecondLineHexadecimal", [=](const fs::path& d) { put(d, letters + "\r\n 0x7 \r\n"); }},
        {"CellZero", [=](const fs::path& d) { put(d, progressBytes(letters, 0)); }},
        {"CellNegative", [=](const fs::path& d) { put(d, letters + "\r\n-5 \r\n"); }},
        {"Cell126", [=](const fs::path& d) { put(d, progressBytes(letters, 126)); }},
        {"Cell999", [=](const fs::path& d) { put(d, progressBytes(letters, 999)); }},
        {"CellFraction", [=](const fs::path& d) { put(d, letters + "\r\n 9.5 \r\n"); }},
        {"BytesAfterTheNumber", [=](const fs::path& d) { put(d, progressBytes(letters, 9) + "K"); }},
        {"Huge", [=](const fs::path& d) { put(d, progressBytes(letters, 9) + std::string(8 << 20, 'K')); }},
        {"Directory", [](const fs::path& d) { fs::create_directory(d / "kwirl6.sav"); }},
        {"Pipe", [](const fs::path& d) { ASSERT_EQ(::mkfifo((d / "kwirl6.sav").c_str(), 0600), 0); }},
        {"SymbolicLinkLoop", [](const fs::path& d) { fs::create_symlink("kwirl6.sav", d / "kwirl6.sav"); }},
        {"Unreadable",
         [=](const fs::path& d) {
             // The content would offer a game, so the missing permission is what must stop it.
             put(d, progressBytes(letters, 9));
             fs::permissions(d / "kwirl6.sav", fs::perms::none);
         },
         true},
    };
}

class NoSavedGameTest : public ::testing::TestWithParam<NoGameCase> {};

TEST_P(NoSavedGameTest, StartsAsWithoutAProgressFile) {
    const NoGameCase& c = GetParam();
    // Root can read a file whatever its mode, so the game would be found and the case would fail
    // for no fault of the program.
    if (c.needsPermissions && ::geteuid() == 0) GTEST_SKIP() << "permissions do not stop the superuser";
    TempDir dir;
    c.make(dir.path());
    // symlink_status looks at the name itself, where following the link that points to itself
    // would raise an error. The kind also decides whether the test may read the name: opening the
    // pipe to read would block until someone writes to it.
    const bool isFile = fs::is_regular_file(fs::symlink_status(dir / "kwirl6.sav"));
    // Stays empty for the unreadable file, which the test itself could not open; the comparison at
    // the end is left out for it as well.
    const std::string before = isFile && !c.needsPermissions ? readFile(dir / "kwirl6.sav") : "";

    GameRun run(" ", dir.path());
    Game& game = run.game();
    EXPECT_EQ(game.hasSavedLetters, 0);
    EXPECT_EQ(game.resumed, 0);
    EXPECT_EQ(game.currentCell, 1);
    for (int cell = 1; cell <= 125; ++cell) EXPECT_EQ(game.cellLetters(cell), "") << "cell " << cell;
    // Nothing drawn, nothing asked.
    EXPECT_TRUE(sameRegion(run.screen(), freshScreen(), board));
    // The question is drawn in the side panel, so an unchanged panel means that none was asked.
    EXPECT_TRUE(sameRegion(run.screen(), freshScreen(), sidePanel));

    // Esc and "N" end the game at once, as they could not at a question, and the file stays.
    GameRun quit(" {Esc}n", dir.path());
    EXPECT_TRUE(quit.result.ended);
    EXPECT_EQ(quit.result.exitStatus, 0);
    if (isFile && !c.needsPermissions) {
        EXPECT_EQ(readFile(dir / "kwirl6.sav"), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, NoSavedGameTest, ::testing::ValuesIn(noGameCases()),
                         [](const auto& test) { return std::string(test.param.name); });

// --- Saves that fail --------------------------------------------------------

struct FailCase {
    const char* name;
    std::function<void(const fs::path&, HeadlessRun&)> prepare;  // after the first save, before the second run
    // Text that must occur in the failure message: the system's wording for the error, or the
    // game's own where the file number is taken.
    const char* reason;
    bool needsPermissions = false;
};

class FailedSaveTest : public ::testing::TestWithParam<FailCase> {};

TEST_P(FailedSaveTest, KeepsTheOldFileEndsNormallyWithStatus1) {
    const FailCase& c = GetParam();
    if (c.needsPermissions && ::geteuid() == 0) GTEST_SKIP() << "permissions do not stop the superuser";
    TempDir dir;
    {
        // An empty grid: the next start asks nothing.
        GameRun first(" {Esc}y", dir.path());
        // This save puts a good file in place, so the failing save later has something to keep.
        ASSERT_EQ(first.result.exitStatus, 0);
    }
    // The run is built before prepare() so that a case can set faults in its file layer, and it is
    // played only after the folder has been changed.
    HeadlessRun run(" {Right}x{Esc}y", 0, dir.path());
    c.prepare(dir.path(), run);
    // Read after prepare(), which may have put a folder in the place of the file. In that case
    // this is empty and the byte comparison below is left out.
    const std::string before = fs::is_regular_file(dir / "kwirl6.sav") ? readFile(dir / "kwirl6.sav") : "";
    const RunResult result = run.run();
    // ReadOnlyDirectory took away the right to write in the folder, and without it the files
    // inside could not be deleted when the test is over.
    fs::permissions(dir.path(), fs::perms::owner_all, fs::perm_options::add);

    EXPECT_TRUE(result.ended);
    // The game ends in the normal way and the status alone tells a calling program that the save
    // failed.
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(run.screen().mode(), ScreenMode::text);
    // The same keys in a folder where the save works. Equal text cells mean that the closing
    // screen is the same whether or not the save succeeded.
    GameRun good(" {Right}x{Esc}y");
    EXPECT_EQ(run.screen().textCells(), good.screen().textCells());
    EXPECT_EQ(run.screen().cursorRow(), 24);
    EXPECT_EQ(run.screen().cursorColumn(), 1);

    if (!before.empty()) {
        EXPECT_EQ(readFile(dir / "kwirl6.sav"), before);
    }
    // Holds for every case, the folder of that name included: a failed save must also remove
    // whatever it had begun to write.
    EXPECT_EQ(fileNames(dir.path()), std::vector<std::string>{"kwirl6.sav"});
    const std::optional<std::string>& failure = run.game().saveFailure();
    ASSERT_TRUE(failure);
    EXPECT_NE(failure->find((dir / "kwirl6.sav").string()), std::string::npos) << *failure;
    EXPECT_NE(failure->find(c.reason), std::string::npos) << *failure;
}

INSTANTIATE_TEST_SUITE_P(
    Failures, FailedSaveTest,
    ::testing::Values(
        FailCase{"DiskFull", [](const fs::path&, HeadlessRun& run) { run.platform().files.failWritesAfter(60); },
                 "No space left on device"},
        FailCase{"DiskFullAtOnce", [](const fs::path&, HeadlessRun& run) { run.platform().files.failWritesAfter(0); },
                 "No space left on device"},
        FailCase{"DirectoryOfThatName",
                 [](const fs::path& d, HeadlessRun&) {
                     // The file has to go first, since a folder cannot be created under a name
                     // that is taken.
                     fs::remove(d / "kwirl6.sav");
                     fs::create_directory(d / "kwirl6.sav");
                 },
                 "Is a directory"},
        FailCase{"ReadOnlyFile",
                 [](const fs::path& d, HeadlessRun&) { fs::permissions(d / "kwirl6.sav", fs::perms::owner_read); },
                 "Permission denied"},
        FailCase{
            "ReadOnlyDirectory",
            [](const fs::path& d, HeadlessRun&) { fs::permissions(d, fs::perms::owner_read | fs::perms::owner_exec); },
            "Permission denied", true},
        FailCase{"ReadOnlyFileSystem",
                 [](const fs::path&, HeadlessRun& run) {
                     // Stands in for the access check and answers as a read-only mount would, with
                     // -1 and EROFS, so no such mount is needed to run the test.
                     run.platform().files.checkAccessWith([](int, const char*, int) {
                         errno = EROFS;
                         return -1;
                     });
                 },
                 "Read-only file system"},
        // File number 1 already open when the game starts: the restore cannot
        // open it, and neither can the save.
        FailCase{"FileNumberInUse",
                 [](const fs::path&, HeadlessRun& run) { run.platform().files.openForReading("kwirl6.sav", 1); },
                 "file number 1 is already open"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(FailedSaveTest, IsReportedOnStandardError) {
    TempDir dir;
    fs::create_directory(dir / "kwirl6.sav");
    // The single quotes keep the shell from dropping the leading space of the key script, which is
    // the key that leaves the title screen. The output files land in the game's own folder, which
    // the test does not list.
    const std::string command =
        "cd '" + dir.path().string() + "' && '" KWIRL_BINARY "' --headless --keys ' {Esc}y' >out.txt 2>err.txt";
    const int status = std::system(command.c_str());
    // std::system returns a wait status and not the exit status, so it must be taken apart before
    // it can be compared with 1.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::string err = readFile(dir / "err.txt");
    EXPECT_NE(err.find("could not be saved"), std::string::npos) << err;
    EXPECT_NE(err.find("kwirl6.sav"), std::string::npos) << err;
    EXPECT_NE(err.find("Is a directory"), std::string::npos) << err;
}

TEST(SymbolicLinkTest, IsReplacedNotFollowed) {
    TempDir dir;
    // The link is followed from its own folder, so it leads to this file. A save that wrote
    // through the link would overwrite "precious" and leave the link in place; both are checked
    // after the run.
    writeFile(dir / "elsewhere.txt", "precious");
    fs::create_symlink("elsewhere.txt", dir / "kwirl6.sav");
    GameRun run(" {Esc}y", dir.path());
    EXPECT_EQ(run.result.exitStatus, 0);
    EXPECT_FALSE(fs::is_symlink(dir / "kwirl6.sav"));
    EXPECT_EQ(readFile(dir / "kwirl6.sav"), progressBytes(noLetters, 1));
    EXPECT_EQ(readFile(dir / "elsewhere.txt"), "precious");
}

// --- Faults of the system, made with strace --------------------------------

using test::runCommand;
using test::shellQuoted;

// What the program wrote on standard error, without strace's own notes.
std::vector<std::string> programLines(const std::string& err) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < err.size()) {
        // Without a final line end find() gives npos, and min() turns that into the end of the
        // text, so the last line is still taken. A text that does end in a line end adds no empty
        // line, because start then equals the size.
        const std::size_t end = std::min(err.find('\n', start), err.size());
        std::string line = err.substr(start, end - start);
        // rfind with position 0 can match only at the start of the line, so a line of the program
        // that mentions strace further on is kept.
        if (line.rfind("strace: ", 0) != 0) lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

// The headless game in `dir` under strace (where a sanitized build's leak
// checker cannot work), with one system call made to fail:
// `fault` is strace's -e options, e.g. "-P kwirl6.sav -e trace=read -e inject=read:error=EIO".
test::Command underStrace(const fs::path& dir, const std::string& fault, const std::string& keys,
                          const fs::path& scratch) {
    // The trace goes to /dev/null, which leaves strace's notes as the only foreign lines in the
    // error output. Existing ASAN_OPTIONS are kept, with a colon added only if there are some. The
    // fault is put in unquoted so that the shell splits it into separate options, so it must hold
    // nothing the shell would treat specially; the folder, program and keys are quoted.
    return runCommand("cd " + shellQuoted(dir) +
                          " && ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" strace -f -o /dev/null " +
                          fault + " " + shellQuoted(KWIRL_BINARY) + " --headless --keys " + shellQuoted(keys),
                      scratch);
}

struct ReadFault {
    const char* name;
    const char* call;    // the system call on kwirl6.sav that fails
    int when;            // its how-manieth call on that file
    const char* inject;  // what strace makes of it: an error ("error=EIO") or a return value ("retval=0")
    const char* reason;
};

class ReadFaultTest : public ::testing::TestWithParam<ReadFault> {};

// Mended: a progress file that is there but cannot be read is never taken for
// no game and replaced: the player is told, the game plays, and the save at
// quit goes to a new name beside it.
TEST_P(ReadFaultTest, KeepsTheFileTellsThePlayerAndSavesBesideIt) {
    const ReadFault& c = GetParam();
    TempDir dir;
    TempDir scratch;
    {
        GameRun save(" c{Right}a{Right}t{Esc}y", dir.path());
        ASSERT_EQ(save.result.exitStatus, 0);
    }
    const std::string saved = readFile(dir / "kwirl6.sav");
    const std::string call = c.call;
    const test::Command run = underStrace(
        dir.path(),
        "-P kwirl6.sav -e trace=" + call + " -e inject=" + call + ":" + c.inject + ":when=" + std::to_string(c.when),
        " d{Esc}y", scratch.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readFile(dir / "kwirl6.sav"), saved);
    EXPECT_EQ(readFile(dir / "kwirl6.sav.1"), progressBytes("D" + std::string(124, empty), 1));
    const std::vector<std::string> lines = programLines(run.err);
    ASSERT_EQ(lines.size(), 2U) << run.err;
    EXPECT_EQ(lines[0], std::string("kwirl: the saved game could not be read: \"./kwirl6.sav\": ") + c.reason +
                            "; it is kept as it is, and a save at quit goes to a new file beside it");
    EXPECT_EQ(lines[1],
              "kwirl: your letters were saved in \"./kwirl6.sav.1\", since \"./kwirl6.sav\" could not be read at "
              "the start");
    // The next start still finds the old game when the disk reads again.
    GameRun again(" c", dir.path());
    EXPECT_EQ(again.game().resumed, 1);
    EXPECT_EQ(again.game().cellLetters(3), "T");
}

// The calls on the file: the look at the name, the open, the status of the
// open file and its length, the two of its blocking mode, the read.
INSTANTIATE_TEST_SUITE_P(
    Faults, ReadFaultTest,
    ::testing::Values(ReadFault{"LookAtTheName", "newfstatat", 1, "error=EIO", "Input/output error"},
                      ReadFault{"Open", "openat", 1, "error=EIO", "Input/output error"},
                      ReadFault{"OpenRefused", "openat", 1, "error=EACCES", "Permission denied"},
                      ReadFault{"OpenOutOfDescriptors", "openat", 1, "error=EMFILE", "Too many open files"},
                      ReadFault{"StatusOfTheOpenFile", "newfstatat", 2, "error=EIO", "Input/output error"},
                      ReadFault{"Length", "newfstatat", 3, "error=EIO", "Input/output error"},
                      ReadFault{"GetMode", "fcntl", 1, "error=EIO", "Input/output error"},
                      ReadFault{"SetMode", "fcntl", 2, "error=EIO", "Input/output error"},
                      ReadFault{"Read", "read", 1, "error=EIO", "Input/output error"},
                      ReadFault{"ReadOutOfMemory", "read", 1, "error=ENOMEM", "Cannot allocate memory"},
                      // A read that gives less than the file's length: the disk's fault, not a short file.
                      ReadFault{"ReadEndsEarly", "read", 1, "retval=0", "only 0 of its 132 bytes could be read"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(ReadFaultTest, AnOpenedCrosswordsMessagesNameItsOwnFile) {
    // The 5x5 fixture's own progress file, and the name the save beside it takes.
    const std::string own = "kwirl-1e04a728eebcf496cc62947de095437c.sav";
    TempDir dir;
    TempDir scratch;
    fs::copy_file(fs::path(KWIRL_SOURCE_DIR) / "tests" / "formats" / "fixtures" / "mini5.xd", dir / "mini5.xd");
    const std::string saved = progressBytes("Q" + std::string(22, empty), 1);
    writeFile(dir / own, saved);
    writeFile(dir / "kwirl6.sav", progressBytes(noLetters, 1));
    const test::Command run =
        runCommand("cd " + shellQuoted(dir.path()) +
                       " && ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" strace -f -o /dev/null -P " +
                       own + " -e trace=read -e inject=read:error=EIO:when=1 " + shellQuoted(KWIRL_BINARY) +
                       " mini5.xd --headless --keys ' W{Esc}y'",
                   scratch.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readFile(dir / own), saved);
    EXPECT_EQ(readFile(dir / (own + ".1")), progressBytes("W" + std::string(22, empty), 1));
    const std::vector<std::string> lines = programLines(run.err);
    ASSERT_EQ(lines.size(), 2U) << run.err;
    EXPECT_EQ(lines[0], "kwirl: the saved game could not be read: \"./" + own +
                            "\": Input/output error; it is kept as it is, and a save at quit goes to a new file "
                            "beside it");
    EXPECT_EQ(lines[1], "kwirl: your letters were saved in \"./" + own + ".1\", since \"./" + own +
                            "\" could not be read at the start");
}

TEST(ReadFaultTest, AnInterruptedReadIsReadAgain) {
    TempDir dir;
    TempDir scratch;
    {
        GameRun save(" c{Esc}y", dir.path());
        ASSERT_EQ(save.result.exitStatus, 0);
    }
    const std::string saved = readFile(dir / "kwirl6.sav");
    // The error hits the first read alone, so a second attempt succeeds. Giving up after one try
    // would send the save to a new name.
    const test::Command run = underStrace(dir.path(), "-P kwirl6.sav -e trace=read -e inject=read:error=EINTR:when=1",
                                          " c{Right}d{Esc}y", scratch.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(programLines(run.err).empty()) << run.err;
    // The "C" comes from the old file and the "D" from this run, which proves that the game was
    // restored and then saved under its usual name.
    EXPECT_EQ(readFile(dir / "kwirl6.sav"), progressBytes("CD" + std::string(123, empty), 2));
    EXPECT_FALSE(fs::exists(dir / "kwirl6.sav.1"));
}

struct SaveFault {
    const char* name;
    const char* fault;  // strace's options
    bool replaced;      // the new file is in place (only its folder could not be flushed)
    // The end of the message after the file name: what failed, then the system's wording of the
    // error.
    const char* reason;
};

class SaveFaultTest : public ::testing::TestWithParam<SaveFault> {};

// Mended: a save whose file cannot take its mode, or whose folder cannot be
// flushed after the rename, fails with status 1 and says why.
TEST_P(SaveFaultTest, IsReportedWithItsReasonAndStatus1) {
    const SaveFault& c = GetParam();
    TempDir dir;
    TempDir scratch;
    {
        GameRun save(" c{Esc}y", dir.path());
        ASSERT_EQ(save.result.exitStatus, 0);
    }
    // A mode narrower than what a new file commonly gets, so the check at the end notices if the
    // replacement did not take over the mode of the file before it.
    ASSERT_EQ(::chmod((dir / "kwirl6.sav").c_str(), 0600), 0);
    const std::string saved = readFile(dir / "kwirl6.sav");
    const test::Command run = underStrace(dir.path(), c.fault, " c{Right}d{Esc}y", scratch.path());
    EXPECT_EQ(run.status, 1) << run.err;
    const std::vector<std::string> lines = programLines(run.err);
    ASSERT_EQ(lines.size(), 1U) << run.err;
    EXPECT_EQ(lines[0], std::string("kwirl: the progress could not be saved: \"./kwirl6.sav\": ") + c.reason);
    // When the folder flush fails the rename has already happened, so the new letters are in place
    // although the status is 1. A failure to set the mode comes earlier and leaves the old bytes.
    EXPECT_EQ(readFile(dir / "kwirl6.sav"), c.replaced ? progressBytes("CD" + std::string(123, empty), 2) : saved);
    struct stat info {};
    ASSERT_EQ(::stat((dir / "kwirl6.sav").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600U);
    // The half-made file must be gone too when the save gives up before the rename.
    EXPECT_EQ(fileNames(dir.path()), std::vector<std::string>{"kwirl6.sav"});
}

// The first fsync is the new file's, the second its folder's.
INSTANTIATE_TEST_SUITE_P(
    Faults, SaveFaultTest,
    ::testing::Values(SaveFault{"Mode", "-e trace=fchmod -e inject=fchmod:error=EIO", false,
                                "cannot give the new file its mode: Input/output error"},
                      SaveFault{"ModeRefused", "-e trace=fchmod -e inject=fchmod:error=EPERM", false,
                                "cannot give the new file its mode: Operation not permitted"},
                      SaveFault{"FolderFlush", "-e trace=fsync -e inject=fsync:error=EIO:when=2", true,
                                "written, but its folder could not be flushed to disk: Input/output error"}),
    [](const auto& test) { return std::string(test.param.name); });

// --- The folder and nothing else ---------------------------------------------

TEST(SymbolicLinkTest, AGameElsewhereIsNotReadThroughALink) {
    TempDir dir;
    TempDir elsewhere;
    {
        GameRun save(" c{Esc}y", elsewhere.path());
        ASSERT_EQ(save.result.exitStatus, 0);
    }
    // The link leads to a good saved game, so the program would find the letter "C" and ask its
    // question if it followed the link.
    fs::create_symlink(elsewhere / "kwirl6.sav", dir / "kwirl6.sav");
    GameRun run(" ", dir.path());
    EXPECT_EQ(run.game().hasSavedLetters, 0);
    EXPECT_EQ(run.game().cellLetters(1), "");
    EXPECT_FALSE(run.game().unreadProgress());  // no file of the folder's: nothing to tell
    EXPECT_TRUE(sameRegion(run.screen(), freshScreen(), board));
    EXPECT_TRUE(sameRegion(run.screen(), freshScreen(), sidePanel));
}

TEST(FolderLinkTest, ASwappedLinkCannotPutTheLockAndTheSaveInTwoFolders) {
    TempDir root;
    fs::create_directory(root / "a");
    fs::create_directory(root / "b");
    fs::create_directory_symlink("a", root / "game");
    std::string whyNot;
    // At this moment the link leads to folder a, so that is the folder locked. The lock must
    // outlive the run below, which works in the folder it holds.
    const std::optional<FolderLock> lock = FolderLock::take(root / "game", whyNot);
    ASSERT_TRUE(lock) << whyNot;
    // The run is given the locked folder itself besides the path. Nothing is played yet; run()
    // comes after the link has been moved.
    HeadlessRun run(" q{Esc}y", 0, root / "game", lock->folder());
    // The link now leads to the other folder, which another copy may lock.
    fs::remove(root / "game");
    fs::create_directory_symlink("b", root / "game");
    // Taking a second lock under the same path succeeds because the path now means folder b, which
    // shows that the lock belongs to the folder and not to its name.
    std::optional<FolderLock> other = FolderLock::take(root / "game", whyNot);
    ASSERT_TRUE(other) << whyNot;
    EXPECT_EQ(run.run().exitStatus, 0);
    // The save went to the folder that was locked, and only there.
    EXPECT_EQ(readFile(root / "a" / "kwirl6.sav"), progressBytes("Q" + std::string(124, empty), 1));
    // The second lock is given up first, so the listing shows what remains in folder b afterwards:
    // neither a save nor a trace of the lock.
    other.reset();
    EXPECT_TRUE(fileNames(root / "b").empty());
}

// --- Nothing left behind --------------------------------------------------------

// Every name in a folder with its bytes (or its kind).
std::map<std::string, std::string> listing(const fs::path& dir) {
    // A map keeps the names sorted, so two listings compare equal whatever order the folder is
    // read in. Because is_regular_file() follows links, they are ruled out separately; a link that
    // replaced a file is then noticed.
    std::map<std::string, std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names[entry.path().filename().string()] =
            entry.is_regular_file() && !entry.is_symlink() ? readFile(entry.path()) : "not a file";
    return names;
}

TEST(NothingLeftBehindTest, ARunThatSavesNothingLeavesTheFolderAsItWas) {
    TempDir scratch;
    for (const bool withGame : {false, true}) {
        SCOPED_TRACE(withGame ? "with a saved game" : "empty folder");
        // Made anew in each pass, so the second pass does not see the folder of the first.
        TempDir dir;
        if (withGame) {
            GameRun save(" c{Esc}y", dir.path());
            ASSERT_EQ(save.result.exitStatus, 0);
            // A file that has nothing to do with the game, to show that the run leaves it alone as
            // well.
            writeFile(dir / "notes.txt", "mine");
        }
        const auto before = listing(dir.path());
        // With a saved game the first "c" answers the question and "x" goes into cell 2; without
        // one "x" is typed straight into cell 1. Both scripts change the grid and then refuse the
        // save with "n".
        const std::string keys = withGame ? " c{Right}x{Esc}n" : " x{Esc}n";
        // The scratch folder of the command is kept apart from the game folder, since an output
        // file written there would itself change the listing.
        const test::Command run = runCommand("cd " + shellQuoted(dir.path()) + " && " + shellQuoted(KWIRL_BINARY) +
                                                 " --headless --keys " + shellQuoted(keys),
                                             scratch.path());
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(listing(dir.path()), before);
    }
}

// --- Messages, one line each ---------------------------------------------------

TEST(OneLineMessageTest, AFolderNameWithALineEndOrAnEscapeIsQuotedAndEscaped) {
    TempDir root;
    TempDir scratch;
    // The name holds a real line end and a real escape character. Printed as they are, the first
    // would split the message in two and the second could change the colours of a terminal.
    const fs::path dir = root / "a\nb\x1b[31mc";
    fs::create_directory(dir);
    fs::create_directory(dir / "kwirl6.sav");  // no save can replace a folder
    // The line end must appear as a backslash and "n", the escape character as "\x1b". The closing
    // quote is missing on purpose: the first message goes on with "/kwirl6.sav" before it, the
    // second closes at once.
    const std::string shown = "\"" + dir.parent_path().string() + "/a\\nb\\x1b[31mc";
    const test::Command failed = runCommand(
        shellQuoted(KWIRL_BINARY) + " --headless --keys ' {Esc}y' --game-dir " + shellQuoted(dir), scratch.path());
    EXPECT_EQ(failed.status, 1);
    // The whole error output is compared, so an additional line would fail the test too.
    EXPECT_EQ(failed.err, "kwirl: the progress could not be saved: " + shown + "/kwirl6.sav\": Is a directory\n");

    std::string whyNot;
    // Taken only after the first command has ended, as that one would be refused as well. The test
    // process holds the lock to the end of the test, playing the part of the other running kwirl.
    const std::optional<FolderLock> lock = FolderLock::take(dir, whyNot);
    ASSERT_TRUE(lock) << whyNot;
    const test::Command refused =
        runCommand(shellQuoted(KWIRL_BINARY) + " --headless --keys ' ' --game-dir " + shellQuoted(dir), scratch.path());
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "kwirl: another kwirl is already running in " + shown + "\"\n");
}

}  // namespace
}  // namespace kwirl
