// The test puzzles opened from their .puz and .ipuz files and played by the
// real game: the board shows each file's pattern (black and white squares
// where the file has them, numbers where the numbering puts them), letters
// go where the cursor is, the solution view shows the file's solution, and
// progress is saved and resumed under the issue's own name.
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "flow/game.hpp"
#include "formats/crossword_reader.hpp"
#include "frontend/run_game.hpp"
#include "headless/key_script.hpp"
#include "play/grid_entries.hpp"
#include "play/puzzle.hpp"
#include "save/progress_name.hpp"
#include "support/test_support.hpp"

namespace kwirl {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

const fs::path fixtures = fs::path(KWIRL_SOURCE_DIR) / "tests" / "formats" / "fixtures";

// The real game on an opened issue, with keys from a script, in a folder.
struct IssueRun {
    IssueRun(const IssueContent& content, std::string script, const fs::path& directory)
        : issue(content),
          platform(directory),
          game(platform, issue),
          source(std::move(script), [](const std::string&) {}) {
        try {
            runGame(game, source);
        } catch (const ScriptExhausted&) {
            // The script ran out while the game waited for a key.
        }
    }
    Issue issue;
    Platform platform;
    Game game;
    ScriptKeySource source;
};

IssueContent opened(const std::string& file) {
    const OpenedCrossword crossword = openCrosswordFile(fixtures / file);
    EXPECT_TRUE(crossword.issue) << crossword.refusal;
    return crossword.issue ? crossword.issue->content() : builtInIssue().content();
}

std::vector<std::string> rowsOf(const std::string& file) {
    const OpenedCrossword crossword = openCrosswordFile(fixtures / file);
    std::vector<std::string> rows;
    if (crossword.issue) {
        const IssueContent& c = crossword.issue->content();
        for (int r = 0; r < c.height; ++r)
            rows.push_back(c.squares.substr(static_cast<std::size_t>(r * c.width), static_cast<std::size_t>(c.width)));
    }
    return rows;
}

const char* const files[] = {"quick13.puz", "quick13.ipuz", "mid11.puz", "mid11.ipuz", "mini5.puz", "mini5.ipuz"};

// What each board square shows: the count of its pixels in each colour.
std::map<std::pair<int, int>, std::map<int, int>> squareColours(const Screen& screen) {
    std::map<std::pair<int, int>, std::map<int, int>> out;
    for (int y = 59; y < 480; ++y)
        for (int x = 0; x < 340; ++x) {
            const BoardSquare square = boardSquareAtPixel(x, y);
            if (square.row == 0) continue;
            ++out[{square.row, square.column}][screen.pixel(x, y)];
        }
    return out;
}

// The file's square at a board square: the puzzle sits in the middle of
// the 13x13 board, the rest black. ' ' off the puzzle.
char fileSquare(const std::vector<std::string>& rows, int boardRow, int boardColumn) {
    const int height = static_cast<int>(rows.size());
    const int width = static_cast<int>(rows[0].size());
    const int r = boardRow - 1 - (13 - height) / 2;
    const int c = boardColumn - 1 - (13 - width) / 2;
    if (r < 0 || c < 0 || r >= height || c >= width) return ' ';
    return rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
}

TEST(OpenedPlay, BoardShowsTheFilesBlackSquaresWhiteCellsAndNumbers) {
    for (const char* file : files) {
        SCOPED_TRACE(file);
        const auto rows = rowsOf(file);
        ASSERT_FALSE(rows.empty());
        std::set<std::pair<int, int>> numbered;
        for (const GridEntry& entry : gridEntries(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), [&] {
                 std::string all;
                 for (const auto& row : rows) all += row;
                 return all;
             }()))
            numbered.insert({entry.row + 1 + (13 - static_cast<int>(rows.size())) / 2,
                             entry.column + 1 + (13 - static_cast<int>(rows[0].size())) / 2});
        TempDir dir;
        const IssueRun run(opened(file), " ", dir.path());
        const auto colours = squareColours(run.platform.screen);
        ASSERT_EQ(colours.size(), 169U);
        for (const auto& [square, counts] : colours) {
            const char want = fileSquare(rows, square.first, square.second);
            const bool black = want == ' ' || want == '#';
            SCOPED_TRACE("board row " + std::to_string(square.first) + ", column " + std::to_string(square.second));
            int total = 0;
            for (const auto& [colour, count] : counts) total += count;
            if (black) {
                EXPECT_EQ(counts.count(0) ? counts.at(0) : 0, total);
                continue;
            }
            // Light grey, the cursor's red on the first cell, black digits on a
            // numbered one and a dark grey circle on a circled one.
            const int grey = counts.count(7) ? counts.at(7) : 0;
            const int digits = counts.count(0) ? counts.at(0) : 0;
            const int cursor = counts.count(4) ? counts.at(4) : 0;
            const int circle = counts.count(8) ? counts.at(8) : 0;
            const IssueTables& t = run.issue.tables();
            const int cell = t.cellOf(square.first, square.second);
            EXPECT_EQ(circle > 0, (t.marks[static_cast<std::size_t>(cell)] & markCircle) != 0);
            EXPECT_EQ(grey + digits + cursor + circle, total);
            EXPECT_GT(grey, total / 2);
            EXPECT_EQ(digits > 0, numbered.count(square) == 1);
        }
    }
}

