// NumLock off and CapsLock on while the game runs, and what the quit gives back.
#include <cstdint>
#include <string>

#include "support/test_support.hpp"

namespace kwirl {
namespace {

using test::GameRun;

struct LockCase {
    const char* name;
    std::uint8_t atStart;
    const char* duringPlay;  // keys the player presses in the game
    std::uint8_t during;     // the flags byte after those keys
    std::uint8_t after;      // the flags byte once the program has ended
};

void PrintTo(const LockCase& c, std::ostream* out) { *out << c.name; }

class LockStateTest : public ::testing::TestWithParam<LockCase> {};

TEST_P(LockStateTest, SwitchesAtStartAndInvertsWhatItChangedAtQuit) {
    const LockCase& c = GetParam();
    GameRun title("", c.atStart);
    EXPECT_EQ(title.run->platform().keyboard.readFlags(), c.atStart) << "the title screen changes nothing";

    GameRun playing(std::string(" ") + c.duringPlay, c.atStart);
    ASSERT_FALSE(playing.result.ended);
    EXPECT_EQ(playing.run->platform().keyboard.readFlags(), c.during);

    GameRun ended(std::string(" ") + c.duringPlay + "{Esc}n", c.atStart);
    ASSERT_TRUE(ended.result.ended);
    EXPECT_EQ(ended.run->platform().keyboard.readFlags(), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Locks, LockStateTest,
    ::testing::Values(LockCase{"BothOff", 0x00, "", 0x40, 0x00}, LockCase{"NumLockOn", 0x20, "", 0x40, 0x20},
                      LockCase{"AlreadyAsWanted", 0x40, "", 0x40, 0x40},
                      LockCase{"NumLockAndCapsLockOn", 0x60, "", 0x40, 0x60},
                      LockCase{"OtherBitsKept", 0x9F, "", 0xDF, 0x9F},
                      LockCase{"OtherBitsKeptWhileSwitching", 0xBF, "", 0xDF, 0xBF},
                      LockCase{"OtherBitsKeptWhenNothingChanges", 0x41, "", 0x41, 0x41},
                      // A lock the game did not change is never written: it stays as the player left it.
                      LockCase{"PlayerSwitchesCapsLockOff", 0x40, "{CapsLock}", 0x00, 0x00},
                      LockCase{"PlayerSwitchesNumLockOn", 0x40, "{NumLock}", 0x60, 0x60},
                      // What the game changed is inverted, not restored.
                      LockCase{"PlayerSwitchesNumLockBackOn", 0x20, "{NumLock}", 0x60, 0x00},
                      LockCase{"PlayerSwitchesCapsLockBackOff", 0x00, "{CapsLock}", 0x00, 0x40},
                      LockCase{"PlayerTogglesBoth", 0x20, "{NumLock}{CapsLock}", 0x20, 0x40}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(LockStateTest, KeysFollowTheLocksTheGameSet) {
    // NumLock on at start: the keypad moves the cursor in the game; CapsLock
    // off at start: letters come as capitals and are saved as typed.
    GameRun run(" {KP6}{KP2}k{Esc}y", 0x20);
    ASSERT_TRUE(run.result.ended);
    EXPECT_EQ(test::readFile(run.ownDirectory->path() / "kwirl6.sav"),
              std::string(10, '\xFF') + "K" + std::string(114, '\xFF') + "\r\n 11 \r\n");
}

}  // namespace
}  // namespace kwirl
