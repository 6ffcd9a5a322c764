// What a frontend says to a player who does not see the screen: the real
// game played headless with key scripts, the sentences its events give,
// on issue 6 and on crosswords of other shapes and places on the board.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/crossword_reader.hpp"
#include "frontend/narration.hpp"
#include "support/sample_issues.hpp"
#include "support/test_support.hpp"

namespace kwirl {
namespace {

namespace fs = std::filesystem;
using Sentences = std::vector<std::string>;

// Everything said while `script` plays on `issue` in `directory`.
Sentences heard(std::string_view script, const std::filesystem::path& directory, const Issue& issue) {
    // The order matters: the narration is built on this run's game, so the run has to exist first;
    // `reportTo` has to come before `run()`, or the first events, the title among them, would have
    // no listener; and `take()` comes last, when the script has played out. The same folder is
    // given twice, so one temporary folder is enough to keep a run apart from others.
    HeadlessRun run(script, 0, directory, -1, directory, issue);
    Narration narration(run.game());
    run.reportTo(narration);
    run.run();
    return narration.take();
}

// What `script` makes the game say after `before` has played (each in a fresh folder).
Sentences heardAfter(std::string_view before, std::string_view script, const Issue& issue) {
    // Two folders, because a game left by the first playing could change the second: after a save
    // in the same folder, the next start asks whether to continue or renew instead of going to the
    // play screen.
    const test::TempDir first;
    const test::TempDir second;
    const Sentences start = heard(before, first.path(), issue);
    // A run goes from the title to the end of its script and is not taken up again, so `before` is
    // played a second time with `script` joined to its end.
    Sentences all = heard(std::string(before) + std::string(script), second.path(), issue);
    // Taking the start away makes sense just when both playings say it alike. A `before` whose
    // sentences depend on the clock would break this.
    EXPECT_TRUE(std::equal(start.begin(), start.end(), all.begin())) << "the start is said the same";
    // The start is cut off by its number of sentences. With `before` = " " that is four: the
    // title, "The play screen.", the word and the square. What is left is what `script` added.
    all.erase(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(std::min(start.size(), all.size())));
    return all;
}

// "blank, blank, ..." for `count` empty squares.
std::string blanks(int count) {
    // The separator goes before every item but the first, so blanks(3) is "blank, blank, blank"
    // and blanks(0) is empty. The full stop is left to the caller, since a typed letter may stand
    // before the blanks, as in "C, " + blanks(5) + ".".
    std::string out;
    for (int i = 0; i < count; ++i) out += i == 0 ? "blank" : ", blank";
    return out;
}

// One script and its sentences. The list is compared whole, so a sentence too many, one missing or
// two in the wrong order fails the case.
struct Case {
    const char* what;
    // Keys that lead to the state under test. Their sentences are not part of `expected`. A
    // leading space here is the key that leaves the title; later, in play, a space empties the
    // square.
    const char* before;
    const char* script;
    Sentences expected;
};

void expectCases(const Issue& issue, const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        // The cases share one EXPECT line, so the trace is what tells which of them failed. The
        // loop goes on after a failure, and every case starts a game of its own, so one failure
        // does not spoil the next.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(heardAfter(c.before, c.script, issue), c.expected);
    }
}

// The fixed part of a word's sentence: number, direction, clue and length. It ends in ": " so that
// a test can add the letters as they stand at that moment, with the full stop. The 1 Across and 1
// Down here share their first square, where the cursor starts.
const std::string cropWord = "1 Across, Farmer's harvest, 4 letters: ";
const std::string craneWord = "9 Across, Tall wading bird, 5 letters: ";
const std::string cradleWord = "1 Down, Rock-a-bye baby's bed, 6 letters: ";

// The rules the cases pin down: a word is said when the cursor comes into it, before the square,
// and is not repeated for moves inside it; "?" turns this round and gives the square first. Every
// key gets an answer, also one that does nothing, so the player is not left in silence.
TEST(NarrationTest, IssueSixSaysTheScreensTheWordsAndTheSquares) {
    // The case of the letters so far, traced: C goes into column 3 and typing does not move the
    // cursor, so {Right} is needed to reach column 4 for the R. {Down} enters 9 Across and says
    // that word; {Up} comes back into 1 Across, which is now said as "C, R, blank, blank". "+" and
    // "]" name a word without naming a square.
    expectCases(
        builtInIssue(),
        {
            {"the play screen: the cursor's word and square",
             "",
             " ",
             {"The play screen.", cropWord + blanks(4) + ".", "Row 1, column 3, empty, in 1 Across and 1 Down."}},
            {"a move within the word says the square only",
             " ",
             "{Right}",
             {"Row 1, column 4, empty, in 1 Across and 2 Down."}},
            {"a move into another word says the word, then the square",
             " ",
             "{Down}",
             {craneWord + blanks(5) + ".", "Row 2, column 3, empty, in 9 Across and 1 Down."}},
            {"the word's letters so far",
             " ",
             "c{Right}r{Down}{Up}",
             {"C typed.", "Row 1, column 4, empty, in 1 Across and 2 Down.", "R typed.", craneWord + blanks(5) + ".",
              "Row 2, column 4, empty, in 9 Across and 2 Down.", cropWord + "C, R, blank, blank.",
              "Row 1, column 4, R, in 1 Across and 2 Down."}},
            {"a square emptied", " ", "q ", {"Q typed.", "Square emptied."}},
            {"the crossing word on Enter",
             " ",
             "c{Enter}",
             {"C typed.", "Crossing: " + cradleWord + "C, " + blanks(5) + "."}},
            {"where the cursor is on \"?\"",
             " ",
             "{Right}?",
             {"Row 1, column 4, empty, in 1 Across and 2 Down.", "Row 1, column 4, empty, in 1 Across and 2 Down.",
              cropWord + blanks(4) + "."}},
            {"the next clue and the other direction",
             " ",
             "+]",
             {"5 Across, Banner on a pole, 4 letters: " + blanks(4) + ".", cradleWord + blanks(6) + "."}},
            {"Down active: a move says the Down word",
             " ",
             "]{Right}",
             {cradleWord + blanks(6) + ".", "2 Down, Sought office, 3 letters: " + blanks(3) + ".",
              "Row 1, column 4, empty, in 1 Across and 2 Down."}},
            {"a click on a square of an Across word only",
             " ",
             "{click:119,209}",
             {"26 Across, Mom's mom, 7 letters: " + blanks(7) + ".", "Row 7, column 5, empty, in 26 Across."}},
            {"keys the game does nothing with",
             " ",
             "5{f1}",
             {"\"5\" does nothing here.", "That key does nothing here."}},
            {"the solution, then closed",
             " ",
             "\\x",
             {"The solution, row by row: row 1, CROP FLAG. row 2, CRANE LINES. row 3, CHANCE EATING. row 4, HID ELDER "
              "SEA. row 5, ILL I HAM. row 6, PLEA EGO SAKE. row 7, GRANDMA. row 8, FADE RID PALE. row 9, ALE T RED. "
              "row 10, SIP RHYME RAG. row 11, TATTOO ACTIVE. row 12, SHELL SHAVE. row 13, SALE HOPE. Press Any "
              "Key....",
              "The solution is closed."}},
            {"keys that are no answer to the save question",
             " ",
             "{Esc}q5{f1}",
             {"Question: Want To Save? Y/N", "\"Q\" is no answer: Y or N.", "\"5\" is no answer: Y or N.",
              "That key is no answer: Y or N."}},
            {"the save question and the exit screen",
             " ",
             "{Esc}n",
             {"Question: Want To Save? Y/N",
              "Exit screen. The VELTROSIA Crossword. Published Every Monday by Quillmoor Puzzle Press. 14 Larkspur "
              "Lane, Fernhollow. Postcode FH-4071. Republic of Veltrosia. puzzles@quillmoor.example. Your Comments "
              "Are Welcome"}},
        });
}

// The title screen is told before its key: the issue's own texts.
TEST(NarrationTest, TheTitleSaysTheIssuesTexts) {
    const test::TempDir dir;
    EXPECT_EQ(heard("", dir.path(), builtInIssue()),
              Sentences{"Title screen. VOL I - 6. March 20, 1995. VELTROSIA Crossword. Copyright 1995 by J. "
                        "Quibbleworth. You may copy and share this issue free of charge. No part may be sold or "
                        "reprinted without the author's written consent. Press Any Key..."});
    // A second issue with other texts shows that the title sentence is put together from the issue
    // given and is not fixed to issue 6.
    EXPECT_EQ(heard("", dir.path(), Issue(test::miniIssue())),
              Sentences{"Title screen. Mini. May 1, 2026. Tiny Test. By A. Tester. Press Any Key..."});
}

TEST(NarrationTest, TheContinueQuestionAndAContinuedGameSayTheSavedLetters) {
    const test::TempDir dir;
    // Played for the saved game it leaves in the folder; its sentences are dropped. This test
    // calls `heard` directly because both playings must share one folder, which `heardAfter`
    // prevents. {Right}{Left} brings the cursor back to the square with the A before the save.
    heard(" a{Right}{Left}{Esc}y", dir.path(), builtInIssue());
    // The space leaves the title and brings up the question. {Esc} and N are both refused and the
    // question stays open, so the C after them still continues the game.
    const Sentences said = heard(" {Esc}nc", dir.path(), builtInIssue());
    const Sentences tail(said.begin() + 1, said.end());  // after the title
    EXPECT_EQ(tail, (Sentences{"Question: Want To Continue OR Renew C/R", "That key is no answer: C or R.",
                               "\"N\" is no answer: C or R.", "The play screen.", cropWord + "A, blank, blank, blank.",
                               "Row 1, column 3, A, in 1 Across and 1 Down."}));
}

// A 5 by 5 sits at row 5, column 5 of the board: its own row 1, column 2 is said so.
TEST(NarrationTest, ASmallCrosswordCountsFromItsOwnCorner) {
    const Issue mini(test::miniIssue());
    // In the second case {Down}{Left} leads to row 2, column 1 for the H and {Right} to column 2
    // for the O. 1 Down runs through column 2 from row 1, so the O is its second letter: "blank,
    // O, blank, blank, blank". In the wrap case, 1 Across fills columns 2 to 4, so {Left} from
    // column 2 lands on column 4. The solution's row 1 is just "CAT": the squares outside it add
    // nothing.
    expectCases(
        mini,
        {
            {"the play screen",
             "",
             " ",
             {"The play screen.", "1 Across, Across 1, 3 letters: " + blanks(3) + ".",
              "Row 1, column 2, empty, in 1 Across and 1 Down."}},
            {"letters and the crossing word",
             " ",
             "{Down}{Left}h{Right}o{Enter}",
             {"4 Across, Across 4, 5 letters: " + blanks(5) + ".", "Row 2, column 2, empty, in 4 Across and 1 Down.",
              "Row 2, column 1, empty, in 4 Across and 4 Down.", "H typed.",
              "Row 2, column 2, empty, in 4 Across and 1 Down.", "O typed.",
              "Crossing: 1 Down, Down 1, 5 letters: blank, O, blank, blank, blank."}},
            {"the cursor wraps in its row", " ", "{Left}", {"Row 1, column 4, empty, in 1 Across and 3 Down."}},
            {"the solution of its own rows",
             " ",
             "\\",
             {"The solution, row by row: row 1, CAT. row 2, HOUSE. row 3, ARISE. row 4, TEARS. row 5, SNS. "
              "Press Any Key...."}},
        });
}

// The solution view of a grid too large for the side panel's text grid is
// told as the others are, row by row of the crossword's own rows (a rebus
// square's answer whole, in brackets); one without a solution says so.
TEST(NarrationTest, TheSolutionOfEverySizeIsSaid) {
    const fs::path fixtures = fs::path(KWIRL_SOURCE_DIR) / "tests" / "formats" / "fixtures";
    // Starts with a space because it is joined to the last row's full stop. The file without a
    // solution does not get it, since no letters stand on its board.
    const std::string onTheBoard = " The solution stands in red in the squares of the board. Press Any Key....";
    // Brackets mark one square with several characters: row 1 of the rebus file has HEART in the
    // single square between R and F. A square with one character stays bare even if it is no
    // letter, as the 1 in row 7 and the & in row 10.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"grid21x21.ipuz",
         "The solution, row by row: row 1, JRXLBUMHNC OYLEVDDVP. row 2, XIXFYDXWZOJHTEQLDHVX. row 3, QOWIZMS KA M "
         "CAQBBLU. row 4, QLVV SAY E PPNJJ XL. row 5, FKHBJYWGLJJN ASJUJRSL. row 6, G M ZH EZKTQNYC RYKHA. row 7, VXVF "
         "FUZSKKQNIGY LIGM. row 8, J R NURGAB BX N R Q. row 9, C SKTRIH KEB JT NLUR. row 10, WMAGBF LANSG FPUQ UU. row "
         "11, WUH DMQZTHJFAYOWM YEL. row 12, WL HCIZ OFRXM XTZYLY. row 13, EUAY FS WAM BBUIAL N. row 14, D I R IM "
         "OXGSLL O T. row 15, TLOS QYKPDTGFIYD RBRB. row 16, HKLLC AQBZOBZP SC K A. row 17, ZUMQEQSW VHRNWCVDKSER. row "
         "18, ZW XEVPO N EXT UORE. row 19, YVPDBTO B HO JPWLIUW. row 20, LZBSIXITGOKJBWDYEKSB. row 21, KHIUBUOXZ "
         "ICHTQFFHTE." +
             onTheBoard},
        {"grid15x16.ipuz",
         "The solution, row by row: row 1, AXAXKSK RNMERSX. row 2, G TKM X QSWV. row 3, JWGSW T B HNXL. row 4, FG "
         "GNNWFK CURXM. row 5, FGPT RUZX JMEI. row 6, ZVNDB HFC MTMLP. row 7, SF EJWIVENIUT T. row 8, QJHONAWOMQZNEA. "
         "row 9, EGGPKSBJGEPIIG. row 10, B BCWFIRCLGP KA. row 11, IBZXH JMJ NQLVS. row 12, BJOR WKMD IGRD. row 13, "
         "ITLIV FLFMHU BW. row 14, DZWV D S KNKLH. row 15, YLGX M BIZ C. row 16, VPLDENA IAIYXXY." +
             onTheBoard},
        {"rebus15.ipuz",
         "The solution, row by row: row 1, GIR(HEART)FZB RLRXXS. row 2, EUXTH J ARKFX. row 3, S FQLLN VNFMSKD. row 4, "
         "YVJ(STAR)TRKG W WU. row 5, BHIIPXEACGYKMC. row 6, MLW HHVKLCQ DI. row 7, XVQ1 UCU EQVZSD. row 8, QRUI TSE "
         "HKUI. row 9, FEXLVW FOU RUPH. row 10, UW NQWWBGP &CM. row 11, XGPDVPVCFTYQVA. row 12, BW V CQJSGIBW. row 13, "
         "US(TEN)KZTW MPZMW G. row 14, JXJDR E WRJPG. row 15, KRSERK HGJDMVD." +
             onTheBoard},
        {"nosolution15.ipuz",
         "The solution. This crossword came without its solution: there is none to show. Press Any Key...."},
    };
    for (const auto& [file, solution] : cases) {
        SCOPED_TRACE(file);
        const OpenedCrossword crossword = openCrosswordFile(fixtures / file);
        // The issue is dereferenced below, so a file that was refused must end the test here, with
        // the reader's reason in the message. The files after it are then not tried.
        ASSERT_TRUE(crossword.issue) << crossword.refusal;
        // The script is two keys, a backslash (doubled for C++) that opens the solution and an x
        // that serves as the any key to close it.
        EXPECT_EQ(heardAfter(" ", "\\x", *crossword.issue), (Sentences{solution, "The solution is closed."}));
    }
}

