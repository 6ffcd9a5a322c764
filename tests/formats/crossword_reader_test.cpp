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
#include "play/grid_entries.hpp"
#include "play/issue.hpp"
#include "support/test_support.hpp"

namespace kwirl {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::TempDir;
using test::writeFile;

// Puts a path into an expected message through the program's own quoting, so the expected text
// follows the place where the sources lie and no path is written out in a test.
std::string quoted(const fs::path& file) { return quotedForMessage(file.string(), 0); }

const fs::path fixtures = fs::path(KWIRL_SOURCE_DIR) / "tests" / "formats" / "fixtures";

// What each format has to yield for one puzzle. The rows hold one byte per square with '#' for a
// black one, and must all be as long as the first, since the expected width is taken from rows[0].
// The title is expected back as the issue's label and the author as its notice.
struct Puzzle {
    std::string name;
    std::vector<std::string> rows;
    std::string title, author, copyright, date;
    // Entries of the grid in each direction. The readers must give one clue for each, so these are
    // compared with the sizes of the clue lists.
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

// Must equal the clue of 5 Across in the mid11 fixtures byte for byte. The two literals join into
// one text of 140 characters, a length the test checks as well, so that an edit cannot quietly
// make it short enough for the clue line.
const std::string longClue =
    "A clue that goes on well past the thirty-two characters of the clue line, so that the game has to show it "
    "whole somewhere else: four words!!";

// Gives the rows the form of an issue's squares: row by row without separators, so the square at
// row r and column c, both from 0, is at r * width + c.
std::string joined(const std::vector<std::string>& rows) {
    std::string out;
    for (const std::string& row : rows) out += row;
    return out;
}

// The clue of an entry of an issue, found by its number on the grid's numbering.
std::string clue(const IssueContent& issue, int number, bool across = true) {
    // The clue lists carry no numbers: a clue belongs to the entry at the same position among the
    // entries of its direction. So the index counts entries of that direction alone. In mini5 the
    // Across entries are 1, 5, 6, 7 and 8, and 6 Across has the clue at index 2.
    std::size_t index = 0;
    for (const GridEntry& entry : gridEntries(issue.width, issue.height, issue.squares, issue.marks)) {
        if (entry.across != across) continue;
        const auto& list = across ? issue.acrossClues : issue.downClues;
        // A list shorter than the grid's entries gives a text that no expected clue equals, so the
        // check fails with a readable message and nothing is read past the end of the list.
        if (entry.number == number) return index < list.size() ? list[index] : "(no clue)";
        ++index;
    }
    return "(no entry)";
}

// A fixture read and made into its issue, before the game's check.
CrosswordReading readFixture(const std::string& name) { return readCrossword(readFile(fixtures / name), name); }

// --- The test puzzles, in each format ---------------------------------------

TEST(CrosswordReader, ReadsEachTestPuzzleTheSameFromPuzIpuzAndXd) {
    // Each file is checked against the table first, and then the three readings of a puzzle
    // against each other. The table has no clue texts, just their counts, so the second comparison
    // is what covers the wording of the clues.
    for (const Puzzle& puzzle : puzzles) {
        std::vector<IssueContent> read;
        // The .puz comes first, which makes it read[0], the one the other two are compared with
        // below.
        for (const char* extension : {".puz", ".ipuz", ".xd"}) {
            SCOPED_TRACE(puzzle.name + extension);
            const OpenedCrossword opened = openCrosswordFile(fixtures / (puzzle.name + extension));
            // ASSERT and not EXPECT, as the issue is dereferenced next. A failure ends the whole
            // test, so by the time the readings are compared there are three of them.
            ASSERT_TRUE(opened.issue) << opened.refusal;
            EXPECT_EQ(opened.refusal, "");
            const IssueContent& c = opened.issue->content();
            // A row's size in bytes is its number of squares because the rows are plain ASCII.
            EXPECT_EQ(c.width, static_cast<int>(puzzle.rows[0].size()));
            EXPECT_EQ(c.height, static_cast<int>(puzzle.rows.size()));
            EXPECT_EQ(c.squares, joined(puzzle.rows));
            EXPECT_EQ(c.label, puzzle.title);
            EXPECT_EQ(c.notice, puzzle.author);
            // A .puz has no date: its copyright stands there.
            EXPECT_EQ(c.date, std::string(extension) == ".puz" ? puzzle.copyright : puzzle.date);
            EXPECT_TRUE(c.hasSolution);
            EXPECT_TRUE(c.rebus.empty());
            EXPECT_EQ(static_cast<int>(c.acrossClues.size()), puzzle.acrossCount);
            EXPECT_EQ(static_cast<int>(c.downClues.size()), puzzle.downCount);
            // The issue it makes plays: the game's own check passes.
            EXPECT_EQ(issueProblem(c), std::nullopt);
            const auto file =
                readCrosswordFile(readFile(fixtures / (puzzle.name + extension)), puzzle.name + extension);
            ASSERT_TRUE(file.file);
            EXPECT_EQ(file.file->copyright, puzzle.copyright);
            // Kept as a copy, since the opened crossword that c refers into ends with this round
            // of the loop.
            read.push_back(c);
        }
        // The .puz (Windows-1252), the .ipuz and the .xd (UTF-8) hold the same texts.
        for (std::size_t i = 1; i < read.size(); ++i) {
            SCOPED_TRACE(puzzle.name + " format " + std::to_string(i));
            EXPECT_EQ(read[i].acrossClues, read[0].acrossClues);
            EXPECT_EQ(read[i].downClues, read[0].downClues);
        }
    }
}

// The typographic characters are the hard part. Windows-1252 has curly quotes, dashes, the
// ellipsis and the euro sign at bytes 0x80 to 0x9F, where Latin-1 has control characters, so a
// .puz reader that took its bytes as Latin-1 would pass on the accents and fail on these. The
// expected texts are the same for the three formats.
TEST(CrosswordReader, KeepsLongAccentedAndTypographicTextsWhole) {
    for (const char* extension : {".puz", ".ipuz", ".xd"}) {
        SCOPED_TRACE(extension);
        const OpenedCrossword mid = openCrosswordFile(fixtures / (std::string("mid11") + extension));
        ASSERT_TRUE(mid.issue) << mid.refusal;
        EXPECT_EQ(clue(mid.issue->content(), 1), "Scar");  // 4 characters
        // Far longer than the clue line, so this fails if a reader shortens a clue to what the
        // screen can show.
        EXPECT_EQ(clue(mid.issue->content(), 5), longClue);
        EXPECT_EQ(longClue.size(), 140U);
        // The ellipsis is one character, U+2026: one byte in Windows-1252 and three in UTF-8.
        // Three full stops in its place would fail here.
        EXPECT_EQ(clue(mid.issue->content(), 13), "Written over \u2026 again");
        EXPECT_EQ(clue(mid.issue->content(), 1, false), "Caf\u00e9 owners\u2019 herd?");
        EXPECT_EQ(clue(mid.issue->content(), 2, false), "Gr\u00fc\u00dfe from a ni\u00f1o\u2019s \u201ccove\u201d");
        EXPECT_EQ(clue(mid.issue->content(), 3, false), "L\u2019\u00e2me d\u2019un \u00e9t\u00e9 \u2014 \u20ac5");
        const OpenedCrossword quick = openCrosswordFile(fixtures / (std::string("quick13") + extension));
        ASSERT_TRUE(quick.issue) << quick.refusal;
        EXPECT_EQ(clue(quick.issue->content(), 2, false), "\u201cRecalculates\u201d \u2014 gets it wrong (13)");
    }
}

// Counts how many entries cover each white square. In a grid of this kind many letters are in a
// single entry, and the numbering must neither miss such a square nor make one-letter entries
// across it.
TEST(CrosswordReader, QuickCrosswordHasItsUncheckedSquaresInOneEntryOnly) {
    const OpenedCrossword quick = openCrosswordFile(fixtures / "quick13.ipuz");
    ASSERT_TRUE(quick.issue) << quick.refusal;
    const IssueContent& c = quick.issue->content();
    // Count the entries each white cell is in: row 1's even columns and
    // column 1's even rows are in one.
    std::vector<std::vector<int>> in(13, std::vector<int>(13, 0));
    // Walks along each entry from its first square: an Across entry moves the column with k and a
    // Down entry the row. A square where two entries cross is therefore counted twice, and one
    // that a single entry covers once.
    for (const auto& e : gridEntries(c.width, c.height, c.squares))
        for (int k = 0; k < e.length; ++k)
            ++in[static_cast<std::size_t>(e.row + (e.across ? 0 : k))]
                [static_cast<std::size_t>(e.column + (e.across ? k : 0))];
    // The six even rows hold 7 letters each with black squares on both sides, 42 in all, and the
    // seven odd rows hold 6 letters each with black squares or the edge above and below, another
    // 42. That makes 84, well over the 50 asked for.
    int unchecked = 0;
    for (int r = 0; r < 13; ++r)
        for (int c2 = 0; c2 < 13; ++c2)
            if (c.squares[static_cast<std::size_t>(r * 13 + c2)] != '#') {
                // A white square in no entry would be one that no clue leads to.
                EXPECT_GE(in[static_cast<std::size_t>(r)][static_cast<std::size_t>(c2)], 1) << r << "," << c2;
                // The comparison adds 1 for a square in exactly one entry and 0 for the others.
                unchecked += in[static_cast<std::size_t>(r)][static_cast<std::size_t>(c2)] == 1;
            }
    EXPECT_GT(unchecked, 50);
    // Indexes from 0: this is row 1, column 2, the first A of DAMAGE, which has a black square
    // below it and so no Down entry. The next check is the matching case down the first column.
    EXPECT_EQ(in[0][1], 1);
    EXPECT_EQ(in[1][0], 1);
}

TEST(CrosswordReader, SaysOnceWhatItLeavesOut) {
    const OpenedCrossword puz = openCrosswordFile(fixtures / "mid11.puz");
    ASSERT_TRUE(puz.issue) << puz.refusal;
    // The whole notice is compared, so a second remark, or the same one said twice, would fail
    // here.
    EXPECT_EQ(puz.notice, quoted(fixtures / "mid11.puz") + ": kwirl leaves out its timer");
    for (const char* plain : {"mid11.ipuz", "mini5.puz", "mini5.ipuz", "quick13.puz", "quick13.xd"})
        EXPECT_EQ(openCrosswordFile(fixtures / plain).notice, "") << plain;
    const OpenedCrossword documented = openCrosswordFile(fixtures / "documented15.xd");
    // Read at the level where the things left out are still a list, without the message around
    // them. The list must hold exactly one item, so hints are named once however many the file
    // has.
    EXPECT_EQ(readFixture("documented15.xd").ignored, std::vector<std::string>{"its hints"});
}

// The notes must stay out of the sums for this version. A reader that counted them in would find a
// mismatch and refuse the file as damaged, as it does with checksum.puz among the refusals below.
TEST(CrosswordReader, ReadsVersion12WhoseChecksumsLeaveOutTheNotes) {
    const FileReading old = readCrosswordFile(readFile(fixtures / "mini5-v12.puz"), "mini5-v12.puz");
    ASSERT_TRUE(old.file) << old.refusal;
    EXPECT_EQ(old.file->notes, "Five by five.");
    // Index 2 is mini5, the puzzle this file holds in the older version.
    EXPECT_EQ(old.file->squares, joined(puzzles[2].rows));
}

// --- The built-in issue, written by the program's own exports ---------------

TEST(CrosswordReader, ReadsTheBuiltInIssueAsTheExportsWriteIt) {
    TempDir dir;
    // Both exports are called directly here and not through the command line. A mistake that the
    // writer and the reader share would cancel out in this round trip, which is why the tests that
    // follow read files from another program.
    writeFile(dir / "issue6.puz", issueAsPuz(std::nullopt));
    writeFile(dir / "issue6.ipuz", issueAsIpuz(std::nullopt).dump(2));
    const IssueContent& builtIn = builtInIssue().content();
    for (const char* name : {"issue6.puz", "issue6.ipuz"}) {
        SCOPED_TRACE(name);
        const OpenedCrossword opened = openCrosswordFile(dir / name);
        ASSERT_TRUE(opened.issue) << opened.refusal;
        EXPECT_EQ(opened.issue->content().width, 13);
        EXPECT_EQ(opened.issue->content().squares, builtIn.squares);
        EXPECT_EQ(opened.issue->content().acrossClues, builtIn.acrossClues);
        EXPECT_EQ(opened.issue->content().downClues, builtIn.downClues);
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
        // The lead byte C3 reaches up to U+00FF and C4 begins at U+0100. Continuation bytes run
        // from 80 to BF, so they stay below this limit and cannot be taken for a character out of
        // range.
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
        // The checks below rest on how this release writes its .xd. Another installed release is
        // then reported as that, and not just as some odd difference in a clue.
        EXPECT_EQ(written["version"], "12.1.2");
        const std::string xd = written["xd"].get<std::string>();
        // Shows that the text is in the other program's own form. Without its headings the test
        // could pass without trying the way of reading it is here for.
        ASSERT_NE(xd.find("## Grid"), std::string::npos) << xd;
        writeFile(dir / (puzzle.name + ".xd"), xd);
        const OpenedCrossword theirs = openCrosswordFile(dir / (puzzle.name + ".xd"));
        ASSERT_TRUE(theirs.issue) << theirs.refusal << "\n" << xd;
        // The clues are compared with those of the .ipuz, which does not come from the .puz that
        // the converter started from.
        const OpenedCrossword ours = openCrosswordFile(fixtures / (puzzle.name + ".ipuz"));
        ASSERT_TRUE(ours.issue) << ours.refusal;
        EXPECT_EQ(theirs.issue->content().squares, joined(puzzle.rows));
        const FileReading file = readCrosswordFile(xd, "theirs.xd");
        ASSERT_TRUE(file.file);
        EXPECT_EQ(file.file->title, puzzle.title);
        EXPECT_EQ(file.file->author, puzzle.author);
        // It writes "N/A" for a copyright the file leaves empty.
        EXPECT_EQ(file.file->copyright, puzzle.copyright.empty() ? "N/A" : puzzle.copyright);
        // The loop below uses one index for both lists, so unequal sizes have to end the test
        // before it.
        ASSERT_EQ(theirs.issue->content().acrossClues.size(), ours.issue->content().acrossClues.size());
        ASSERT_EQ(theirs.issue->content().downClues.size(), ours.issue->content().downClues.size());
        // Counts the clues that were really compared, for the check after the loop.
        int compared = 0;
        // Goes through the Across lists and then the Down lists, as pairs of pointers so that no
        // list is copied.
        for (const auto& [mine, other] :
             {std::pair(&ours.issue->content().acrossClues, &theirs.issue->content().acrossClues),
              std::pair(&ours.issue->content().downClues, &theirs.issue->content().downClues)})
            for (std::size_t i = 0; i < mine->size(); ++i) {
                if (!latin1Only((*mine)[i])) continue;
                EXPECT_EQ((*other)[i], (*mine)[i]);
                ++compared;
            }
        // Allows four clues to be left out. In mid11 those are 13 Across and 1, 2 and 3 Down,
        // which leaves 40 of its 44. Without this floor a latin1Only that turned down every clue
        // would leave the test passing with nothing compared.
        EXPECT_GE(compared, puzzle.acrossCount + puzzle.downCount - 4);
    }
}

// Its .xd of a rebus puzzle keys the squares of several letters with ❶, ❷,
// ... in a "rebus:" line and writes a digit or a sign as itself; kwirl
// reads the same squares as from the .puz.
TEST(CrosswordReader, ReadsTheRebusXdThatXdCrosswordToolsWrites) {
    nlohmann::json written;
    ASSERT_TRUE(xdWriter.passes(fixtures / "rebus15.puz", written));
    const std::string xd = written["xd"].get<std::string>();
    // Makes sure the converter did write a key for a square of several letters. If it wrote such
    // squares in another way, the comparison below would no longer test the reading of keys.
    ASSERT_NE(xd.find("\u2776=HEART"), std::string::npos) << xd;
    // Reads the text without the game's check, as readFixture does for the .puz, so the two
    // readings are compared at the same stage.
    const CrosswordReading theirs = readCrossword(xd, "rebus15.xd");
    ASSERT_TRUE(theirs.issue) << theirs.refusal << "\n" << xd;
    const CrosswordReading ours = readFixture("rebus15.puz");
    ASSERT_TRUE(ours.issue) << ours.refusal;
    EXPECT_EQ(theirs.issue->squares, ours.issue->squares);
    EXPECT_EQ(theirs.issue->rebus, ours.issue->rebus);
    // Two empty tables would be equal as well. This shows that the several letters did come
    // through.
    EXPECT_EQ(theirs.issue->rebus[3], "HEART");
    EXPECT_EQ(theirs.issue->acrossClues, ours.issue->acrossClues);
    EXPECT_EQ(theirs.issue->downClues, ours.issue->downClues);
}

// --- Refusals ------------------------------------------------------------------

TEST(CrosswordReader, RefusesWithOneLineNamingTheFile) {
    // The file is a name in the "refused" folder, and the other field is the text after the quoted
    // path and the colon. The whole line is compared, so a change to the wording of a refusal
    // needs a change here.
    struct Case {
        const char* file;
        const char* why;
    };
    // Each says what is wrong in words, quoting at most a short excerpt:
    // no JSON, no escaped bytes.
    const Case cases[] = {
        {"big26.puz", "kwirl plays crosswords of up to 25\u00d725 squares; this one is 26\u00d726"},
        {"big26.ipuz", "kwirl plays crosswords of up to 25\u00d725 squares; this one is 26\u00d726"},
        // Its hint line is of a form the reader knows, but the size comes first.
        {"big30.xd", "kwirl plays crosswords of up to 25\u00d725 squares; this one is 30\u00d730"},
        {"scrambled.puz",
         "its solution is locked with a key, and no key of four digits unlocks it (the file is damaged)"},
        {"no-key.puz", "its solution is locked with a key, and no key of four digits unlocks it (the file is damaged)"},
        {"checksum.puz", "its checksums do not match its content (the file is damaged)"},
        {"truncated.puz", "it is cut short: it ends in clue 9 of 10"},
        {"header-only.puz", "it is cut short: its header is not whole"},
        {"fewer-clues.puz", "it has 9 clues where its grid numbers 10 entries"},
        {"extra-clue.ipuz", "it has a clue for 9 Down, which its grid does not number"},
        {"barred-extra.ipuz", "its clue for 40 Down is not an entry of its grid as its bars divide it"},
        {"missing-clue.ipuz", "it has no clue for 6 Across"},
        {"part-solution.ipuz", "its solution is not whole (row 3, column 4 has no letter)"},
        {"umlaut.ipuz", "its solution has \"\u00c4\" at row 5, column 1; kwirl plays letters A to Z, digits and signs"},
        {"lower.puz", "its solution has \"o\" at row 1, column 4; kwirl plays letters A to Z, digits and signs"},
        {"sudoku.ipuz", "it is a puzzle of kind \"sudoku\"; kwirl plays crosswords"},
        {"version.puz", "it is a .puz file of version 1.1; kwirl reads versions 1.2 to 2.0"},
        {"bad-version.puz", "its version field holds no version number (the file is damaged)"},
        {"random.puz", "it is not an Across Lite .puz file (it has no ACROSS&DOWN header)"},
        {"random.bin", "it is not a crossword file that kwirl reads (.puz, .ipuz, .xd or .jpz)"},
        {"wrong-answer.xd", "its clue for 5 Across gives the answer \"SLIMY\" where its grid reads \"SLIME\""},
        {"sudoku.jpz", "it is a Crossword Compiler puzzle of kind \"sudoku\"; kwirl plays crosswords"},
        {"cut-zip.jpz", "it is a zip archive that is not whole"},
        {"cut-xml.jpz", "it is not a .jpz file (its XML is not well-formed, line 202)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path file = fixtures / "refused" / c.file;
        // A missing fixture would give no issue either. This keeps that apart from a file that was
        // read and refused for the wrong reason.
        ASSERT_TRUE(fs::exists(file));
        const OpenedCrossword opened = openCrosswordFile(file);
        EXPECT_FALSE(opened.issue);
        EXPECT_EQ(opened.refusal, quoted(file) + ": " + c.why);
        EXPECT_EQ(opened.refusal.find('\n'), std::string::npos);
    }
}

// Cuts the file at each length from 0 to one byte short of the whole, so a cut falls inside every
// part of it, the header, the grids and each text, and between them.
TEST(CrosswordReader, RefusesEveryCutOfAPuzFile) {
    const std::string whole = readFile(fixtures / "mini5.puz");
    // The whole file has to play first. Otherwise the cuts could all be refused for a reason that
    // has nothing to do with their length.
    ASSERT_TRUE(openCrosswordBytes(whole, "mini5.puz").issue);
    for (std::size_t size = 0; size < whole.size(); ++size) {
        const OpenedCrossword cut = openCrosswordBytes(whole.substr(0, size), "cut.puz");
        // The notes' last NUL may go: the notes end at the end of the file.
        if (size == whole.size() - 1) {
            EXPECT_TRUE(cut.issue) << cut.refusal;
            continue;
        }
        EXPECT_FALSE(cut.issue) << size;
        // rfind with position 0 asks whether the text starts with this. The reason depends on
        // where the cut falls, so just the name and the first word of the sentence are fixed.
        EXPECT_EQ(cut.refusal.rfind("\"cut.puz\": it", 0), 0U) << cut.refusal;
    }
}

TEST(CrosswordReader, RefusesAGridWithoutAnEntryInOneDirection) {
    // One row of letters: Across entries and no Down one.
    const std::string ipuz = R"({"kind": ["http://ipuz.org/crossword#1"], "dimensions": {"width": 3, "height": 1},
        "puzzle": [[1, 0, 0]], "solution": [["C", "A", "T"]], "clues": {"Across": [[1, "Pet"]]}})";
    // A column of one letter is no entry, so the grid numbers its first square alone, for 1
    // Across. The file's numbers and clue agree with that, which leaves the missing direction as
    // the one thing to refuse.
    EXPECT_EQ(openCrosswordBytes(ipuz, "row.ipuz").refusal, "\"row.ipuz\": the grid has no Across or no Down entry");
}

TEST(CrosswordReader, RefusesAnIpuzWhoseCluesAreNoObjectOfLists) {
    // The object is left open on purpose. Each case adds its own clues member, or none, and the
    // closing brace is put on after it.
    const std::string grid = R"({"kind": ["http://ipuz.org/crossword#1"], "dimensions": {"width": 2, "height": 2},
        "puzzle": [[1, 2], [3, 0]], "solution": [["A", "B"], ["C", "D"]])";
    // No clues, null, a list and a text all end in the same refusal, which names the first entry
    // of the grid that is left without a clue.
    for (const char* clues : {"", R"(, "clues": null)", R"(, "clues": [[1, "Top"]])", R"(, "clues": "Top")"})
        EXPECT_EQ(openCrosswordBytes(grid + clues + "}", "bare.ipuz").refusal,
                  "\"bare.ipuz\": it has no clue for 1 Across")
            << clues;
}

