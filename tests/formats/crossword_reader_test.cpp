// The crossword readers on the test puzzles of tests/formats/fixtures (made
// by its make_fixtures.py), on files that other programs write, and on the
// files they must refuse, each with its one line.
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "formats/crossword_reader.hpp"
#include "formats/ipuz.hpp"
#include "formats/puz.hpp"
#include "frontend/messages.hpp"
#include "play/issue.hpp"
#include "support/test_support.hpp"

namespace kwirl {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::TempDir;
using test::writeFile;

std::string quoted(const fs::path& file) { return quotedForMessage(file.string(), 0); }

const fs::path fixtures = fs::path(KWIRL_SOURCE_DIR) / "tests" / "formats" / "fixtures";

struct Puzzle {
    std::string name;
    std::vector<std::string> rows;
    std::string title, author, copyright, date;
    int acrossCount, downCount;
};

const std::vector<Puzzle> puzzles = {
    {"quick13",
     {"DAMAGE#GROPES", "A#I#U#S#A#R#A", "INSTANTANEOUS", "S#C#R#I#G#V#H", "#MAIDENS#VISA", "A#L#I#T#T#S#Y",
      "DACHAS#ARRIVE", "V#U#N#T#A#O#D", "OILS#DOWSING#", "C#A#C#O#H#A#P", "AUTHENTICALLY", "C#E#D#H#A#L#R",
      "YESSED#ENZYME"},
     "Quick Crossword No. 13",
     "Q. Setter",
     "\u00a9 2026 The kwirl tests",
     "July 3, 2026",
     12,
     12},
    {"mid11",
     {"SCAB#ATTACK", "COMA#CHILLI", "OVERWRITTEN", "WEE#HIS#ERG", "STREAM#IRKS", "###ATOMS###", "WEST#NIMBLE",
      "AMT#TIC#RID", "RAILROADING", "MILIEU#ANTE", "SLEEKS#MESS"},
     "Mid-size Caf\u00e9 Puzzle",
     "Ren\u00e9e M\u00fcller",
     "\u00a9 2026 Se\u00f1or Tester",
     "June 2, 2026",
     21,
     23},
    {"mini5", {"#GLOP", "SLIME", "COVET", "OVENS", "WEDS#"}, "Mini", "A. Tester", "", "May 1, 2026", 5, 5},
};

const std::string longClue =
    "A clue that goes on well past the thirty-two characters of the clue line, so that the game has to show it "
    "whole somewhere else: four words!!";

const CrosswordClue* clue(const std::vector<CrosswordClue>& clues, int number) {
    for (const auto& c : clues)
        if (c.number == number) return &c;
    return nullptr;
}

// --- The test puzzles, in each format ---------------------------------------

TEST(CrosswordReader, ReadsEachTestPuzzleTheSameFromPuzIpuzAndXd) {
    for (const Puzzle& puzzle : puzzles) {
        std::vector<CrosswordFile> read;
        for (const char* extension : {".puz", ".ipuz", ".xd"}) {
            SCOPED_TRACE(puzzle.name + extension);
            const OpenedCrossword opened = openCrosswordFile(fixtures / (puzzle.name + extension));
            ASSERT_TRUE(opened.crossword) << opened.refusal;
            EXPECT_EQ(opened.refusal, "");
            const CrosswordFile& c = *opened.crossword;
            EXPECT_EQ(c.width, static_cast<int>(puzzle.rows[0].size()));
            EXPECT_EQ(c.height, static_cast<int>(puzzle.rows.size()));
            EXPECT_EQ(c.rows, puzzle.rows);
            EXPECT_EQ(c.title, puzzle.title);
            EXPECT_EQ(c.author, puzzle.author);
            EXPECT_EQ(c.copyright, puzzle.copyright);
            EXPECT_EQ(static_cast<int>(c.across.size()), puzzle.acrossCount);
            EXPECT_EQ(static_cast<int>(c.down.size()), puzzle.downCount);
            // The clues in order of clue number, as the grid numbers them.
            const auto entries = crosswordEntries(c.rows);
            std::size_t a = 0;
            std::size_t d = 0;
            for (const auto& entry : entries) {
                const auto& list = entry.across ? c.across : c.down;
                const std::size_t i = entry.across ? a++ : d++;
                ASSERT_LT(i, list.size());
                EXPECT_EQ(list[i].number, entry.number);
            }
            // The issue it makes plays: the game's own checks pass.
            ASSERT_TRUE(opened.issue);
            EXPECT_EQ(issueProblem(*opened.issue), std::nullopt);
            EXPECT_EQ(opened.issue->label, puzzle.title);
            read.push_back(c);
        }
        // The .puz (Windows-1252), the .ipuz and the .xd (UTF-8) hold the same texts.
        for (std::size_t i = 1; i < read.size(); ++i) {
            SCOPED_TRACE(puzzle.name + " format " + std::to_string(i));
            ASSERT_EQ(read[i].across.size(), read[0].across.size());
            for (std::size_t k = 0; k < read[0].across.size(); ++k)
                EXPECT_EQ(read[i].across[k].text, read[0].across[k].text);
            ASSERT_EQ(read[i].down.size(), read[0].down.size());
            for (std::size_t k = 0; k < read[0].down.size(); ++k) EXPECT_EQ(read[i].down[k].text, read[0].down[k].text);
        }
    }
}

TEST(CrosswordReader, KeepsLongAccentedAndTypographicTextsWhole) {
    for (const char* extension : {".puz", ".ipuz", ".xd"}) {
        SCOPED_TRACE(extension);
        const OpenedCrossword mid = openCrosswordFile(fixtures / (std::string("mid11") + extension));
        ASSERT_TRUE(mid.crossword) << mid.refusal;
        EXPECT_EQ(clue(mid.crossword->across, 1)->text, "Scar");  // 4 characters
        EXPECT_EQ(clue(mid.crossword->across, 5)->text, longClue);
        EXPECT_EQ(longClue.size(), 140U);
        EXPECT_EQ(clue(mid.crossword->across, 13)->text, "Written over \u2026 again");
        EXPECT_EQ(clue(mid.crossword->down, 1)->text, "Caf\u00e9 owners\u2019 herd?");
        EXPECT_EQ(clue(mid.crossword->down, 2)->text, "Gr\u00fc\u00dfe from a ni\u00f1o\u2019s \u201ccove\u201d");
        EXPECT_EQ(clue(mid.crossword->down, 3)->text, "L\u2019\u00e2me d\u2019un \u00e9t\u00e9 \u2014 \u20ac5");
        const OpenedCrossword quick = openCrosswordFile(fixtures / (std::string("quick13") + extension));
        ASSERT_TRUE(quick.crossword) << quick.refusal;
        EXPECT_EQ(clue(quick.crossword->down, 2)->text, "\u201cRecalculates\u201d \u2014 gets it wrong (13)");
    }
}

TEST(CrosswordReader, QuickCrosswordHasItsUncheckedSquaresInOneEntryOnly) {
    const OpenedCrossword quick = openCrosswordFile(fixtures / "quick13.ipuz");
    ASSERT_TRUE(quick.crossword) << quick.refusal;
    const auto entries = crosswordEntries(quick.crossword->rows);
    // Count the entries each white cell is in: row 1's even columns and
    // column 1's even rows are in one.
    std::vector<std::vector<int>> in(13, std::vector<int>(13, 0));
    for (const auto& e : entries)
        for (int k = 0; k < e.length; ++k)
            ++in[static_cast<std::size_t>(e.row + (e.across ? 0 : k))]
                [static_cast<std::size_t>(e.column + (e.across ? k : 0))];
    int unchecked = 0;
    for (int r = 0; r < 13; ++r)
        for (int c = 0; c < 13; ++c)
            if (quick.crossword->rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] != '#') {
                EXPECT_GE(in[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)], 1) << r << "," << c;
                unchecked += in[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] == 1;
            }
    EXPECT_GT(unchecked, 50);
    EXPECT_EQ(in[0][1], 1);
    EXPECT_EQ(in[1][0], 1);
}