// The rebus entry is told as it opens and after each key; what it did when it closes.
TEST(NarrationTest, TheRebusEntrySaysWhatItHolds) {
    const fs::path file = fs::path(KWIRL_SOURCE_DIR) / "tests" / "formats" / "fixtures" / "rebus15.ipuz";
    const OpenedCrossword crossword = openCrosswordFile(file);
    ASSERT_TRUE(crossword.issue) << crossword.refusal;
    // Said once as the entry opens, and followed at once by "Rebus: empty.", so the cases below
    // begin with both sentences.
    const std::string opened =
        "Rebus entry: type the square's letters, digits or signs; Enter puts them in the square, Esc leaves it as it "
        "was.";
    // The whole entry is said again after each key, even a refused one. In the last case {left}
    // repeats "Rebus: empty."; the letters a to l fill the twelve places, and the m changes
    // nothing, so "ABCDEFGHIJKL" is heard twice before Enter puts it in. Enter on an empty entry
    // is no cancel: it removes the G typed before, while Esc keeps the square as it was.
    expectCases(
        *crossword.issue,
        {{"typed, one taken back, put in",
          " {Right}{Right}{Right}",
          "{ins}hx{backspace}eart{enter}",
          {opened, "Rebus: empty.", "Rebus: H.", "Rebus: HX.", "Rebus: H.", "Rebus: HE.", "Rebus: HEA.", "Rebus: HEAR.",
           "Rebus: HEART.", "HEART typed."}},
         {"left with Esc",
          " ",
          "{ins}q{esc}",
          {opened, "Rebus: empty.", "Rebus: Q.", "Rebus entry left: the square is as it was."}},
         {"an empty entry empties the square", " g", "{ins}{enter}", {opened, "Rebus: empty.", "Square emptied."}},
         {"a key without a character and a thirteenth are not typed",
          " ",
          "{ins}{left}abcdefghijklm{enter}",
          {opened, "Rebus: empty.", "Rebus: empty.", "Rebus: A.", "Rebus: AB.", "Rebus: ABC.", "Rebus: ABCD.",
           "Rebus: ABCDE.", "Rebus: ABCDEF.", "Rebus: ABCDEFG.", "Rebus: ABCDEFGH.", "Rebus: ABCDEFGHI.",
           "Rebus: ABCDEFGHIJ.", "Rebus: ABCDEFGHIJK.", "Rebus: ABCDEFGHIJKL.", "Rebus: ABCDEFGHIJKL.",
           "ABCDEFGHIJKL typed."}}});
}

