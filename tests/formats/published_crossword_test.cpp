// The readers on crosswords as newspapers publish them (the fixtures'
// main_published): every size up to 25x25, rebus squares, circles and
// shading, bars, locked and unsolved files, cryptic word lengths, the .xd
// forms of its documentation, linked clues and .jpz. These check what the
// readers make of each file (the issue before the game's own check).
#include <filesystem>
#include <string>
#include <vector>

#include "formats/crossword_reader.hpp"
#include "formats/text_encoding.hpp"
#include "play/grid_entries.hpp"
#include "play/issue.hpp"
#include "support/test_support.hpp"

namespace kwirl {
namespace {

namespace fs = std::filesystem;
using test::readFile;

const fs::path fixtures = fs::path(KWIRL_SOURCE_DIR) / "tests" / "formats" / "fixtures";

CrosswordReading readFixture(const std::string& name) { return readCrossword(readFile(fixtures / name), name); }

IssueContent issueOf(const std::string& name) {
    const CrosswordReading reading = readFixture(name);
    EXPECT_TRUE(reading.issue) << name << ": " << reading.refusal;
    return reading.issue.value_or(IssueContent{});
}

// The solution section of a .puz as its bytes lie (after the 0x34-byte
// header), blocks as '#': what the other formats of the same grid must give.
std::string puzSolution(const std::string& name, int width, int height) {
    std::string squares = readFile(fixtures / name).substr(0x34, static_cast<std::size_t>(width * height));
    for (char& c : squares)
        if (c == '.') c = '#';
    return squares;
}

std::string joined(const std::vector<std::string>& rows) {
    std::string out;
    for (const std::string& row : rows) out += row;
    return out;
}

// The fixtures' plain clues say each entry's length and first letter: a
// clue placed on another entry says something else.
void expectCluesPlacedOnTheirEntries(const IssueContent& c) {
    std::size_t across = 0;
    std::size_t down = 0;
    for (const GridEntry& e : gridEntries(c.width, c.height, c.squares, c.marks)) {
        const auto& list = e.across ? c.acrossClues : c.downClues;
        const std::size_t i = e.across ? across++ : down++;
        ASSERT_LT(i, list.size());
        const std::size_t at = static_cast<std::size_t>(e.row * c.width + e.column);
        const char first = c.rebus.empty() || c.rebus[at].empty() ? c.squares[at] : c.rebus[at][0];
        EXPECT_EQ(list[i].substr(0, list[i].find(" (")),
                  std::to_string(e.length) + " squares, the first " + std::string(1, first))
            << e.number << (e.across ? " Across" : " Down");
    }
    EXPECT_EQ(across, c.acrossClues.size());
    EXPECT_EQ(down, c.downClues.size());
}

// --- Every size, in every format ----------------------------------------------

TEST(PublishedCrossword, ReadsEverySizeUpTo25SquaresTheSameInEachFormat) {
    const std::pair<int, int> sizes[] = {{15, 15}, {15, 16}, {21, 21}, {23, 23}, {25, 25},
                                         {13, 7},  {7, 5},   {12, 12}, {21, 25}};
    for (const auto& [w, h] : sizes) {
        const std::string name = "grid" + std::to_string(w) + "x" + std::to_string(h);
        const std::string solution = puzSolution(name + ".puz", w, h);
        for (const char* extension : {".puz", ".ipuz", ".xd"}) {
            SCOPED_TRACE(name + extension);
            const IssueContent c = issueOf(name + extension);
            EXPECT_EQ(c.width, w);
            EXPECT_EQ(c.height, h);
            EXPECT_EQ(c.squares, solution);
            EXPECT_EQ(c.label, "Grid " + std::to_string(w) + " by " + std::to_string(h));
            EXPECT_TRUE(c.rebus.empty());
            EXPECT_TRUE(c.marks.empty());
            expectCluesPlacedOnTheirEntries(c);
        }
    }
    // Width and height are not swapped: the oblong grids' rows, written out.
    EXPECT_EQ(issueOf("grid13x7.xd").squares,
              joined({"B#STQM#ROOKOH", "EIYM#JCNRBYC#", "POVIZ#CBVA#M#", "HSMIB#N#BQGYR", "#I#CATR#ZCYXR",
                      "#GSTSJUG#HVXY", "WTEENW#MJUE#Y"}));
    EXPECT_EQ(issueOf("grid7x5.ipuz").squares, joined({"XFCBDVG", "DHKEXTT", "###Z###", "XCSITQI", "GPWRPLH"}));
}

// --- Rebus squares ---------------------------------------------------------------

TEST(PublishedCrossword, ReadsRebusSquaresOfLettersDigitsAndSignsInEachFormat) {
    struct Rebus {
        int row, column;
        const char* answer;
        char square;
    };
    const Rebus expected[] = {
        {0, 3, "HEART", 'H'}, {3, 4, "STAR", 'S'}, {6, 3, "1", '*'}, {9, 11, "&", '*'}, {12, 2, "TEN", 'T'}};
    const std::string plain = puzSolution("marks15.puz", 15, 15);  // the same grid without rebus squares
    for (const char* name : {"rebus15.puz", "rebus15.ipuz", "rebus15.xd", "documented15.xd"}) {
        SCOPED_TRACE(name);
        const IssueContent c = issueOf(name);
        ASSERT_EQ(c.rebus.size(), 225U);
        int rebusSquares = 0;
        for (std::size_t i = 0; i < 225; ++i) rebusSquares += !c.rebus[i].empty();
        EXPECT_EQ(rebusSquares, 5);
        std::string squares = plain;
        for (const Rebus& r : expected) {
            const auto at = static_cast<std::size_t>(r.row * 15 + r.column);
            EXPECT_EQ(c.rebus[at], r.answer) << r.row << "," << r.column;
            squares[at] = r.square;
        }
        EXPECT_EQ(c.squares, squares);
        expectCluesPlacedOnTheirEntries(c);
    }
    // A 5x5 with LIME where SLIME's L stands.
    for (const char* name : {"rebus5.puz", "rebus5.ipuz"}) {
        SCOPED_TRACE(name);
        const IssueContent c = issueOf(name);
        ASSERT_EQ(c.rebus.size(), 25U);
        EXPECT_EQ(c.rebus[6], std::string(name) == "rebus5.puz" ? "LIME" : "LI");
        EXPECT_EQ(c.squares, joined({"#GLOP", "SLIME", "COVET", "OVENS", "WEDS#"}));
    }
}

// --- Circles, shading and bars ----------------------------------------------------

std::vector<std::pair<int, int>> marked(const IssueContent& c, std::uint8_t bit) {
    std::vector<std::pair<int, int>> out;
    for (std::size_t i = 0; i < c.marks.size(); ++i)
        if (c.marks[i] & bit) out.emplace_back(static_cast<int>(i) / c.width, static_cast<int>(i) % c.width);
    return out;
}

TEST(PublishedCrossword, ReadsCirclesAndShadingInEachFormat) {
    const std::vector<std::pair<int, int>> circles = {{0, 0}, {1, 4}, {2, 11}, {4, 12}, {8, 1}};
    const std::vector<std::pair<int, int>> shaded = {{0, 5}, {5, 10}, {11, 6}};
    const std::string solution = puzSolution("marks15.puz", 15, 15);
    for (const char* name : {"marks15.puz", "marks15.ipuz", "marks15.xd", "marks15.jpz"}) {
        SCOPED_TRACE(name);
        const IssueContent c = issueOf(name);
        EXPECT_EQ(marked(c, markCircle), circles);
        // Only the .ipuz shades ("highlight" and a "color"): .puz has no shading, .xd one kind of special square.
        const std::vector<std::pair<int, int>> none;
        EXPECT_EQ(marked(c, markShade), std::string(name) == "marks15.ipuz" ? shaded : none);
        EXPECT_EQ(marked(c, barRight | barBelow), none);
        // The .xd's circled squares are small letters; the letters are the same.
        EXPECT_EQ(c.squares, solution);
    }
    const IssueContent shadedXd = issueOf("shaded15.xd");
    EXPECT_EQ(marked(shadedXd, markShade), shaded);
    EXPECT_TRUE(marked(shadedXd, markCircle).empty());
    EXPECT_EQ(shadedXd.squares, solution);
    // Nothing is said to be left out.
    for (const char* name : {"marks15.puz", "marks15.ipuz", "marks15.xd", "shaded15.xd", "marks15.jpz"})
        EXPECT_TRUE(readFixture(name).ignored.empty()) << name;
}

TEST(PublishedCrossword, ReadsABarredGridWithoutBlocksNumberedByItsBars) {
    const IssueContent c = issueOf("barred12.ipuz");
    EXPECT_EQ(c.width, 12);
    EXPECT_EQ(c.height, 12);
    EXPECT_EQ(c.squares.find('#'), std::string::npos);
    ASSERT_EQ(c.marks.size(), 144U);
    // The first row, as the file bars it: one bar right of its fifth square.
    std::vector<std::pair<int, int>> firstRow;
    for (const auto& square : marked(c, barRight))
        if (square.first == 0) firstRow.push_back(square);
    EXPECT_EQ(firstRow, (std::vector<std::pair<int, int>>{{0, 4}}));
    EXPECT_EQ(c.acrossClues.size(), 20U);
    EXPECT_EQ(c.downClues.size(), 25U);
    expectCluesPlacedOnTheirEntries(c);
}

// --- Locked and unsolved files ---------------------------------------------------

TEST(PublishedCrossword, UnlocksALockedSolutionWithTheKeyItsChecksumAccepts) {
    const IssueContent locked = issueOf("scrambled15.puz");
    EXPECT_TRUE(locked.hasSolution);
    // The grid's letters as marks15.puz holds them in the clear.
    EXPECT_EQ(locked.squares, puzSolution("marks15.puz", 15, 15));
    EXPECT_NE(puzSolution("scrambled15.puz", 15, 15), locked.squares);
    expectCluesPlacedOnTheirEntries(locked);
}

TEST(PublishedCrossword, ReadsFilesWithoutASolution) {
    std::string blank = puzSolution("marks15.puz", 15, 15);
    for (char& c : blank)
        if (c != '#') c = 'A';
    for (const char* name : {"nosolution15.puz", "nosolution15.ipuz"}) {
        SCOPED_TRACE(name);
        const IssueContent c = issueOf(name);
        EXPECT_FALSE(c.hasSolution);
        EXPECT_EQ(c.squares, blank);
        EXPECT_TRUE(c.rebus.empty());
        EXPECT_EQ(c.label, "Unsolved");
        EXPECT_EQ(c.acrossClues.size() + c.downClues.size(), gridEntries(15, 15, blank).size());
    }
    const IssueContent mini = issueOf("nosolution5.ipuz");
    EXPECT_FALSE(mini.hasSolution);
    EXPECT_EQ(mini.squares, joined({"#AAAA", "AAAAA", "AAAAA", "AAAAA", "AAAA#"}));
    // Every other file has its solution.
    EXPECT_TRUE(issueOf("marks15.puz").hasSolution);
}

TEST(PublishedCrossword, ReadsAPuzWithAnEmptyVersionFieldWhoseChecksumsHold) {
    const IssueContent c = issueOf("emptyversion15.puz");
    EXPECT_EQ(c.squares, puzSolution("marks15.puz", 15, 15));
    EXPECT_EQ(c.label, "No Version");
}

// --- Cryptic word lengths ---------------------------------------------------------

TEST(PublishedCrossword, ShowsACrypticsWordLengthsAfterTheClueOnce) {
    const IssueContent c = issueOf("cryptic15.ipuz");
    // From "enumeration" (1 Down, 2 Down) and from the clue's own text (2 Across, 3 Down).
    EXPECT_EQ(c.downClues[0], "3 squares, the first G (3)");
    EXPECT_EQ(c.acrossClues[0], "9 squares, the first C (6-3)");
    EXPECT_EQ(c.downClues[1], "3 squares, the first C (3)");
    EXPECT_EQ(c.downClues[2], "2 squares, the first E (2)");
    // A clue that gives none shows none.
    EXPECT_EQ(c.acrossClues.back().find('('), std::string::npos) << c.acrossClues.back();
    // .jpz gives each clue's "format".
    EXPECT_EQ(issueOf("marks15.jpz").acrossClues[0], "7 squares, the first G (7)");
}

// --- .xd as its documentation writes it --------------------------------------------

TEST(PublishedCrossword, ReadsTheXdFormsOfItsDocumentationAndCrlfLineEnds) {
    const IssueContent lf = issueOf("documented15.xd");
    const IssueContent crlf = issueOf("documented15-crlf.xd");
    EXPECT_EQ(crlf.squares, lf.squares);
    EXPECT_EQ(crlf.rebus, lf.rebus);
    EXPECT_EQ(crlf.marks, lf.marks);
    EXPECT_EQ(crlf.acrossClues, lf.acrossClues);
    EXPECT_EQ(crlf.downClues, lf.downClues);
    EXPECT_EQ(crlf.label, "As Documented");
    // Its circles are small letters under "Special: circle".
    EXPECT_EQ(marked(lf, markCircle), (std::vector<std::pair<int, int>>{{0, 0}, {1, 4}, {2, 11}, {4, 12}, {8, 1}}));
    // The hint lines under its first clues are no part of the clues.
    EXPECT_EQ(lf.acrossClues[0], "7 squares, the first G");
    EXPECT_EQ(lf.rebus, issueOf("rebus15.xd").rebus);
}

// --- Clue labels and links ---------------------------------------------------------

TEST(PublishedCrossword, PlacesCluesThatGiveTheirSquaresAndKeepsLinkedCluesAsWritten) {
    const IssueContent c = issueOf("labels7x5.ipuz");
    // "1-2", the linked answer of 1 Across and 2 Down, at 1 Across; 2 Down's own clue sends there.
    EXPECT_EQ(c.acrossClues[0], "A linked answer");
    EXPECT_EQ(c.downClues[1], "See 1 Across");
    // The last clue's number says 0, its squares say 15 Across.
    EXPECT_EQ(c.acrossClues.back(), "7 squares, the first G");
    EXPECT_EQ(c.acrossClues.size(), 4U);
    EXPECT_EQ(c.downClues.size(), 13U);
}

// --- Crossword Compiler's .jpz ---------------------------------------------------

TEST(PublishedCrossword, TakesXmlForJpzByItsPuzzleOrItsName) {
    const std::string html = "<!DOCTYPE html><html><body>Not found</body></html>";
    EXPECT_EQ(readCrossword(html, "daily.puz").refusal,
              "it is not an Across Lite .puz file (it has no ACROSS&DOWN header)");
    EXPECT_EQ(readCrossword(html, "daily.jpz").refusal,
              "it is not a .jpz file (it holds no Crossword Compiler puzzle)");
    EXPECT_EQ(readCrossword(html, "daily").refusal,
              "it is not a crossword file that kwirl reads (.puz, .ipuz, .xd or .jpz)");
    // Crossword Compiler's XML under another name is read as what it is.
    const CrosswordReading renamed = readCrossword(readFile(fixtures / "marks15.jpz"), "daily.xml");
    ASSERT_TRUE(renamed.issue) << renamed.refusal;
    EXPECT_EQ(renamed.issue->squares, puzSolution("marks15.puz", 15, 15));
}

TEST(PublishedCrossword, ReadsJpzPlainAndZipped) {
    const std::string solution = puzSolution("marks15.puz", 15, 15);
    const IssueContent plain = issueOf("marks15.jpz");
    const IssueContent zipped = issueOf("zipped15.jpz");
    EXPECT_EQ(plain.squares, solution);
    EXPECT_EQ(zipped.squares, solution);
    EXPECT_EQ(plain.acrossClues, zipped.acrossClues);
    EXPECT_EQ(plain.downClues, zipped.downClues);
    EXPECT_EQ(plain.label, "Circles and Shading");
    EXPECT_EQ(zipped.label, "Zipped");
    EXPECT_EQ(plain.notice, "K. Compiler");
    EXPECT_EQ(plain.date, "\u00a9 2027 The kwirl tests");
    EXPECT_TRUE(zipped.marks.empty());
}

// --- Texts --------------------------------------------------------------------------

TEST(PublishedCrossword, TakesSignsAndEmojiAsTheCharactersTheyShow) {
    struct Case {
        const char* text;
        const char* taken;
    };
    const Case cases[] = {
        {"10 \u2126 resistor", "10 \u03a9 resistor"},                                  // the ohm sign: omega
        {"\u212b and \u212a", "\u00c5 and K"},                                         // angstrom and kelvin signs
        {"thumbs \U0001F44D\U0001F3FD up", "thumbs \U0001F44D up"},                    // a skin tone
        {"\u2764\uFE0F love", "\u2764 love"},                                          // a variation selector
        {"family \U0001F468\u200D\U0001F469\u200D\U0001F467!", "family \U0001F468!"},  // joined people
        {"flag \U0001F1EB\U0001F1F7 here", "flag \U0001F1EB here"},                    // two regional letters
        {"cafe\u0301", "cafe"},                                                        // a combining accent
        {"tab\there", "tab here"},                                                     // a control character
        {"del\x7F~", "del ~"},                                                         // the last ASCII codes
        {"a\u200Dbc d", "ac d"},                               // a letter joined to the one before
        {"\U0001F1EB x\U0001F1F7", "\U0001F1EB x\U0001F1F7"},  // lone regional letters with text between
        {"a\xE0\x80\xAF", "a\uFFFD\uFFFD\uFFFD"},              // an overlong slash: each byte replaced
        {"\xED\xA0\x80z", "\uFFFD\uFFFD\uFFFDz"},              // half a UTF-16 pair written as UTF-8
    };
    for (const Case& c : cases) EXPECT_EQ(readerText(c.text), c.taken) << c.text;
    // In a file: the title and a clue.
    const std::string ipuz = R"({"kind": ["http://ipuz.org/crossword#1"], "dimensions": {"width": 2, "height": 2},
        "title": "Ohm \u2126 \ud83d\udc4d\ud83c\udffd", "puzzle": [[1, 2], [3, 0]], "solution": [["A", "B"], ["C", "D"]],
        "clues": {"Across": [[1, "One \ud83d\udc68\u200d\ud83d\udc69\u200d\ud83d\udc67"], [3, "Two"]], "Down": [[1, "Three"], [2, "Four"]]}})";
    const CrosswordReading read = readCrossword(ipuz, "signs.ipuz");
    ASSERT_TRUE(read.issue) << read.refusal;
    EXPECT_EQ(read.issue->label, "Ohm \u03a9 \U0001F44D");
    EXPECT_EQ(read.issue->acrossClues[0], "One \U0001F468");
}