TEST(CrosswordReader, SaysOnceWhatItLeavesOut) {
    const OpenedCrossword puz = openCrosswordFile(fixtures / "mid11.puz");
    ASSERT_TRUE(puz.crossword) << puz.refusal;
    EXPECT_EQ(puz.notice,
              quoted(fixtures / "mid11.puz") + ": kwirl leaves out its circled and marked squares and its timer");
    const OpenedCrossword ipuz = openCrosswordFile(fixtures / "mid11.ipuz");
    ASSERT_TRUE(ipuz.crossword) << ipuz.refusal;
    EXPECT_EQ(ipuz.notice, quoted(fixtures / "mid11.ipuz") + ": kwirl leaves out its circled and marked squares");
    for (const char* plain : {"mini5.puz", "mini5.ipuz", "quick13.puz", "quick13.xd"})
        EXPECT_EQ(openCrosswordFile(fixtures / plain).notice, "") << plain;
}

TEST(CrosswordReader, ReadsVersion12WhoseChecksumsLeaveOutTheNotes) {
    const OpenedCrossword old = openCrosswordFile(fixtures / "mini5-v12.puz");
    ASSERT_TRUE(old.crossword) << old.refusal;
    EXPECT_EQ(old.crossword->notes, "Five by five.");
    EXPECT_EQ(old.crossword->rows, puzzles[2].rows);
}