// In a barred grid a Down word ends at a bar: the square under the bar is the next word's.
TEST(NarrationTest, ABarEndsTheWordItIsUnder) {
    const fs::path file = fs::path(KWIRL_SOURCE_DIR) / "tests" / "formats" / "fixtures" / "barred12.ipuz";
    const OpenedCrossword crossword = openCrosswordFile(file);
    ASSERT_TRUE(crossword.issue) << crossword.refusal;
    // No black square parts these words, so the change of number is the only sign of the bar.
    // Going down column 1, rows 2 and 3 are still in 1 Down and row 4 is in 16 Down. Going right,
    // column 5 is the last of 1 Across, so that move says the square alone; column 6 opens 6
    // Across, which is said first. Its 7 squares and the 5 before it make up the row of 12.
    expectCases(*crossword.issue, {{"down over the bar under 1 Down",
                                    " ",
                                    "{Down}{Down}{Down}",
                                    {"13 Across, 12 squares, the first D, 12 letters: " + blanks(12) + ".",
                                     "Row 2, column 1, empty, in 13 Across and 1 Down.",
                                     "14 Across, 6 squares, the first Y, 6 letters: " + blanks(6) + ".",
                                     "Row 3, column 1, empty, in 14 Across and 1 Down.",
                                     "16 Across, 12 squares, the first X, 12 letters: " + blanks(12) + ".",
                                     "Row 4, column 1, empty, in 16 Across and 16 Down."}},
                                   {"right over the bar after 1 Across",
                                    " {Right}{Right}{Right}",
                                    "{Right}{Right}",
                                    {"Row 1, column 5, empty, in 1 Across and 5 Down.",
                                     "6 Across, 7 squares, the first Y, 7 letters: " + blanks(7) + ".",
                                     "Row 1, column 6, empty, in 6 Across and 6 Down."}}});
}