TEST(PublishedCrossword, QuotesAtMostAShortExcerptInARefusal) {
    EXPECT_EQ(excerpt("SLIMY"), "\"SLIMY\"");
    EXPECT_EQ(excerpt("\u00c4"), "\"\u00c4\"");
    EXPECT_EQ(excerpt(std::string("\x00\x01\xff", 3)), "\"???\"");
    EXPECT_EQ(excerpt("abcdefghijklmnopqrstuvwxyz"), "\"abcdefghijklmnopqrst...\"");
    EXPECT_EQ(excerpt("abc", 2), "\"ab...\"");
}

}  // namespace
}  // namespace kwirl

namespace kwirl {
namespace {

// A 2x2 .xd under headings: its notes, a section kwirl does not know, and
// its Rebus line.
std::string headedXd(const std::string& rebus, const std::string& grid) {
    return "## Metadata\n\nTitle: Headed\n" + rebus + "\n\n## Grid\n\n" + grid +
           "\n\n## Clues\n\nA1. Top ~ AB\nA3. Low ~ CD\n\nD1. Left ~ AC\nD2. Right ~ BD\n\n"
           "## Design\n\nA1. not a clue ~ XY\n\n## Notes\n\nA note.\nD9. Not a clue either\n";
}

TEST(PublishedCrossword, ReadsAnXdsSectionsAndRefusesARebusLineOfAnotherForm) {
    const FileReading read = readXd(headedXd("", "AB\nCD"));
    ASSERT_TRUE(read.file) << read.refusal;
    EXPECT_EQ(read.file->notes, "A note. D9. Not a clue either");
    EXPECT_EQ(read.file->clues.size(), 4U);
    struct Case {
        const char* rebus;
        const char* refusal;
    };
    const Case cases[] = {
        {"Rebus: 1=HEART 2", "its Rebus line has \"2\", not a key and its answer (\"1=HEART\")"},
        {"Rebus: 1=", "its Rebus line has \"1=\", not a key and its answer (\"1=HEART\")"},
        {"Rebus: 12=AB", "its Rebus line has \"12=AB\", not a key and its answer (\"1=HEART\")"},
    };
    for (const Case& c : cases) EXPECT_EQ(readXd(headedXd(c.rebus, "AB\nCD")).refusal, c.refusal) << c.rebus;
}

TEST(PublishedCrossword, TakesOnlyAWrittenEnumeration) {
    const auto withEnumeration = [](const std::string& enumeration) {
        return R"({"kind": ["http://ipuz.org/crossword#1"], "dimensions": {"width": 2, "height": 2},
        "puzzle": [[1, 2], [3, 0]], "solution": [["A", "B"], ["C", "D"]],
        "clues": {"Across": [{"number": 1, "clue": "Top", "enumeration": )" +
               enumeration + R"(}, [3, "Low"]], "Down": [[1, "Left"], [2, "Right"]]}})";
    };
    const CrosswordReading written = readCrossword(withEnumeration("\"2\""), "e.ipuz");
    ASSERT_TRUE(written.issue) << written.refusal;
    EXPECT_EQ(written.issue->acrossClues[0], "Top (2)");
    const CrosswordReading number = readCrossword(withEnumeration("2"), "e.ipuz");
    ASSERT_TRUE(number.issue) << number.refusal;
    EXPECT_EQ(number.issue->acrossClues[0], "Top");
}

}  // namespace
}  // namespace kwirl

namespace kwirl {
namespace {

// rebus5.puz's rebus table changed (its extra sections lie outside the
// checksums of the header).
TEST(PublishedCrossword, RefusesARebusTableOfAnotherForm) {
    const std::string good = readFile(fixtures / "rebus5.puz");
    const std::size_t table = good.find(" 0:LIME;");
    ASSERT_NE(table, std::string::npos);
    struct Case {
        const char* table;
        const char* refusal;
    };
    const Case cases[] = {
        {" 0:LIME;", ""},
        {"00:LIME;", ""},
        {"x0:LIME;", "its rebus table is not written as \" 1:HEART;\" (the file is damaged)"},
        {"  :LIME;", "its rebus table is not written as \" 1:HEART;\" (the file is damaged)"},
        {" 0;LIME:", "its rebus table is not written as \" 1:HEART;\" (the file is damaged)"},
        {" 5:LIME;", "its rebus square at row 2, column 2 has no answer in its rebus table (the file is damaged)"},
    };
    for (const Case& c : cases) {
        std::string bytes = good;
        bytes.replace(table, 8, c.table);
        const FileReading read = readPuz(bytes);
        EXPECT_EQ(read.refusal, c.refusal) << c.table;
        if (std::string(c.refusal).empty()) {
            ASSERT_TRUE(read.file) << c.table;
            EXPECT_EQ(read.file->rebus[6], "LIME");
        }
    }
}

}  // namespace
}  // namespace kwirl

namespace kwirl {
namespace {

// The styles of a 2x2 .ipuz's squares, as read: marks, and what is said to be left out.
TEST(PublishedCrossword, ReadsIpuzStylesOfEveryForm) {
    const auto styled = [](const std::string& a, const std::string& b, const std::string& c) {
        return R"({"kind": ["http://ipuz.org/crossword#1"], "dimensions": {"width": 2, "height": 2},
        "styles": {"ring": {"shapebg": "circle"}}, "puzzle": [[{"cell": 1, "style": )" +
               a + R"(}, {"cell": 2, "style": )" + b + R"(}], [{"cell": 3, "style": )" + c +
               R"(}, 0]], "solution": [["A", "B"], ["C", "D"]], "clues": {}})";
    };
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::uint8_t> marks;
        std::vector<std::string> ignored;
    };
    const std::vector<Case> cases = {
        {"circle, highlight, colour",
         styled(R"({"shapebg": "circle"})", R"({"highlight": true})", R"({"color": "C0C0C0"})"),
         {markCircle, markShade, markShade, 0},
         {}},
        {"white is no shading, a named style",
         styled(R"({"color": "FFFFFF"})", R"("ring")", R"({})"),
         {0, markCircle, 0, 0},
         {}},
        // Top and left bars are the bars below and right of the squares above and left.
        {"bars on each side",
         styled(R"({"barred": "R"})", R"({"barred": "BL"})", R"({"barred": "T"})"),
         {barRight | barBelow, barBelow, 0, 0},
         {}},
        {"what else a style draws",
         styled(R"({"shapebg": "circle", "colortext": "FF0000"})", R"({"divided": "/"})", R"({"shapebg": "square"})"),
         {markCircle, 0, 0, 0},
         {"its other marks of squares"}},
    };
    for (const Case& c : cases) {
        const FileReading read = readIpuz(c.bytes);
        ASSERT_TRUE(read.file) << c.what << ": " << read.refusal;
        std::vector<std::uint8_t> marks = read.file->marks;
        if (marks.empty()) marks.assign(4, 0);
        EXPECT_EQ(marks, c.marks) << c.what;
        EXPECT_EQ(read.ignored, c.ignored) << c.what;
    }
}

}  // namespace
}  // namespace kwirl

namespace kwirl {
namespace {

TEST(PublishedCrossword, TakesARebusAnswerInCapitalsAndCutsAPuzAfterItsHeaderAsItsGrid) {
    const std::string ipuz = R"({"kind": ["http://ipuz.org/crossword#1"], "dimensions": {"width": 2, "height": 2},
        "puzzle": [[1, 2], [3, 0]], "solution": [["quiz", "B"], ["C", "D"]],
        "clues": {"Across": [[1, "Top"], [3, "Low"]], "Down": [[1, "Left"], [2, "Right"]]}})";
    const CrosswordReading read = readCrossword(ipuz, "quiz.ipuz");
    ASSERT_TRUE(read.issue) << read.refusal;
    EXPECT_EQ(read.issue->rebus, (std::vector<std::string>{"QUIZ", "", "", ""}));
    EXPECT_EQ(read.issue->squares, "QBCD");
    // The header whole and nothing after it; one byte short of it.
    const std::string puz = readFile(fixtures / "mini5.puz");
    EXPECT_EQ(readPuz(puz.substr(0, 0x34)).refusal, "it is cut short: its grid is not whole");
    EXPECT_EQ(readPuz(puz.substr(0, 0x33)).refusal, "it is cut short: its header is not whole");
}

}  // namespace
}  // namespace kwirl