// --- The built-in issue, written by the program's own exports ---------------

TEST(CrosswordReader, ReadsTheBuiltInIssueAsTheExportsWriteIt) {
    TempDir dir;
    writeFile(dir / "issue6.puz", issueAsPuz(std::nullopt));
    writeFile(dir / "issue6.ipuz", issueAsIpuz(std::nullopt).dump(2));
    const IssueContent& builtIn = builtInIssue().content();
    for (const char* name : {"issue6.puz", "issue6.ipuz"}) {
        SCOPED_TRACE(name);
        const OpenedCrossword opened = openCrosswordFile(dir / name);
        ASSERT_TRUE(opened.issue) << opened.refusal;
        EXPECT_EQ(opened.issue->width, 13);
        EXPECT_EQ(opened.issue->squares, builtIn.squares);
        EXPECT_EQ(opened.issue->acrossClues, builtIn.acrossClues);
        EXPECT_EQ(opened.issue->downClues, builtIn.downClues);
    }
}

// --- A file another program wrote ------------------------------------------

// xd-crossword-tools (npm) writes each test puzzle's .puz as .xd, in its own
// form of the format ("## Metadata" headings, lower-case keys, '.' for a
// black square); kwirl reads what it wrote. The converter reads the .puz
// strings as Latin-1 and so drops the typographic characters of
// Windows-1252 (curly quotes, dashes, the euro sign): those clues are left
// out of the comparison.
// It is pinned in tests/formats/package-lock.json, beside the export checks' parsers.
const test::NodeChecker xdWriter{fs::path(KWIRL_SOURCE_DIR) / "tests" / "formats" / "xd_write.mjs",
                                 fs::path(KWIRL_SOURCE_DIR) / "tests" / "formats",
                                 fs::path(KWIRL_BINARY).parent_path() / "format-checkers"};

bool latin1Only(const std::string& utf8) {
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte >= 0xC4) return false;  // past U+00FF
        if (byte == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) < 0xA0) return false;
    }
    return true;
}

TEST(CrosswordReader, ReadsTheXdThatXdCrosswordToolsWrites) {
    for (const Puzzle& puzzle : puzzles) {
        SCOPED_TRACE(puzzle.name);
        TempDir dir;
        nlohmann::json written;
        ASSERT_TRUE(xdWriter.passes(fixtures / (puzzle.name + ".puz"), written));
        EXPECT_EQ(written["version"], "12.1.2");
        const std::string xd = written["xd"].get<std::string>();
        ASSERT_NE(xd.find("## Grid"), std::string::npos) << xd;
        writeFile(dir / (puzzle.name + ".xd"), xd);
        const OpenedCrossword theirs = openCrosswordFile(dir / (puzzle.name + ".xd"));
        ASSERT_TRUE(theirs.crossword) << theirs.refusal << "\n" << xd;
        const OpenedCrossword ours = openCrosswordFile(fixtures / (puzzle.name + ".ipuz"));
        ASSERT_TRUE(ours.crossword) << ours.refusal;
        EXPECT_EQ(theirs.crossword->rows, puzzle.rows);
        EXPECT_EQ(theirs.crossword->title, puzzle.title);
        EXPECT_EQ(theirs.crossword->author, puzzle.author);
        // It writes "N/A" for a copyright the file leaves empty.
        EXPECT_EQ(theirs.crossword->copyright, puzzle.copyright.empty() ? "N/A" : puzzle.copyright);
        ASSERT_EQ(theirs.crossword->across.size(), ours.crossword->across.size());
        ASSERT_EQ(theirs.crossword->down.size(), ours.crossword->down.size());
        int compared = 0;
        for (const auto& [mine, other] : {std::pair(&ours.crossword->across, &theirs.crossword->across),
                                          std::pair(&ours.crossword->down, &theirs.crossword->down)})
            for (std::size_t i = 0; i < mine->size(); ++i) {
                EXPECT_EQ((*other)[i].number, (*mine)[i].number);
                if (!latin1Only((*mine)[i].text)) continue;
                EXPECT_EQ((*other)[i].text, (*mine)[i].text);
                ++compared;
            }
        EXPECT_GE(compared, puzzle.acrossCount + puzzle.downCount - 4);
        EXPECT_TRUE(theirs.issue);
    }
}

