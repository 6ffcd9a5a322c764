// The .puz export, read back by two crossword parsers from the npm registry
// and by a checker that recomputes every checksum of the file.
#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "formats/puz.hpp"
#include "play/puzzle.hpp"
#include "play/puzzle_content.hpp"
#include "render/notice.hpp"
#include "support/test_support.hpp"

namespace kwirl {
namespace {

using nlohmann::json;
using test::Command;
using test::GameRun;
using test::readFile;
using test::runCommand;
using test::shellQuoted;
using test::TempDir;
using test::writeFile;

namespace fs = std::filesystem;

// The parsers whose reading the checker reports.
const std::vector<std::string> parserNames = {"@xwordly/xword-parser", "puzjs"};

// Globals of one source file are initialised in the order of their definitions, so this path and
// the next must stay above `checker`, which is built from them.
const fs::path buildDir = fs::path(KWIRL_BINARY).parent_path();
const fs::path checkScript = fs::path(KWIRL_SOURCE_DIR) / "tests" / "formats" / "puz_check.mjs";

// Quoted because the commands are lines for a shell: a build path with a space in it would
// otherwise fall apart into several arguments.
std::string program() { return shellQuoted(KWIRL_BINARY); }

// The checker, with both parsers of tests/formats/package-lock.json
// (xword-parser at 1.0.5: 1.1.0 depends on a package that the registry does
// not have) installed once into the build tree.
const test::NodeChecker checker{checkScript, fs::path(KWIRL_SOURCE_DIR) / "tests" / "formats",
                                buildDir / "format-checkers"};

// The checks passed, every checksum included; `summary` is what was read.
::testing::AssertionResult checksWhole(const fs::path& file, json& summary) { return checker.passes(file, summary); }

// Runs the program in a directory.
Command runIn(const fs::path& dir, const std::string& arguments) {
    // The player's data folder is one of the test's own, without a game in it.
    return runCommand("cd " + shellQuoted(dir) + " && env -u XDG_DATA_HOME HOME=" + shellQuoted(dir / "home") + " " +
                          program() + " " + arguments,
                      dir);
}

// --- The issue as the program's tables hold it ----------------------------

using Letters = std::map<std::pair<int, int>, char>;  // (row, column), 1-based

// One string a row, with '.' for a black square, the way the parsers give the grid. A row text
// holds its letters at every second character from offset 1: column 0 is read at 1, column 1 at 3,
// column 12 at 25.
std::vector<std::string> expectedSolution() {
    std::vector<std::string> rows;
    // Rows and columns count from 0 here, to index the tables directly; `expectedFill` counts from
    // 1, as `Letters` and `isBlack` do.
    for (int r = 0; r < gridSize; ++r) {
        std::string row;
        for (int c = 0; c < gridSize; ++c)
            row += blockPattern[r][c] == '#' ? '.' : solutionRowTexts[r][static_cast<std::size_t>(2 * c + 1)];
        rows.push_back(row);
    }
    return rows;
}

// Built like the solution, but from the letters a test expects: '.' for a black square, '-' for a
// white one without a letter. A black square stays '.' even if `letters` names it, so a wrong
// position in a test case shows up as a missing letter.
std::vector<std::string> expectedFill(const Letters& letters) {
    std::vector<std::string> rows;
    for (int r = 1; r <= gridSize; ++r) {
        std::string row;
        for (int c = 1; c <= gridSize; ++c) {
            // `find` leaves the map as it is; the iterator is read below only once it is known not
            // to be the end.
            const auto letter = letters.find({r, c});
            row += isBlack(r, c) ? '.' : letter == letters.end() ? '-' : letter->second;
        }
        rows.push_back(row);
    }
    return rows;
}

// Every clue as [number, direction, text], by number, Across first.
json expectedClues() {
    // The order of the tuple's fields is the sort order: the number first, then the direction,
    // where "Across" comes before "Down" by the alphabet. No comparison function is needed as long
    // as the fields stay in this order.
    std::vector<std::tuple<int, std::string, std::string>> clues;
    // The number functions take i from 1, the text tables are indexed from 0, hence the i - 1.
    // Each step adds one clue of either direction, so the list ends with twice `clueCount`
    // entries.
    for (int i = 1; i <= clueCount; ++i) {
        clues.emplace_back(acrossNumbers(i), "Across", acrossClueTexts[static_cast<std::size_t>(i - 1)]);
        clues.emplace_back(downNumbers(i), "Down", downClueTexts[static_cast<std::size_t>(i - 1)]);
    }
    std::sort(clues.begin(), clues.end());
    json list = json::array();
    for (const auto& [number, direction, text] : clues) list.push_back(json::array({number, direction, text}));
    return list;
}

// What each parser read, and what the checker read from the bytes, is the
// issue with `letters` in the fill.
void expectTheIssue(const json& summary, const Letters& letters) {
    // Turned into JSON once, so that the comparisons below are between JSON values and a failure
    // prints both sides in the same form.
    const json clues = expectedClues();
    const json solution = expectedSolution();
    const json fill = expectedFill(letters);
    for (const std::string& name : parserNames) {
        SCOPED_TRACE(name);
        // `summary` is const, and nlohmann's const operator[] must not be given a missing key.
        // Call this only with the summary of a check that passed.
        const json& read = summary["parsers"][name];
        EXPECT_EQ(read["width"], 13);
        EXPECT_EQ(read["height"], 13);
        EXPECT_EQ(read["title"], "VELTROSIA Crossword");
        EXPECT_EQ(read["author"], authorName);
        EXPECT_EQ(read["copyright"], noticeLine);
        EXPECT_EQ(read["notes"], "");
        EXPECT_EQ(read["solution"], solution);
        EXPECT_EQ(read["clues"], clues);
    }
    // puzjs keeps no fill; xword-parser and the checker's own reading do.
    EXPECT_EQ(summary["parsers"]["@xwordly/xword-parser"]["fill"], fill);
    EXPECT_EQ(summary["file"]["fill"], fill);
    EXPECT_EQ(summary["file"]["solution"], solution);
    // The checker's own reading lists the clues as bare texts, since a .puz file stores no numbers
    // or directions with them. Their order is therefore all that ties a text to its place, and it
    // must be the order of `expectedClues`.
    json texts = json::array();
    for (const json& clue : clues) texts.push_back(clue[2]);
    EXPECT_EQ(summary["file"]["clues"], texts);
}

// Calls the export in this process, on a folder without a progress file: nothing may be said on
// either stream, and every white square must come back empty.
TEST(PuzExportTest, ParsersReadTheWholeIssue) {
    TempDir dir;
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(exportPuz((dir / "issue.puz").string(), dir.path(), out, err), 0) << err.str();
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "");
    json summary;
    ASSERT_TRUE(checksWhole(dir / "issue.puz", summary));
    expectTheIssue(summary, {});
    // A different parser version could read the file differently, so the versions that gave these
    // results are pinned as well.
    EXPECT_EQ(summary["parsers"]["@xwordly/xword-parser"]["version"], "1.0.5");
    EXPECT_EQ(summary["parsers"]["puzjs"]["version"], "1.0.2");
    // Spot checks against the puzzle's own numbering: 9 is Across and Down, 50 the last.
    const json& clues = summary["parsers"]["puzjs"]["clues"];
    // An assertion that stops the test, because index 57 below exists only if there are 58
    // entries.
    ASSERT_EQ(clues.size(), 58u);
    EXPECT_EQ(clues[0], json::parse(R"([1, "Across", "Farmer's harvest"])"));
    EXPECT_EQ(clues[1], json::parse(R"([1, "Down", "Rock-a-bye baby's bed"])"));
    EXPECT_EQ(clues[57][0], 50);
}

// The fill holds the letters of a whole progress file, as the .ipuz export
// takes them; a damaged one counts as none, and the export says so.
struct ProgressCase {
    const char* name;
    // A plain function pointer: the lambdas given for it can't capture anything and get the test's
    // folder as their argument.
    void (*prepare)(const fs::path& dir);
    // The letters the fill must hold after the export, not those written to the file: a damaged
    // file has a letter in it and an empty map here.
    Letters letters;
    const char* said = "";  // the line on standard error, after "kwirl: "
};

// GoogleTest finds this by the argument's type and names the case with it in its messages; without
// it, it would print the bytes of the struct.
void PrintTo(const ProgressCase& c, std::ostream* out) { *out << c.name; }

// A progress file with at most one letter: the cells, a line end, the cursor's cell between
// spaces, a line end. `at` counts from 0, so 0 is cell 1 and 124 is cell 125. With 125 cells the
// file has 125 + 2 + 3 + 2 = 132 bytes; another `cells` gives a file of the wrong length.
std::string progressBytes(std::size_t at, char letter, std::size_t cells = 125) {
    std::string bytes(cells, '\xFF');
    // An `at` past the end leaves all cells without a letter instead of writing outside the
    // string.
    if (at < cells) bytes[at] = letter;
    return bytes + "\r\n 7 \r\n";
}

class PuzProgressTest : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(PuzProgressTest, FillHoldsTheSavedLetters) {
    TempDir dir;
    GetParam().prepare(dir.path());
    // The program runs inside the folder and gets a relative name, which is why the expected
    // messages say "./kwirl6.sav" and don't depend on the temporary path.
    const Command exported = runIn(dir.path(), "--export-puz issue.puz");
    // Progress that can't be used is no failure of the export: the status is 0 in all these cases,
    // and only standard error tells them apart.
    ASSERT_EQ(exported.status, 0) << exported.err;
    // Compared as a whole below, so an empty `said` demands silence and any other exactly one
    // line.
    const std::string said = GetParam().said;
    EXPECT_EQ(exported.err, said.empty() ? "" : "kwirl: " + said + "\n");
    json summary;
    ASSERT_TRUE(checksWhole(dir / "issue.puz", summary));
    expectTheIssue(summary, GetParam().letters);
}

INSTANTIATE_TEST_SUITE_P(
    Files, PuzProgressTest,
    ::testing::Values(
        ProgressCase{"no progress file", [](const fs::path&) {}, {}},
        // C in cell 1 (row 1, column 3), X in cell 3 (row 1, column 5), Z below it in cell 12.
        ProgressCase{"saved by the game",
                     [](const fs::path& dir) { GameRun save(" c{Right}{Right}x{Down}z{Esc}y", dir); },
                     {{{1, 3}, 'C'}, {{1, 5}, 'X'}, {{2, 5}, 'Z'}}},
        ProgressCase{"letter in the last cell",
                     [](const fs::path& dir) { writeFile(dir / "kwirl6.sav", progressBytes(124, 'Q')); },
                     {{{13, 11}, 'Q'}}},
        ProgressCase{"damaged: a lower-case letter",
                     [](const fs::path& dir) { writeFile(dir / "kwirl6.sav", progressBytes(0, 'c')); },
                     {},
                     "the progress file \"./kwirl6.sav\" is not a saved game (damaged, or not written by kwirl): "
                     "exported without its letters"},
        ProgressCase{"damaged: 124 cells",
                     [](const fs::path& dir) { writeFile(dir / "kwirl6.sav", progressBytes(0, 'C', 124)); },
                     {},
                     "the progress file \"./kwirl6.sav\" is not a saved game (damaged, or not written by kwirl): "
                     "exported without its letters"},
        ProgressCase{"a directory of that name",
                     [](const fs::path& dir) { fs::create_directory(dir / "kwirl6.sav"); },
                     {},
                     "\"./kwirl6.sav\" is not a regular file: exported without letters"},
        // A game elsewhere is not taken through a link.
        ProgressCase{"a link to a game outside the folder",
                     [](const fs::path& dir) {
                         fs::create_directory(dir / "outside");
                         // A whole progress file, so the refusal can only come from the link; if
                         // it were followed, a C would turn up in cell 1.
                         writeFile(dir / "outside" / "kwirl6.sav", progressBytes(0, 'C'));
                         // The target is relative to the folder of the link itself, so the link
                         // does lead to an existing file.
                         fs::create_symlink("outside/kwirl6.sav", dir / "kwirl6.sav");
                     },
                     {},
                     "\"./kwirl6.sav\" is not a regular file: exported without letters"}));

// A letter is saved first, so that both ways out must carry the progress too. The last comparison
// ties the program's output to `issueAsPuz`, which the checker tests below damage directly.
TEST(PuzExportTest, StandardOutputGetsTheSameBytesAsTheFile) {
    TempDir dir;
    writeFile(dir / "kwirl6.sav", progressBytes(0, 'C'));
    ASSERT_EQ(runIn(dir.path(), "--export-puz issue.puz").status, 0);
    const Command toOutput = runIn(dir.path(), "--export-puz -");
    ASSERT_EQ(toOutput.status, 0) << toOutput.err;
    EXPECT_EQ(toOutput.err, "");
    const std::string file = readFile(dir / "issue.puz");
    EXPECT_EQ(toOutput.out, file);
    EXPECT_EQ(file, issueAsPuz(readProgressFile(dir.path())));
}

struct FailureCase {
    const char* name;
    // Passed on to the shell as it stands, so a case can hold a redirection.
    const char* arguments;
    // In the cases below, 1 is for output that can't be written and 2 for options that don't go
    // together.
    int status;
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class PuzFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(PuzFailureTest, EndsWithOneLineAndItsStatus) {
    TempDir dir;
    const Command exported = runIn(dir.path(), GetParam().arguments);
    EXPECT_EQ(exported.status, GetParam().status);
    // `rfind` with position 0 can match only at the very start, so this tests for a prefix without
    // searching the rest.
    EXPECT_EQ(exported.err.rfind("kwirl: ", 0), 0u) << exported.err;
    EXPECT_EQ(std::count(exported.err.begin(), exported.err.end(), '\n'), 1) << exported.err;
    EXPECT_EQ(exported.out, "");
}

// Every write to /dev/full fails for lack of space, which shows that an error on standard output
// reaches the exit status.
INSTANTIATE_TEST_SUITE_P(Arguments, PuzFailureTest,
                         ::testing::Values(FailureCase{"missing directory", "--export-puz missing/issue.puz", 1},
                                           FailureCase{"a directory", "--export-puz .", 1},
                                           FailureCase{"full standard output", "--export-puz - >/dev/full", 1},
                                           FailureCase{"with --headless", "--export-puz issue.puz --headless", 2},
                                           FailureCase{"with --export-ipuz",
                                                       "--export-puz issue.puz --export-ipuz issue.ipuz", 2}));

// The checker itself: a byte changed anywhere makes it fail on the checksum
// that covers it.
struct Damage {
    const char* name;
    std::size_t offset;
    unsigned char change;  // the bits to flip
    // Only a part of the checker's message, looked for anywhere in its standard error.
    const char* message;
};

void PrintTo(const Damage& c, std::ostream* out) { *out << c.name; }

class PuzCheckerTest : public ::testing::TestWithParam<Damage> {};

TEST_P(PuzCheckerTest, RefusesAChangedByte) {
    std::string bytes = issueAsPuz(std::nullopt);
    // Flipping bits rather than setting a value makes sure that the byte really changes, whatever
    // it held, as long as `change` isn't 0.
    bytes[GetParam().offset] = static_cast<char>(bytes[GetParam().offset] ^ GetParam().change);
    TempDir dir;
    writeFile(dir / "damaged.puz", bytes);
    // `run` instead of `passes`, because here the failure is the expected result and its message
    // is examined.
    const Command check = checker.run(dir / "damaged.puz", dir.path());
    ASSERT_EQ(check.status, 1) << check.err;
    EXPECT_NE(check.err.find(GetParam().message), std::string::npos) << check.err;
}

// The offsets follow the file's layout: the solution from 52, then the fill, 13 x 13 = 169 bytes
// each, so the fill starts at 221 and the title at 390.
constexpr std::size_t solutionAt = 0x34;
constexpr std::size_t fillAt = solutionAt + 169;
constexpr std::size_t titleAt = fillAt + 169;
const std::size_t firstClueAt = titleAt + 20 + authorName.size() + 1 + noticeLine.size() + 1;

// The masked checksums keep their four low bytes at 0x10 to 0x13 and their high bytes, in the same
// order, at 0x14 to 0x17, so each has two cases. Offset + 2 in the grids is row 1, column 3, the
// first white square. '-' ^ 'A' is 0x2D ^ 0x41 = 0x6C, which turns the '-' there into an A.
INSTANTIATE_TEST_SUITE_P(Bytes, PuzCheckerTest,
                         ::testing::Values(Damage{"file checksum", 0x00, 0x01, "file checksum is"},
                                           Damage{"its high byte", 0x01, 0x80, "file checksum is"},
                                           Damage{"CIB checksum", 0x0E, 0x01, "CIB checksum is"},
                                           Damage{"masked CIB, low byte", 0x10, 0x01, "masked CIB checksum"},
                                           Damage{"masked solution, low byte", 0x11, 0x01, "masked solution checksum"},
                                           Damage{"masked fill, low byte", 0x12, 0x01, "masked fill checksum"},
                                           Damage{"masked strings, low byte", 0x13, 0x01, "masked strings checksum"},
                                           Damage{"masked CIB, high byte", 0x14, 0x01, "masked CIB checksum"},
                                           Damage{"masked solution, high byte", 0x15, 0x01, "masked solution checksum"},
                                           Damage{"masked fill, high byte", 0x16, 0x01, "masked fill checksum"},
                                           Damage{"masked strings, high byte", 0x17, 0x01, "masked strings checksum"},
                                           Damage{"puzzle type", 0x30, 0x01, "CIB checksum is"},
                                           Damage{"a solution letter", solutionAt + 2, 0x01, "file checksum is"},
                                           Damage{"an empty fill cell made A", fillAt + 2, '-' ^ 'A',
                                                  "file checksum is"},
                                           Damage{"a title letter", titleAt, 0x01, "file checksum is"},
                                           Damage{"a clue letter", firstClueAt, 0x01, "file checksum is"}));

}  // namespace
}  // namespace kwirl