// Unchecked squares: a square with no Across word says its Down word while Across is active.
TEST(NarrationTest, AnUncheckedSquareSaysTheWordItHas) {
    // Row 2, column 1 has no Across word, so its square sentence names one word instead of two,
    // and the Down word is said in place of the active direction's. As that word is already the
    // one told, Enter has no other to offer and says so.
    expectCases(Issue(test::quickIssue()),
                {{"a move onto a square of a Down word only",
                  " ",
                  "{Down}",
                  {"1 Down, Down 1, 13 letters: " + blanks(13) + ".", "Row 2, column 1, empty, in 1 Down."}},
                 {"where the cursor is: the word it has",
                  " ",
                  "{Down}?",
                  {"1 Down, Down 1, 13 letters: " + blanks(13) + ".", "Row 2, column 1, empty, in 1 Down.",
                   "Row 2, column 1, empty, in 1 Down.", "1 Down, Down 1, 13 letters: " + blanks(13) + "."}},
                 {"no word crosses there",
                  " ",
                  "{Down}{Enter}",
                  {"1 Down, Down 1, 13 letters: " + blanks(13) + ".", "Row 2, column 1, empty, in 1 Down.",
                   "No word crosses here."}}});
}

// The clue is the file's own text, not the screen's code page.
TEST(NarrationTest, AClueOutsideAsciiIsSaidAsWritten) {
    expectCases(Issue(test::elevenIssue()),
                {{"the next clue",
                  " ",
                  "+",
                  {"12 Across, Caf\u00e9 cr\u00e8me, \u201cbitte\u201d \u2014 gr\u00fc\u00dfe, 11 letters: " +
                   blanks(11) + "."}}});
}

