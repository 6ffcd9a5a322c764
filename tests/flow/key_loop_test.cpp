// The key loop: leaving the title, the command keys, and the keys that do nothing.
#include <string>
#include <vector>

#include "support/test_support.hpp"

namespace kwirl {
namespace {

using test::GameRun;
using test::snapshot;
using test::textAt;

// What the key loop can change, besides the screen.
struct PlayState {
    int currentCell, cursorX, cursorY, acrossActive, downActive, acrossIndex, downIndex;
    std::vector<std::string> cellLetters;
    bool operator==(const PlayState&) const = default;
};

PlayState stateOf(Game& game) {
    PlayState state{game.currentCell, game.cursorX,     game.cursorY,   game.acrossActive,
                    game.downActive,  game.acrossIndex, game.downIndex, {}};
    for (int cell = 1; cell <= 125; ++cell) state.cellLetters.push_back(game.cellLetters(cell));
    return state;
}

GameRun& fresh() {
    static GameRun run(" ");
    return run;
}

TEST(TitleTest, AnyKeyLeavesIt) {
    for (const char* key : {" ", "{Esc}", "q", "Q", "7", "{Enter}", "{F1}", "{Up}", "{Home}", "\\", "{KP8}"}) {
        SCOPED_TRACE(key);
        GameRun waiting(key);
        ASSERT_FALSE(waiting.result.ended);
        // In the game, no key pending: the same screen as any other start.
        EXPECT_EQ(snapshot(waiting.screen()), snapshot(fresh().screen()));
        EXPECT_EQ(stateOf(waiting.game()), stateOf(fresh().game()));
    }
}

TEST(TitleTest, WaitsForTheKey) {
    GameRun run("");
    EXPECT_FALSE(run.result.ended);
    EXPECT_NE(snapshot(run.screen()), snapshot(fresh().screen()));
    EXPECT_EQ(run.game().escKey, "");  // the game has not begun
}

TEST(KeyLoopTest, KeysThatAreNoCommandDoNothing) {
    const std::vector<std::string> keys = {"{idle}",      "{idle}{idle}{idle}",
                                           "{F1}",        "{F2}",
                                           "{F10}",       "{F11}",
                                           "{F12}",       "{Home}",
                                           "{End}",       "{PgUp}",
                                           "{PgDn}",      "{Ins}",
                                           "{Del}",       "{KP5}",
                                           "{KP7}",       "{KP1}",
                                           "{KP9}",       "{KP3}",
                                           "{KP0}",       "{KPDot}",
                                           "{KPStar}",    "{KPEnter}",
                                           "{Enter}",     "{Tab}",
                                           "{Backspace}", "0",
                                           "1",           "5",
                                           "9",           "^",
                                           "_",           "`",
                                           "~",           "!",
                                           "@",           "#",
                                           "=",           ",",
                                           ".",           ";",
                                           ":",           "'",
                                           "\"",          "<",
                                           ">",           "?",
                                           "|",           "*",
                                           "(",           ")",
                                           "{lbrace}",    "{rbrace}",
                                           "\x7f",        "\xe9",
                                           "\xff"};
    for (const std::string& key : keys) {
        SCOPED_TRACE(key);
        GameRun run(" " + key);
        ASSERT_FALSE(run.result.ended);
        EXPECT_EQ(stateOf(run.game()), stateOf(fresh().game()));
        EXPECT_EQ(snapshot(run.screen()), snapshot(fresh().screen()));
    }
}

TEST(KeyLoopTest, LowerCaseActsAsUpperCase) {
    // CapsLock is on in the game: "q" types "Q", the shifted "Q" types "q".
    GameRun upper(" q");
    GameRun lower(" Q");
    EXPECT_EQ(upper.game().cellLetters(1), "Q");
    EXPECT_EQ(lower.game().cellLetters(1), "Q");
    EXPECT_EQ(lower.game().pressedKey, "Q");
    EXPECT_EQ(snapshot(lower.screen()), snapshot(upper.screen()));
    EXPECT_NE(snapshot(upper.screen()), snapshot(fresh().screen()));
}

struct MoveCase {
    const char* keys;
    int cell;
};

TEST(KeyLoopTest, ArrowsAndTheKeypadMoveTheCursor) {
    // Cell 1 is row 1, column 3. Right: cell 2; Down: row 2, column 3 = cell 10;
    // Left: over the black squares and round to row 1, column 11 = cell 8;
    // Up: round to row 13, column 3 = cell 118. NumLock is off in the game.
    const MoveCase cases[] = {{"{Right}", 2}, {"{Down}", 10}, {"{Left}", 8}, {"{Up}", 118},
                              {"{KP6}", 2},   {"{KP2}", 10},  {"{KP4}", 8},  {"{KP8}", 118}};
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.keys);
        GameRun run(std::string(" ") + c.keys);
        EXPECT_EQ(run.game().currentCell, c.cell);
        // The cursor bar left cell 1: its row of pixels there is grey again.
        const int y = 59 + (35 * 420 + 479 / 2) / 479;
        EXPECT_EQ(run.pixel(69 + 6, y), 7);
        EXPECT_EQ(fresh().pixel(69 + 6, y), 4);
    }
}