TEST(CrosswordReader, ReadsIpuzCluesWrittenAsBareTextsInGridOrder) {
    // The Across clues are bare texts and go by their order: the grid has 1 Across and 3 Across,
    // so the second text belongs to 3. The Down clues show the two numbered forms, a pair and an
    // object, the latter with its number written as a text.
    const std::string ipuz = R"({"kind": ["http://ipuz.org/crossword#1"], "dimensions": {"width": 2, "height": 2},
        "puzzle": [[1, 2], [3, 0]], "solution": [["A", "B"], ["C", "D"]],
        "clues": {"Across": ["First <i>row</i>", "Second<br>&amp; last"], "Down": [[1, "Left"], {"number": "2", "clue": "Right"}]}})";
    const OpenedCrossword opened = openCrosswordBytes(ipuz, "bare.ipuz");
    ASSERT_TRUE(opened.issue) << opened.refusal;
    // The markup is taken out as well: the <i> tags vanish, <br> becomes a space and &amp; becomes
    // a plain ampersand.
    EXPECT_EQ(opened.issue->content().acrossClues, (std::vector<std::string>{"First row", "Second & last"}));
    EXPECT_EQ(opened.issue->content().downClues, (std::vector<std::string>{"Left", "Right"}));
}

TEST(CrosswordReader, ReadsIpuzJsonAsJsonIsWritten) {
    // A 2x2 crossword with its parts given as each case writes them.
    const auto crossword = [](const std::string& dimensions, const std::string& clues) {
        // Both arguments go in as raw JSON text without any quoting, so a case can put something
        // malformed or unusual at exactly that place.
        return R"({"kind": ["http://ipuz.org/crossword#1"], "dimensions": )" + dimensions +
               R"(, "puzzle": [[1, 2], [3, 0]], "solution": [["A", "B"], ["C", "D"]], "clues": )" + clues + "}";
    };
    const std::string size = R"({"width": 2, "height": 2})";
    const std::string clues = R"({"Across": [[1, "Top"], [3, "Low"]], "Down": [[1, "Left"], [2, "Right"]]})";
    // Shared by the cases where the bytes break JSON as the reader takes it: extra text, a comma
    // too many, a comment, NaN, single quotes, a raw tab, a byte that is no UTF-8 and half a
    // surrogate pair, this last in a name as well as in a text.
    const std::string notJson = "it is not an .ipuz file (it is not well-formed JSON)";
    // The end of the message, after the clue as the reader writes it out. Numbers come back in
    // their shortest exact form: 1e100 is shown as 1e+100, and 0.30000000000000004 keeps all 17
    // digits.
    const std::string clueRefusal = " is not a number and a text kwirl can match to its grid";
    struct Case {
        const char* what;
        std::string bytes;
        std::string refusal;  // empty: it plays
    };
    // Some cases need their numbers followed. Of a width given as 2 and then 3 the 3 holds, so the
    // grid no longer fits. Squares of a clue are column first and count from 1: in a grid 2 wide
    // [2, 1] is inside and [3, 1] is not. With the block given as [0], the last square is black,
    // so the second row has one letter and the clue for 3 Across has no entry.
    const std::vector<Case> cases = {
        {"as written", crossword(size, clues), ""},
        {"the Down clues first",
         crossword(size, R"({"Down": [[1, "Left"], [2, "Right"]], "Across": [[1, "Top"], [3, "Low"]]})"), ""},
        {"a name given twice: the last value holds",
         crossword(R"({"width": 9, "height": 9, "width": 2, "height": 2})", clues), ""},
        {"a name given twice: the last value holds, wrong",
         crossword(R"({"width": 2, "height": 2, "width": 3})", clues),
         "its puzzle grid is not 3\u00d72 as its dimensions say"},
        {"a width of 2.0", crossword(R"({"width": 2.0, "height": 2})", clues),
         "its dimensions are not two whole numbers"},
        {"a width in digits", crossword(R"({"width": "2", "height": 2})", clues), ""},
        {"a text after the object", crossword(size, clues) + " x", notJson},
        {"a comma after the last member",
         crossword(size, R"({"Across": [[1, "Top"], [3, "Low"]], "Down": [[1, "Left"], [2, "Right"]],})"), notJson},
        {"a comment", crossword(size, "/* the clues */ " + clues), notJson},
        {"NaN", crossword(R"({"width": NaN, "height": 2})", clues), notJson},
        {"a text in single quotes", crossword(R"({'width': 2, "height": 2})", clues), notJson},
        {"a byte that is no UTF-8 in a text",
         crossword(size, "{\"Across\": [[1, \"T\xffp\"], [3, \"Low\"]], \"Down\": [[1, \"Left\"], [2, \"Right\"]]}"),
         notJson},
        {"a first half of a surrogate pair",
         crossword(size, R"({"Across": [[1, "T\ud800p"], [3, "Low"]], "Down": [[1, "Left"], [2, "Right"]]})"), notJson},
        {"a second half of a surrogate pair",
         crossword(size, R"({"Across": [[1, "T\udc00p"], [3, "Low"]], "Down": [[1, "Left"], [2, "Right"]]})"), notJson},
        {"a second half of a surrogate pair in a name",
         crossword(size, R"({"Across": [[1, "Top"], [3, "Low"]], "Down": [[1, "Left"], [2, "Right"]], "x\udfff": 1})"),
         notJson},
        {"a whole surrogate pair",
         crossword(size,
                   R"({"Across": [[1, "Top"], [3, "Low"]], "Down": [[1, "Left"], [2, "Right"]], "x\ud83d\ude00": 1})"),
         "it has clues \"x\U0001F600\"; kwirl plays Across and Down clues"},
        {"a tab in a text",
         crossword(size, "{\"Across\": [[1, \"T\tp\"], [3, \"Low\"]], \"Down\": [[1, \"Left\"], [2, \"Right\"]]}"),
         notJson},
        {"a clue that is a fraction",
         crossword(size, R"({"Across": [2.5, [3, "Low"]], "Down": [[1, "Left"], [2, "Right"]]})"),
         "its Across clue 2.5" + clueRefusal},
        {"a clue that is a large number",
         crossword(size, R"({"Across": [1e100, [3, "Low"]], "Down": [[1, "Left"], [2, "Right"]]})"),
         "its Across clue 1e+100" + clueRefusal},
        {"a clue that is a whole number",
         crossword(size, R"({"Across": [-12, [3, "Low"]], "Down": [[1, "Left"], [2, "Right"]]})"),
         "its Across clue -12" + clueRefusal},
        {"a clue that is a number of 17 digits",
         crossword(size, R"({"Across": [0.30000000000000004, [3, "Low"]], "Down": [[1, "Left"], [2, "Right"]]})"),
         "its Across clue 0.30000000000000004" + clueRefusal},
        {"clues with their squares, to the last column and row",
         crossword(size, R"({"Across": [{"number": 1, "clue": "Top", "cells": [[1, 1], [2, 1]]}, [3, "Low"]],
                            "Down": [[1, "Left"], {"number": 2, "clue": "Right", "cells": [[2, 1], [2, 2]]}]})"),
         ""},
        {"a clue with a square past the last column",
         crossword(size, R"({"Across": [{"number": 1, "clue": "Top", "cells": [[2, 1], [3, 1]]}, [3, "Low"]],
                            "Down": [[1, "Left"], [2, "Right"]]})"),
         "its Across clue \"1\" gives a square outside its grid"},
        {"a block written as a list",
         R"({"kind": ["http://ipuz.org/crossword#1"], "dimensions": {"width": 2, "height": 2}, "block": [0],
             "puzzle": [[1, 2], [3, [0]]], "solution": [["A", "B"], ["C", null]], "clues": )" +
             clues + "}",
         "it has a clue for 3 Across, which its grid does not number"},
        {"a clue that is false",
         crossword(size, R"({"Across": [false, [3, "Low"]], "Down": [[1, "Left"], [2, "Right"]]})"),
         "its Across clue false" + clueRefusal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const OpenedCrossword opened = openCrosswordBytes(c.bytes, "json.ipuz");
        if (c.refusal.empty()) {
            ASSERT_TRUE(opened.issue) << opened.refusal;
            // The cases that play differ in how they are written and not in what they say, so a
            // new one has to give these same four clues.
            EXPECT_EQ(opened.issue->content().acrossClues, (std::vector<std::string>{"Top", "Low"}));
            EXPECT_EQ(opened.issue->content().downClues, (std::vector<std::string>{"Left", "Right"}));
        } else {
            EXPECT_FALSE(opened.issue);
            EXPECT_EQ(opened.refusal, "\"json.ipuz\": " + c.refusal);
        }
    }
}