TEST(NarrationTest, TheTimeSpentInWords) {
    // Parts of a second are dropped, not rounded: 1999 gives 1 second. Larger units are left out
    // while they are zero, but once one is said the smaller ones follow even at zero, as in "1
    // hour, 0 minutes, 0 seconds". The last row is 7261000 milliseconds: 2 hours, and 61 seconds
    // left over for 1 minute, 1 second. A count of one takes the singular.
    const std::vector<std::pair<std::int64_t, std::string>> cases = {
        {0, "Time spent: 0 seconds."},
        {1999, "Time spent: 1 second."},
        {59000, "Time spent: 59 seconds."},
        {60000, "Time spent: 1 minute, 0 seconds."},
        {125000, "Time spent: 2 minutes, 5 seconds."},
        {3600000, "Time spent: 1 hour, 0 minutes, 0 seconds."},
        {2 * 3600000 + 61000, "Time spent: 2 hours, 1 minute, 1 second."},
    };
    for (const auto& [milliseconds, text] : cases) EXPECT_EQ(timeSpentText(milliseconds), text) << milliseconds;
}

// With the aids on, "?" also says the time spent; without them it does not.
TEST(NarrationTest, WhereSaysTheTimeSpentWithTheAids) {
    const Sentences without = heardAfter(" ", "?", builtInIssue());
    EXPECT_EQ(without.size(), 2U);
    // {f3} stands in the part played before, so anything said when the aids go on is cut away with
    // the start and the count below is for "?" alone.
    const Sentences with = heardAfter(" {f3}", "?", builtInIssue());
    // Stops the test before the indexing below if a sentence is missing.
    ASSERT_EQ(with.size(), 3U);
    EXPECT_EQ(with[0], "Row 1, column 3, empty, in 1 Across and 1 Down.");
    // Just the opening words are compared, so the test does not depend on how much time the run
    // took.
    EXPECT_TRUE(with[2].starts_with("Time spent: ")) << with[2];
}

TEST(NarrationTest, TheScreensAreNamed) {
    // The list is written by hand, so a screen added to `ShownScreen` is not tested until it gets
    // a row here.
    const std::vector<std::pair<ShownScreen, std::string>> names = {
        {ShownScreen::title, "title screen"},
        {ShownScreen::play, "play screen"},
        {ShownScreen::saveQuestion, "the save question"},
        {ShownScreen::resumeQuestion, "the continue or renew question"},
        {ShownScreen::solution, "the solution"},
        {ShownScreen::exit, "exit screen"},
    };
    for (const auto& [screen, name] : names) EXPECT_EQ(screenName(screen), name);
}

}  // namespace
}  // namespace kwirl