// --- Refusals ------------------------------------------------------------------

TEST(CrosswordReader, RefusesWithOneLineNamingTheFile) {
    struct Case {
        const char* file;
        const char* why;
    };
    const Case cases[] = {
        {"big15.puz", "kwirl plays crosswords of up to 13\u00d713 squares; this one is 15\u00d715"},
        {"big15.ipuz", "kwirl plays crosswords of up to 13\u00d713 squares; this one is 15\u00d715"},
        {"scrambled.puz", "its solution is scrambled (locked with a key); kwirl needs the solution itself"},
        {"rebus.puz", "it has rebus squares (more than one letter in a square), which kwirl does not play"},
        {"rebus.ipuz", "it has rebus squares (more than one letter in a square), which kwirl does not play"},
        {"checksum.puz", "its checksums do not match its content (the file is damaged)"},
        {"truncated.puz", "it is cut short: it ends in clue 9 of 10"},
        {"header-only.puz", "it is cut short: its header is not whole"},
        {"fewer-clues.puz", "it has 9 clues where its grid numbers 10 entries"},
        {"extra-clue.ipuz", "it has a clue for 9 Down, which its grid does not number"},
        {"missing-clue.ipuz", "it has no clue for 6 Across"},
        {"no-solution.ipuz", "it has no solution, which kwirl needs for its solution view"},
        {"part-solution.ipuz",
         "its solution is not whole (row 3, column 4 has no letter), and kwirl needs it for its solution view"},
        {"umlaut.ipuz", "its solution has \"\\xc3\\x84\" at row 5, column 1; kwirl plays letters A to Z only"},
        {"lower.puz", "its solution has \"o\" at row 1, column 4; kwirl plays letters A to Z only"},
        {"sudoku.ipuz", "it is a puzzle of kind \"[\\\"http://ipuz.org/sudoku#1\\\"]\"; kwirl plays crosswords"},
        {"version.puz", "it is a .puz file of version 1.1; kwirl reads versions 1.2 to 2.0"},
        {"random.puz", "it is not an Across Lite .puz file (it has no ACROSS&DOWN header)"},
        {"random.bin", "it is not a crossword file that kwirl reads (.puz, .ipuz or .xd)"},
        {"wrong-answer.xd", "its clue for 5 Across gives the answer \"SLIMY\" where its grid reads SLIME"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path file = fixtures / "refused" / c.file;
        ASSERT_TRUE(fs::exists(file));
        const OpenedCrossword opened = openCrosswordFile(file);
        EXPECT_FALSE(opened.crossword);
        EXPECT_FALSE(opened.issue);
        EXPECT_EQ(opened.refusal, quoted(file) + ": " + c.why);
        EXPECT_EQ(opened.refusal.find('\n'), std::string::npos);
    }
}

TEST(CrosswordReader, RefusesEveryCutOfAPuzFile) {
    const std::string whole = readFile(fixtures / "mini5.puz");
    ASSERT_TRUE(openCrosswordBytes(whole, "mini5.puz").crossword);
    for (std::size_t size = 0; size < whole.size(); ++size) {
        const OpenedCrossword cut = openCrosswordBytes(whole.substr(0, size), "cut.puz");
        // The notes' last NUL may go: the notes end at the end of the file.
        if (size == whole.size() - 1) {
            EXPECT_TRUE(cut.crossword) << cut.refusal;
            continue;
        }
        EXPECT_FALSE(cut.crossword) << size;
        EXPECT_EQ(cut.refusal.rfind("\"cut.puz\": it", 0), 0U) << cut.refusal;
    }
}

TEST(CrosswordReader, RefusesAGridWithoutAnEntryInOneDirection) {
    // One row of letters: Across entries and no Down one.
    const std::string ipuz = R"({"kind": ["http://ipuz.org/crossword#1"], "dimensions": {"width": 3, "height": 1},
        "puzzle": [[1, 0, 0]], "solution": [["C", "A", "T"]], "clues": {"Across": [[1, "Pet"]]}})";
    EXPECT_EQ(openCrosswordBytes(ipuz, "row.ipuz").refusal, "\"row.ipuz\": its grid has no Down entry");
}