TEST(KeyLoopTest, ClueKeysActOnTheCluePanel) {
    GameRun next(" +");
    EXPECT_EQ(next.game().acrossIndex, 2);
    GameRun previous(" -");
    EXPECT_EQ(previous.game().acrossIndex, 29);
    GameRun toggled(" [+");
    EXPECT_EQ(toggled.game().acrossActive, 0);
    EXPECT_EQ(toggled.game().downActive, 1);
    EXPECT_EQ(toggled.game().downIndex, 2);
    EXPECT_EQ(toggled.game().acrossIndex, 1);
    for (const char* twice : {" []", " ][", " [[", " ]]"}) {
        SCOPED_TRACE(twice);
        GameRun back(twice);
        EXPECT_EQ(stateOf(back.game()), stateOf(fresh().game()));
        EXPECT_EQ(snapshot(back.screen()), snapshot(fresh().screen()));
    }
}

TEST(KeyLoopTest, BackslashAndSlashOpenTheSolution) {
    GameRun backslash(" \\");
    GameRun slash(" /");
    ASSERT_FALSE(backslash.result.ended);
    EXPECT_TRUE(textAt(backslash.screen(), 20, 56, " Press Any Key.... ", 4));
    EXPECT_EQ(snapshot(slash.screen()), snapshot(backslash.screen()));
    // The key that closes it is taken by the view, not typed.
    GameRun closed(" \\q");
    EXPECT_EQ(closed.game().cellLetters(1), "");
    EXPECT_EQ(stateOf(closed.game()), stateOf(fresh().game()));
    EXPECT_EQ(snapshot(closed.screen()), snapshot(fresh().screen()));
}

TEST(KeyLoopTest, SpaceEmptiesTheCell) {
    GameRun typed(" q");
    GameRun cleared(" q ");
    EXPECT_EQ(typed.game().cellLetters(1), "Q");
    EXPECT_EQ(cleared.game().cellLetters(1), "");
    EXPECT_EQ(snapshot(cleared.screen()), snapshot(fresh().screen()));
}

TEST(KeyLoopTest, EscLeavesAtOnce) {
    // The keys behind Esc meet the save question, which drops them.
    GameRun run(" {Esc}q{Right}+");
    ASSERT_FALSE(run.result.ended);
    EXPECT_TRUE(textAt(run.screen(), 13, 54, "  Save?  ", 14));
    EXPECT_EQ(stateOf(run.game()), stateOf(fresh().game()));
}

TEST(KeyLoopTest, EscLeavesFromAnyState) {
    GameRun run(" q{Down}]-{Esc}");
    ASSERT_FALSE(run.result.ended);
    EXPECT_TRUE(textAt(run.screen(), 13, 54, "  Save?  ", 14));
    EXPECT_EQ(run.game().currentCell, 10);
    EXPECT_EQ(run.game().downIndex, 29);
}

}  // namespace
}  // namespace kwirl
