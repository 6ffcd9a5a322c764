// The .ipuz export, read back by a crossword parser from the npm registry.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "formats/ipuz.hpp"
#include "support/test_support.hpp"

namespace kwirl {
namespace {

using nlohmann::json;
using test::GameRun;
using test::readFile;
using test::TempDir;
using test::writeFile;

namespace fs = std::filesystem;

// Namespace-scope constants in one source file are initialised from top to bottom, so these two
// paths must stay above `checker`, whose initialiser reads them.
const fs::path buildDir = fs::path(KWIRL_BINARY).parent_path();
const fs::path checkScript = fs::path(KWIRL_SOURCE_DIR) / "tests" / "formats" / "ipuz_check.mjs";

using test::Command;
using test::runCommand;
using test::shellQuoted;

// Quoted because callers join it into shell command lines, where a space in the build path would
// otherwise split it.
std::string program() { return shellQuoted(KWIRL_BINARY); }

// The parser's checks, with the packages of tests/formats/package-lock.json
// (the parser at 1.0.5: 1.1.0 depends on a package that the registry does
// not have) installed once into the build tree.
const test::NodeChecker checker{checkScript, fs::path(KWIRL_SOURCE_DIR) / "tests" / "formats",
                                buildDir / "format-checkers"};

// Gives back the raw status and error text, which the tests of damaged documents need; parsesWhole
// below suits documents that should pass.
Command runChecker(const fs::path& file, const fs::path& scratch) { return checker.run(file, scratch); }

// The checks passed; `summary` is what the parser read.
::testing::AssertionResult parsesWhole(const fs::path& file, json& summary) { return checker.passes(file, summary); }

// Marks a cell without a letter in the file's bytes. The reader turns it into '\0' in `letters`,
// yet refuses a '\0' found in the file itself.
constexpr char empty = '\xFF';

// Joins the two CRLF-ended lines and checks neither, so cases can pass a wrong cell count or
// cursor text. The spaces round the number belong to `cursor`: 125 cells with " 1 " make 125 + 2 +
// 3 + 2 = 132 bytes.
std::string progressBytes(const std::string& cells, const std::string& cursor) {
    return cells + "\r\n" + cursor + "\r\n";
}

// Calls the exporter in-process on an empty folder. With no kwirl6.sav there, the summary's
// "saved" must be null and both streams must stay silent.
TEST(IpuzExportTest, IssueReadsBackAsAWholeCrossword) {
    TempDir dir;
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(exportIpuz((dir / "issue.ipuz").string(), dir.path(), out, err), 0) << err.str();
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "");