TEST(OpenedPlay, PuzAndIpuzOfAPuzzlePlayTheSameBoardAndCluesAfterMovesAndLetters) {
    const std::string keys = " {Right}{Right}ab{Down}{Down}c{Left}+[+-{Up}z";
    for (const char* name : {"quick13", "mid11", "mini5"}) {
        SCOPED_TRACE(name);
        TempDir a;
        TempDir b;
        // The two files of mid11 circle squares of their own (each drawn as
        // its file says, above); the board and the clues are compared without them.
        IssueContent puzContent = opened(std::string(name) + ".puz");
        IssueContent ipuzContent = opened(std::string(name) + ".ipuz");
        puzContent.marks.clear();
        ipuzContent.marks.clear();
        const IssueRun puz(puzContent, keys, a.path());
        const IssueRun ipuz(ipuzContent, keys, b.path());
        // Below the header band, which shows the file's date: a .puz has
        // none, and shows its copyright there instead.
        for (int y = 59; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                ASSERT_EQ(puz.platform.screen.pixel(x, y), ipuz.platform.screen.pixel(x, y)) << x << ", " << y;
        EXPECT_EQ(puz.game.currentCell, ipuz.game.currentCell);
        for (int cell = 1; cell <= puz.game.tables().cellCount; ++cell)
            EXPECT_EQ(puz.game.cellLetters(cell), ipuz.game.cellLetters(cell));
    }
}

TEST(OpenedPlay, LettersGoIntoTheSquareRightOfTheFirstCell) {
    for (const char* file : files) {
        SCOPED_TRACE(file);
        const auto rows = rowsOf(file);
        TempDir dir;
        const IssueRun run(opened(file), " {Right}x", dir.path());
        // The first white square in reading order, and the next white one
        // to its right in its row, round the row's end.
        int firstRow = 0;
        int firstColumn = 0;
        for (int r = 1; r <= 13 && firstRow == 0; ++r)
            for (int c = 1; c <= 13; ++c)
                if (const char s = fileSquare(rows, r, c); s != ' ' && s != '#') {
                    firstRow = r;
                    firstColumn = c;
                    break;
                }
        int column = firstColumn;
        do {
            column = column % 13 + 1;
        } while (fileSquare(rows, firstRow, column) == ' ' || fileSquare(rows, firstRow, column) == '#');
        const auto colours = squareColours(run.platform.screen);
        for (const auto& [square, counts] : colours) {
            const bool blue = counts.count(1) && counts.at(1) > 0;
            EXPECT_EQ(blue, square == std::pair(firstRow, column)) << square.first << ", " << square.second;
        }
        int typed = 0;
        for (int cell = 1; cell <= run.game.tables().cellCount; ++cell) typed += !run.game.cellLetters(cell).empty();
        EXPECT_EQ(typed, 1);
        EXPECT_EQ(run.game.cellLetters(run.game.currentCell), "X");
    }
}

TEST(OpenedPlay, SolutionViewShowsTheFilesSolutionOnTheBoardsThirteenRows) {
    for (const char* file : files) {
        SCOPED_TRACE(file);
        const auto rows = rowsOf(file);
        TempDir dir;
        const IssueRun run(opened(file), " \\", dir.path());
        ASSERT_TRUE(run.game.solutionRows.has_value());
        for (int r = 1; r <= 13; ++r) {
            const std::string& shown = (*run.game.solutionRows)(r);
            ASSERT_EQ(shown.size(), 27U);
            for (int c = 1; c <= 13; ++c) {
                const char square = fileSquare(rows, r, c);
                const char want = square == ' ' || square == '#' ? '0' : square;
                EXPECT_EQ(shown[static_cast<std::size_t>(2 * c - 1)], want) << "row " << r << ", column " << c;
            }
        }
    }
}

TEST(OpenedPlay, SavesUnderTheIssuesOwnNameAndResumesOnlyThatIssue) {
    for (const char* file : {"quick13.ipuz", "mini5.puz"}) {
        SCOPED_TRACE(file);
        TempDir dir;
        const IssueContent content = opened(file);
        {
            const IssueRun save(content, " {Right}qr{Esc}y", dir.path());
            EXPECT_TRUE(save.source.exitStatus().has_value());
        }
        const std::string name = progressFileNameOf(Issue(content));
        EXPECT_NE(name, "kwirl6.sav");
        EXPECT_TRUE(fs::exists(dir / name));
        EXPECT_FALSE(fs::exists(dir / "kwirl6.sav"));
        // Two lines: one byte for each white cell of this issue, then the cursor's cell.
        const std::string saved = test::readFile(dir / name);
        const std::size_t firstLine = saved.find('\n');
        ASSERT_NE(firstLine, std::string::npos);
        EXPECT_EQ(static_cast<int>(saved.substr(0, firstLine - (saved[firstLine - 1] == '\r' ? 1 : 0)).size()),
                  Issue(content).tables().cellCount);

        // The same issue resumes with "C": the letter and the cursor come back.
        const IssueRun resumed(content, " c", dir.path());
        EXPECT_EQ(resumed.game.cellLetters(resumed.game.currentCell), "R");
        int typed = 0;
        for (int cell = 1; cell <= resumed.game.tables().cellCount; ++cell)
            typed += !resumed.game.cellLetters(cell).empty();
        EXPECT_EQ(typed, 1);

        // Another issue in the same folder finds no saved game: its first
        // key after the title goes to the board.
        const IssueRun other(opened("mid11.ipuz"), " c", dir.path());
        EXPECT_EQ(other.game.cellLetters(1), "C");
    }
}

}  // namespace
}  // namespace kwirl