TEST(CrosswordReader, ReadsIpuzCluesWrittenAsBareTextsInGridOrder) {
    const std::string ipuz = R"({"kind": ["http://ipuz.org/crossword#1"], "dimensions": {"width": 2, "height": 2},
        "puzzle": [[1, 2], [3, 0]], "solution": [["A", "B"], ["C", "D"]],
        "clues": {"Across": ["First <i>row</i>", "Second &amp; last"], "Down": [[1, "Left"], {"number": "2", "clue": "Right"}]}})";
    const OpenedCrossword opened = openCrosswordBytes(ipuz, "bare.ipuz");
    ASSERT_TRUE(opened.crossword) << opened.refusal;
    ASSERT_EQ(opened.crossword->across.size(), 2U);
    EXPECT_EQ(opened.crossword->across[0].number, 1);
    EXPECT_EQ(opened.crossword->across[0].text, "First row");
    EXPECT_EQ(opened.crossword->across[1].number, 3);
    EXPECT_EQ(opened.crossword->across[1].text, "Second & last");
    EXPECT_EQ(opened.crossword->down[1].text, "Right");
}

std::string repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

TEST(CrosswordReader, RefusesIpuzNestedDeeperThanACrosswordNeeds) {
    // A 2x2 crossword with an extension field nested `depth` deep (with the
    // document's own object, `depth` + 1), and brackets inside its clue texts.
    const auto withNesting = [](int depth, const std::string& clue) {
        return R"({"kind": ["http://ipuz.org/crossword#1"], "dimensions": {"width": 2, "height": 2},
        "puzzle": [[1, 2], [3, 0]], "solution": [["A", "B"], ["C", "D"]], "x-deep": )" +
               std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']') +
               R"(, "clues": {"Across": [[1, ")" + clue + R"("], [3, "Low"]], "Down": [[1, "Left"], [2, "Right"]]}})";
    };
    const std::string refusal =
        "\"deep.ipuz\": it is not an .ipuz file kwirl reads (its JSON is nested more than 64 levels deep)";
    struct Case {
        std::string what;
        std::string bytes;
        bool plays;
    };
    const std::vector<Case> cases = {
        {"64 levels in all", withNesting(63, "Top"), true},
        {"65 levels in all", withNesting(64, "Top"), false},
        {"brackets in a string", withNesting(1, std::string(100, '[') + std::string(100, '{')), true},
        {"an escaped quote before brackets in a string", withNesting(1, R"(a\\\"[[[[)" + std::string(100, '[')), true},
        {"50,000 deep arrays", "{\"x\": " + std::string(50000, '[') + std::string(50000, ']') + "}", false},
        {"100,000 deep in the kind", R"({"kind": )" + std::string(100000, '[') + std::string(100000, ']') + "}", false},
        {"100,000 deep objects, never closed", repeated(R"({"a": )", 100000), false},
    };
    for (const Case& c : cases) {
        const OpenedCrossword opened = openCrosswordBytes(c.bytes, "deep.ipuz");
        if (c.plays) {
            EXPECT_TRUE(opened.issue) << c.what << ": " << opened.refusal;
        } else {
            EXPECT_FALSE(opened.crossword) << c.what;
            EXPECT_EQ(opened.refusal, refusal) << c.what;
        }
    }
}

}  // namespace
}  // namespace kwirl