    json summary;
    ASSERT_TRUE(parsesWhole(dir / "issue.ipuz", summary));
    EXPECT_EQ(summary["title"], "The VELTROSIA Crossword");
    EXPECT_EQ(summary["date"], "03/20/1995");
    EXPECT_EQ(summary["publisher"], "Quillmoor Puzzle Press");
    EXPECT_EQ(summary["width"], 13);
    EXPECT_EQ(summary["height"], 13);
    // The other 44 of the 13 x 13 = 169 squares are black; the saved-letters test below counts
    // those.
    EXPECT_EQ(summary["whiteCells"], 125);
    EXPECT_TRUE(summary["saved"].is_null());
    const json& across = summary["across"];
    const json& down = summary["down"];
    ASSERT_EQ(across.size(), 29u);
    ASSERT_EQ(down.size(), 29u);
    // Each clue reads back as number, clue text and answer, so this one comparison covers all
    // three.
    EXPECT_EQ(across[0], json::parse(R"([1, "Farmer's harvest", "CROP"])"));
    EXPECT_EQ(down[0], json::parse(R"([1, "Rock-a-bye baby's bed", "CRADLE"])"));
    EXPECT_EQ(across[28][0], 50);
    EXPECT_EQ(down[28][0], 46);
    // The eight numbers that begin an entry in both directions.
    std::set<int> acrossNumbers;
    std::set<int> both;
    for (const json& clue : across) acrossNumbers.insert(clue[0].get<int>());
    for (const json& clue : down)
        if (acrossNumbers.count(clue[0].get<int>()) != 0) both.insert(clue[0].get<int>());
    // Ties the totals together: 29 across and 29 down make 58 entries, and 8 shared numbers leave
    // 50 distinct ones, which agrees with the last across number, 50.
    EXPECT_EQ(both, (std::set<int>{1, 5, 9, 12, 23, 25, 27, 38}));

    // The identifier and the notes are looked up in the written file itself, not in the parser's
    // summary.
    const json document = json::parse(readFile(dir / "issue.ipuz"));
    EXPECT_EQ(document["uniqueid"], "VOL I - 6");
    const std::string notes = document["notes"];
    EXPECT_NE(notes.find("VOL I - 6"), std::string::npos) << notes;
    EXPECT_NE(notes.find("March 20, 1995"), std::string::npos) << notes;
}

// Runs the real program from inside the folder, so the relative file name and the game's folder
// are both `dir`. A lone "-" as the name selects standard output, which must match the file byte
// for byte.
TEST(IpuzExportTest, ProgramWritesTheIssueToAFileOrToStandardOutput) {
    TempDir dir;
    const Command toFile =
        runCommand("cd " + shellQuoted(dir.path()) + " && " + program() + " --export-ipuz issue.ipuz", dir.path());
    ASSERT_EQ(toFile.status, 0) << toFile.err;
    EXPECT_EQ(toFile.err, "");
    json summary;
    ASSERT_TRUE(parsesWhole(dir / "issue.ipuz", summary));

    const Command toOutput =
        runCommand("cd " + shellQuoted(dir.path()) + " && " + program() + " --export-ipuz -", dir.path());
    ASSERT_EQ(toOutput.status, 0) << toOutput.err;
    EXPECT_EQ(toOutput.out, readFile(dir / "issue.ipuz"));
}

// Saves through the game itself, so writer and exporter are tested against each other. Typing
// leaves the cursor where it is: after "c" in column 3, two {Right} keys reach column 5 for "x".
// The closing {Esc}y leaves the game with its progress file written.
TEST(IpuzExportTest, SavedLettersAreThoseOfTheGamesProgressFile) {
    TempDir dir;
    // C in cell 1 (row 1, column 3), X in cell 3 (row 1, column 5), Z below it in cell 12.
    GameRun save(" c{Right}{Right}x{Down}z{Esc}y", dir.path());
    ASSERT_TRUE(fs::exists(dir / "kwirl6.sav"));
    const Command exported =
        runCommand("cd " + shellQuoted(dir.path()) + " && " + program() + " --export-ipuz issue.ipuz", dir.path());
    ASSERT_EQ(exported.status, 0) << exported.err;

    json summary;
    ASSERT_TRUE(parsesWhole(dir / "issue.ipuz", summary));
    const json& saved = summary["saved"];
    ASSERT_TRUE(saved.is_array()) << summary.dump();
    // Keys are zero-based row and column, so {0, 2} is row 1, column 3.
    const std::map<std::pair<int, int>, std::string> letters = {{{0, 2}, "C"}, {{0, 4}, "X"}, {{1, 4}, "Z"}};
    int blocks = 0;
    for (int r = 0; r < 13; ++r)
        for (int c = 0; c < 13; ++c) {
            const std::string value = saved[r][c];
            const auto letter = letters.find({r, c});
            if (value == "#")
                ++blocks;
            else
                EXPECT_EQ(value, letter == letters.end() ? "" : letter->second)
                    << "row " << r + 1 << ", column " << c + 1;
        }
    // The loop accepts "#" wherever it stands, so this total is what catches a white cell exported
    // as a block: 169 squares less 125 white cells.
    EXPECT_EQ(blocks, 44);
}

// `bytes` is a std::string because some cases hold a zero byte, which would cut a C string short.
// `whole` is the expected answer for both the reader and the export.
struct ProgressCase {
    const char* name;
    std::string bytes;
    bool whole;
};

// GoogleTest finds this overload through the type's namespace and shows the case's name on failure
// instead of a dump of the struct's bytes.
void PrintTo(const ProgressCase& c, std::ostream* out) { *out << c.name; }

// `at` counts from zero and must be below 125: position 5 is cell 6.
std::string cellsWith(std::size_t at, char byte) {
    std::string cells(125, empty);
    cells[at] = byte;
    return cells;
}

// Letters stand only in the first and last cells, so an index off by one in the reader shows at
// either end.
const std::string someLetters = [] {
    std::string cells(125, empty);
    cells[0] = 'C';
    cells[124] = 'Z';
    return cells;
}();

class ProgressFileTest : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(ProgressFileTest, CountsOnlyWhenItReadsBackWhole) {
    const ProgressCase& c = GetParam();
    const auto progress = readProgressBytes(c.bytes, cellCount);
    ASSERT_EQ(progress.has_value(), c.whole);

    TempDir dir;
    writeFile(dir / "kwirl6.sav", c.bytes);
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(exportIpuz((dir / "issue.ipuz").string(), dir.path(), out, err), 0) << err.str();
    const json document = json::parse(readFile(dir / "issue.ipuz"));
    EXPECT_EQ(document.contains("saved"), c.whole);
}

// Most refused cases differ from a good file in one respect. The cursor cases take both limits, 1
// and 125, and their outer neighbours, 0 and 126. Bytes after the final line end also refuse the
// file, even a single one.
INSTANTIATE_TEST_SUITE_P(
    Bytes, ProgressFileTest,
    ::testing::Values(ProgressCase{"cursor on cell 1", progressBytes(someLetters, " 1 "), true},
                      ProgressCase{"cursor on cell 125", progressBytes(someLetters, " 125 "), true},
                      ProgressCase{"every cell empty", progressBytes(std::string(125, empty), " 7 "), true},
                      ProgressCase{"empty file", "", false},
                      ProgressCase{"lower-case letter", progressBytes(cellsWith(5, 'c'), " 7 "), false},
                      ProgressCase{"code 0 among the cells", progressBytes(cellsWith(5, '\0'), " 7 "), false},
                      ProgressCase{"124 cells", progressBytes(std::string(124, empty), " 7 "), false},
                      ProgressCase{"126 cells", progressBytes(std::string(126, empty), " 7 "), false},
                      ProgressCase{"LF line ends", std::string(125, empty) + "\n 7 \n", false},
                      ProgressCase{"cursor cell 0", progressBytes(someLetters, " 0 "), false},
                      ProgressCase{"cursor cell 126", progressBytes(someLetters, " 126 "), false},
                      ProgressCase{"leading zero", progressBytes(someLetters, " 07 "), false},
                      ProgressCase{"no space after the number", progressBytes(someLetters, " 7"), false},
                      ProgressCase{"a fraction", progressBytes(someLetters, " 1.5 "), false},
                      ProgressCase{"no second line", someLetters + "\r\n", false},
                      ProgressCase{"no final line end", someLetters + "\r\n 7 ", false},
                      ProgressCase{"end-of-file byte after it", progressBytes(someLetters, " 7 ") + "\x1A", false},
                      ProgressCase{"long tail", progressBytes(someLetters, " 7 ") + std::string(5000, 'A'), false}));

TEST(ProgressFileTest, ReadsLettersByCellAndTheCursorCell) {
    const auto progress = readProgressBytes(progressBytes(someLetters, " 125 "), cellCount);
    ASSERT_TRUE(progress);
    EXPECT_EQ(progress->letters[1], 'C');
    EXPECT_EQ(progress->letters[125], 'Z');
    for (int cell = 2; cell <= 124; ++cell) EXPECT_EQ(progress->letters[static_cast<std::size_t>(cell)], '\0') << cell;
    EXPECT_EQ(progress->cursorCell, 125);
}

// The name exists here, so finding it in the folder is not enough; the reader must also cope with
// something that has no bytes to read.
TEST(ProgressFileTest, DirectoryOfThatNameIsNoProgressFile) {
    TempDir dir;
    fs::create_directory(dir / "kwirl6.sav");
    EXPECT_FALSE(readProgressFile(dir.path()));
}

// `arguments` goes into the shell line unquoted, which lets a case carry a redirection as well as
// options.
struct WriteFailure {
    const char* name;
    const char* arguments;
};

void PrintTo(const WriteFailure& c, std::ostream* out) { *out << c.name; }

class ExportFailureTest : public ::testing::TestWithParam<WriteFailure> {};

// The prefix, the single newline and the newline at the end together prove that the error output
// is exactly one complete line.
TEST_P(ExportFailureTest, EndsWithOneLineAndStatus1) {
    TempDir dir;
    const Command exported =
        runCommand("cd " + shellQuoted(dir.path()) + " && " + program() + " " + GetParam().arguments, dir.path());
    EXPECT_EQ(exported.status, 1);
    EXPECT_EQ(exported.err.rfind("kwirl: ", 0), 0u) << exported.err;
    EXPECT_EQ(std::count(exported.err.begin(), exported.err.end(), '\n'), 1) << exported.err;
    EXPECT_TRUE(exported.err.ends_with("\n"));
}

// /dev/full is a Linux device that opens normally but fails writes with "no space left", so that
// case tests errors after opening, while the other two name targets that cannot be opened as
// files.
INSTANTIATE_TEST_SUITE_P(Files, ExportFailureTest,
                         ::testing::Values(WriteFailure{"missing directory", "--export-ipuz missing/issue.ipuz"},
                                           WriteFailure{"a directory", "--export-ipuz ."},
                                           WriteFailure{"full standard output", "--export-ipuz - >/dev/full"}));

// The checker itself: each fault of a crossword makes it fail with its message.
struct Damage {
    const char* name;
    // A plain function pointer is enough because the lambdas below capture nothing; one that
    // captures would not convert.
    void (*apply)(json&);
    // Only a part of the checker's error text, searched for as a substring.
    const char* message;
};

void PrintTo(const Damage& c, std::ostream* out) { *out << c.name; }

class IpuzCheckerTest : public ::testing::TestWithParam<Damage> {};

// Starts from a sound document without saved letters, so the applied damage is its only fault.
// Node also ends with status 1 on an uncaught error, so the message must match too, to show that
// the intended check refused it.
TEST_P(IpuzCheckerTest, RefusesADamagedCrossword) {
    json document = issueAsIpuz(std::nullopt);
    GetParam().apply(document);
    TempDir dir;
    writeFile(dir / "damaged.ipuz", document.dump());
    const Command check = runChecker(dir / "damaged.ipuz", dir.path());
    ASSERT_EQ(check.status, 1) << check.err;
    EXPECT_NE(check.err.find(GetParam().message), std::string::npos) << check.err;
}

// Indexes count from zero: puzzle[0][3] is row 1, column 4, the square numbered 2. Row 3 is black
// at column 7, so its last run is columns 8 to 13, six cells, and the pushed "X" makes a seventh
// letter. The last case fills `saved` with 13 rows of 13 empty strings, so the black squares lack
// their "#".
INSTANTIATE_TEST_SUITE_P(
    Faults, IpuzCheckerTest,
    ::testing::Values(
        Damage{"clue number off the numbering", [](json& d) { d["clues"]["Across"][3][0] = 11; },
               "Across clues are numbered"},
        Damage{"numbered cell without its number", [](json& d) { d["puzzle"][0][3] = 0; }, "the numbering gives 2"},
        Damage{"white cell without its letter", [](json& d) { d["solution"][2][0] = "#"; }, "no solution letter"},
        Damage{"letter on a black square", [](json& d) { d["solution"][2][6] = "Q"; },
               "black square at row 3, column 7"},
        Damage{"answer running past its run", [](json& d) { d["solution"][2].push_back("X"); },
               "run of white cells is 6 long"},
        Damage{"third clue list", [](json& d) { d["clues"]["Diagonal"] = json::array(); }, "clue lists"},
        Damage{"saved letter on a black square", [](json& d) { d["saved"] = json(13, json(13, "")); }, "saved holds"}));

}  // namespace
}  // namespace kwirl