// Repeats a whole text, which the std::string constructor does for a single character only.
std::string repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

TEST(CrosswordReader, RefusesIpuzNestedDeeperThanACrosswordNeeds) {
    // A 2x2 crossword with an extension field nested `depth` deep (with the
    // document's own object, `depth` + 1), and brackets inside its clue texts.
    const auto withNesting = [](int depth, const std::string& clue) {
        // The clue goes into a JSON string as it is, so a caller must escape it already. The
        // clues' own lists are just a few levels deep, so the extension field decides the depth of
        // the document.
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
        // False stands for the refusal about nesting and no other, even where the bytes are also
        // not well-formed JSON.
        bool plays;
    };
    // The depth has to be counted with strings and escapes in mind. In a\\\"[[[[ the quote is
    // escaped, so the brackets are text, while "a\\" ends at its quote and the 64 brackets after
    // it count, 65 with the object. Closing brackets that match nothing must not lower the count
    // below zero: ten of them after the first brace would otherwise bring it to -9, and 65 more
    // levels would reach just 56. The objects that are never closed show that depth is reported
    // ahead of bad JSON.
    const std::vector<Case> cases = {
        {"64 levels in all", withNesting(63, "Top"), true},
        {"65 levels in all", withNesting(64, "Top"), false},
        {"brackets in a string", withNesting(1, std::string(100, '[') + std::string(100, '{')), true},
        {"an escaped quote before brackets in a string", withNesting(1, R"(a\\\"[[[[)" + std::string(100, '[')), true},
        {"50,000 deep arrays", "{\"x\": " + std::string(50000, '[') + std::string(50000, ']') + "}", false},
        {"100,000 deep in the kind", R"({"kind": )" + std::string(100000, '[') + std::string(100000, ']') + "}", false},
        {"100,000 deep objects, never closed", repeated(R"({"a": )", 100000), false},
        {"65 deep after a string that ends in an escaped backslash",
         R"({"x": "a\\", "y": )" + std::string(64, '[') + std::string(64, ']') + "}", false},
        {"65 deep after brackets closed that were never opened",
         R"({"x": )" + std::string(10, ']') + std::string(65, '[') + std::string(65, ']') + "}", false},
    };
    for (const Case& c : cases) {
        const OpenedCrossword opened = openCrosswordBytes(c.bytes, "deep.ipuz");
        if (c.plays) {
            EXPECT_TRUE(opened.issue) << c.what << ": " << opened.refusal;
        } else {
            EXPECT_FALSE(opened.issue) << c.what;
            // The exact text matters here: a refusal as malformed JSON would mean that the parser
            // had met the deep nesting before the limit did.
            EXPECT_EQ(opened.refusal, refusal) << c.what;
        }
    }
}

}  // namespace
}  // namespace kwirl
