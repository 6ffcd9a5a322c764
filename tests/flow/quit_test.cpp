// The quit sequence: the save question, its answers, and the exit screen.
#include <array>
#include <string>
#include <vector>

#include "play/publisher.hpp"
#include "support/test_support.hpp"

namespace kwirl {
namespace {

using test::GameRun;
using test::readFile;
using test::TempDir;
using test::textAt;

// The script's space leaves the title and Esc raises the question. No key follows, so the run
// stops there unended and the panel can be looked at as the player sees it.
TEST(SaveQuestionTest, FillsThePanelAndAsks) {
    GameRun run(" {Esc}");
    ASSERT_FALSE(run.result.ended);  // waiting for the answer
    const char* question[] = {"         ", " Want To ", "  Save?  ", "         ", "   Y/N   ", "         "};
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(textAt(run.screen(), 11 + i, 54, question[i], 14)) << "row " << 11 + i;
    // Everything else inside the red frame is green: shading and ad lines are gone.
    // The inner frame line runs at x 353 and 629, y 73 and 346 (play-window y 16 and 327).
    for (int y = 75; y <= 344; ++y)
        for (int x = 355; x <= 627; ++x) {
            // The question's text cells turned into pixels, 8 wide and 16 high: columns 54 to 62
            // give x 424 to 495, rows 11 to 16 give y 160 to 255. The letters inside are checked
            // by textAt above, so the fill test skips them.
            const bool inQuestion = x >= 8 * 53 && x < 8 * 62 && y >= 16 * 10 && y < 16 * 16;
            if (!inQuestion) {
                // ASSERT stops at the first wrong pixel. With EXPECT a missing fill could report
                // some tens of thousands of failures.
                ASSERT_EQ(run.pixel(x, y), 2) << "(" << x << ", " << y << ")";
            }
        }
    // Both points lie just outside the scanned range of x, so they show that the green fill
    // stopped short of the frame line.
    EXPECT_EQ(run.pixel(353, 200), 4);
    EXPECT_EQ(run.pixel(629, 200), 4);
}

struct AnswerCase {
    const char* name;
    const char* script;
    bool saved;
};

// GoogleTest finds this through the argument's namespace and prints the case's name instead of the
// struct's raw bytes.
void PrintTo(const AnswerCase& c, std::ostream* out) { *out << c.name; }

class SaveAnswerTest : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(SaveAnswerTest, EndsTheProgramSavingOnlyOnY) {
    const AnswerCase& c = GetParam();
    GameRun run(c.script);
    ASSERT_TRUE(run.result.ended);
    EXPECT_EQ(run.result.exitStatus, 0);
    EXPECT_EQ(run.screen().mode(), ScreenMode::text);
    const auto file = run.ownDirectory->path() / "kwirl6.sav";
    EXPECT_EQ(std::filesystem::exists(file), c.saved);
    // The keys dropped at the question typed nothing.
    if (c.saved) {
        // One byte for each of the 125 cells, \xFF for an empty one, then the number of the cell
        // the cursor is on. A dropped key that still acted would show here: an x would replace the
        // Q, and Up from cell 1 would save 118 instead of 1.
        EXPECT_EQ(readFile(file), "Q" + std::string(124, '\xFF') + "\r\n 1 \r\n");
    }
}

// CapsLock is on while the game runs, so a shifted letter of the script is
// the lower-case key.
INSTANTIATE_TEST_SUITE_P(
    Answers, SaveAnswerTest,
    ::testing::Values(AnswerCase{"UpperY", " q{Esc}y", true}, AnswerCase{"LowerY", " q{Esc}Y", true},
                      AnswerCase{"UpperN", " q{Esc}n", false}, AnswerCase{"LowerN", " q{Esc}N", false},
                      AnswerCase{"OtherKeysDroppedThenY", " q{Esc}{Esc}x{Up}{F1}{Enter}1 c\\{KP8}y", true},
                      AnswerCase{"OtherKeysDroppedThenN", " q{Esc}{Right}a+[{Tab}n", false}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(SaveQuestionTest, NoOtherKeyAnswers) {
    // The script holds neither y nor n in either case, so the question must still be open at its
    // end, with cell 1 current and empty and no save file written.
    GameRun run(" {Esc}{Esc}{Esc}xq{Up}{Left}{Enter}{Tab}{F10} c/\\+-[]0{KP2}");
    EXPECT_FALSE(run.result.ended);
    EXPECT_EQ(run.screen().mode(), ScreenMode::graphics);
    EXPECT_TRUE(textAt(run.screen(), 15, 54, "   Y/N   ", 14));
    EXPECT_EQ(run.game().currentCell, 1);
    EXPECT_EQ(run.game().cellLetters(1), "");
    EXPECT_FALSE(std::filesystem::exists(run.ownDirectory->path() / "kwirl6.sav"));
}

// The exit screen as it must look, built from its rows of colours and text.
std::vector<TextCell> expectedExitScreen() {
    // Row 25 keeps this blank grey on black, because the shading below covers rows 1 to 24 only.
    std::vector<TextCell> cells(80 * 25, TextCell{' ', 7, 0});
    // Rows and columns count from 1: row 3, column 21 is index 2 * 80 + 20 = 180. Later calls
    // overwrite earlier ones, so the order runs from the shading to the box to the texts.
    auto put = [&](int row, int column, std::string_view text, int fg, int bg) {
        for (std::size_t i = 0; i < text.size(); ++i)
            cells[static_cast<std::size_t>((row - 1) * 80 + column - 1) + i] = TextCell{
                static_cast<std::uint8_t>(text[i]), static_cast<std::uint8_t>(fg), static_cast<std::uint8_t>(bg)};
    };
    for (int row = 1; row <= 24; ++row) put(row, 1, std::string(80, '\xB2'), 2, 4);
    const std::string rule(38, '\xCD');
    // A blank column stands on each side of the frame: 42 characters in columns 21 to 62, with the
    // frame's sides in columns 22 and 61.
    put(3, 21, " \xC9" + rule + "\xBB ", 7, 4);
    for (int row = 4; row <= 11; ++row) put(row, 21, " \xBA" + std::string(38, ' ') + "\xBA ", 7, 4);
    put(12, 21, " \xC8" + rule + "\xBC ", 7, 4);
    const std::array<std::string_view, 8> box = {
        "      The VELTROSIA Crossword     ",
        "       Published Every Monday     ",
        "                by                ",
        exitPublisherLines[0],
        exitPublisherLines[1],
        exitPublisherLines[2],
        exitPublisherLines[3],
        exitPublisherLines[4],
    };
    for (int i = 0; i < 8; ++i) put(4 + i, 25, box[static_cast<std::size_t>(i)], 12, 9);
    put(14, 17, "            Your Comments Are Welcome              ", 15, 9);
    return cells;
}

class ExitScreenTest : public ::testing::TestWithParam<const char*> {};

TEST_P(ExitScreenTest, IsTheSameWhateverTheAnswerAndTheGame) {
    // Built once and shared by the parameters, as the wanted screen depends on none of them.
    static const std::vector<TextCell> want = expectedExitScreen();
    GameRun run(GetParam());
    ASSERT_TRUE(run.result.ended);
    EXPECT_EQ(run.result.exitStatus, 0);
    ASSERT_EQ(run.screen().mode(), ScreenMode::text);
    for (int row = 1; row <= 25; ++row)
        for (int column = 1; column <= 80; ++column) {
            const TextCell& got = run.screen().textCell(row, column);
            const TextCell& cell = want[static_cast<std::size_t>((row - 1) * 80 + column - 1)];
            // The codes are printed as int because a std::uint8_t would go to the stream as a
            // character.
            ASSERT_EQ(got, cell) << "row " << row << " column " << column << ": code " << int(got.character) << " "
                                 << int(got.foreground) << " on " << int(got.background) << ", want code "
                                 << int(cell.character) << " " << int(cell.foreground) << " on "
                                 << int(cell.background);
        }
    EXPECT_EQ(run.screen().cursorRow(), 24);
    EXPECT_EQ(run.screen().cursorColumn(), 1);
}

INSTANTIATE_TEST_SUITE_P(Games, ExitScreenTest,
                         ::testing::Values(" {Esc}y", " {Esc}n", " wordy{Down}{Down}zz+[+-{Esc}Y",
                                           " \\x{Left}{Up}q{Esc}N"));

TEST(ExitScreenTest, FollowsAResumedGameToo) {
    // Both runs use this folder, and their order matters: the first one's Y writes the save that
    // the second picks up. The check of resumed below proves that the second did not start a new
    // game.
    TempDir dir;
    GameRun save(" abc{Esc}y", dir.path());
    GameRun resumed(" c{Right}d{Esc}y", dir.path());
    ASSERT_TRUE(resumed.result.ended);
    EXPECT_EQ(resumed.game().resumed, 1);
    EXPECT_EQ(resumed.screen().textCells(), save.screen().textCells());
    EXPECT_EQ(resumed.result.exitStatus, 0);
}

}  // namespace
}  // namespace kwirl
