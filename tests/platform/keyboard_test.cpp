// Keys as the program reads them, the flags byte, and the string helpers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keyboard.hpp"

namespace kwirl {
namespace {

// Braces pick the initializer-list constructor, so the key is exactly two characters, NUL and then
// the scan code; parentheses would read the NUL as a count of 0 and give an empty string.
std::string twoCode(int scan) { return std::string{'\0', static_cast<char>(scan)}; }

// Gives one key after a number of empty polls, recording how it was asked.
class SlowSource : public KeySource {
public:
    explicit SlowSource(int emptyPolls) : emptyPolls_(emptyPolls) {}
    void pump(Keyboard& keyboard, bool wait) override {
        // Recorded before the key is given, so the poll that delivers the key is counted too.
        waits.push_back(wait);
        // The count is compared before it goes down: started at 2, the polls see 2, 1 and 0, so
        // the third one presses the key, and the polls after it see negative counts and press
        // none.
        if (emptyPolls_-- == 0) keyboard.pressCharacter('k');
    }
    std::vector<bool> waits;

private:
    int emptyPolls_;
};

TEST(Keyboard, ReadsKeysInOrderAndGivesNothingWhenNoneIsPending) {
    Keyboard keyboard;
    EXPECT_EQ(keyboard.readKeyNoWait(), "");
    keyboard.pressNamed(NamedKey::up);
    keyboard.pressCharacter('+');
    keyboard.pressNamed(NamedKey::esc);
    EXPECT_EQ(keyboard.readKeyNoWait(), twoCode(72));
    EXPECT_EQ(keyboard.readKeyNoWait(), "+");
    EXPECT_EQ(keyboard.readKeyNoWait(), "\x1b");
    EXPECT_EQ(keyboard.readKeyNoWait(), "");
}

TEST(Keyboard, WaitingForATwoCodeKeyGivesCodeZeroAloneAndLeavesNothing) {
    Keyboard keyboard;
    keyboard.pressNamed(NamedKey::left);
    // Built by count, because a literal "\0" would compare as an empty string. The scan code that
    // belongs to the zero is dropped, not kept for the next read.
    EXPECT_EQ(keyboard.waitForKey(), std::string(1, '\0'));
    EXPECT_FALSE(keyboard.hasPending());
    EXPECT_EQ(keyboard.readKeyNoWait(), "");
}

TEST(Keyboard, PollsTheSourceOnceWithoutWaitingAndUntilAKeyWhenWaiting) {
    Keyboard keyboard;
    SlowSource polled(1);
    keyboard.setSource(&polled);
    EXPECT_EQ(keyboard.readKeyNoWait(), "");
    // One read without waiting made one poll, and that poll came back empty, so the key arrives
    // only with the second read.
    EXPECT_EQ(polled.waits, std::vector<bool>{false});
    EXPECT_EQ(keyboard.readKeyNoWait(), "k");

    SlowSource waited(2);
    keyboard.setSource(&waited);
    EXPECT_EQ(keyboard.waitForKey(), "k");
    // Two empty polls and the one that gave the key, each asked with wait set.
    EXPECT_EQ(waited.waits, (std::vector<bool>{true, true, true}));
}

TEST(Keyboard, LettersTakeTheirCaseFromCapsLockAndShift) {
    struct Case {
        std::uint8_t flags;
        bool shift;
        char expected;
    };
    // Caps Lock and Shift cancel each other, so both together give 'q' again, and Num Lock has no
    // say. The inner loop passes each case of the letter to show that the case given is ignored.
    const Case cases[] = {
        {0, false, 'q'}, {0, true, 'Q'}, {capsLockBit, false, 'Q'}, {capsLockBit, true, 'q'}, {numLockBit, false, 'q'}};
    for (const Case& c : cases)
        for (const char letter : {'q', 'Q'}) {
            Keyboard keyboard;
            keyboard.writeFlags(c.flags);
            keyboard.pressLetter(letter, c.shift);
            EXPECT_EQ(keyboard.readKeyNoWait(), std::string(1, c.expected))
                << "flags " << int(c.flags) << " shift " << c.shift << " letter " << letter;
        }
}

TEST(Keyboard, KeypadGivesDigitsWithNumLockAndCursorKeysWithout) {
    struct Case {
        NamedKey key;
        char digit;
        int scan;
    };
    const Case cases[] = {
        {NamedKey::kp8, '8', 72}, {NamedKey::kp2, '2', 80},   {NamedKey::kp4, '4', 75}, {NamedKey::kp6, '6', 77},
        {NamedKey::kp7, '7', 71}, {NamedKey::kp1, '1', 79},   {NamedKey::kp9, '9', 73}, {NamedKey::kp3, '3', 81},
        {NamedKey::kp0, '0', 82}, {NamedKey::kpDot, '.', 83},
    };
    for (const Case& c : cases) {
        Keyboard keyboard;
        keyboard.writeFlags(numLockBit);
        keyboard.pressNamed(c.key);
        EXPECT_EQ(keyboard.readKeyNoWait(), std::string(1, c.digit));
        keyboard.writeFlags(0);
        keyboard.pressNamed(c.key);
        EXPECT_EQ(keyboard.readKeyNoWait(), twoCode(c.scan)) << c.digit;
    }
    // A new keyboard whose flags were never written: the middle key of the pad, which is missing
    // from the table, gives no key at all there.
    Keyboard keyboard;
    keyboard.pressNamed(NamedKey::kp5);
    EXPECT_FALSE(keyboard.hasPending());
}

TEST(Keyboard, FunctionKeysGiveTheirScanCodes) {
    const NamedKey keys[] = {NamedKey::f1, NamedKey::f2, NamedKey::f3, NamedKey::f4,  NamedKey::f5,  NamedKey::f6,
                             NamedKey::f7, NamedKey::f8, NamedKey::f9, NamedKey::f10, NamedKey::f11, NamedKey::f12};
    // Matched to the keys by index, so both arrays must keep the same length and order. The run
    // from 59 to 68 breaks off after F10: F11 and F12 are 133 and 134.
    const int scans[] = {59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 133, 134};
    Keyboard keyboard;
    for (std::size_t i = 0; i < std::size(keys); ++i) {
        keyboard.pressNamed(keys[i]);
        EXPECT_EQ(keyboard.readKeyNoWait(), twoCode(scans[i])) << "F" << i + 1;
    }
}

TEST(Keyboard, ShiftTabAndTheShiftedFunctionKeysGiveThePcsScanCodes) {
    Keyboard keyboard;
    keyboard.pressNamed(NamedKey::tab, true);
    EXPECT_EQ(keyboard.readKeyNoWait(), twoCode(15));
    keyboard.pressNamed(NamedKey::tab, false);
    EXPECT_EQ(keyboard.readKeyNoWait(), "\t");
    const NamedKey keys[] = {NamedKey::f1, NamedKey::f6, NamedKey::f7, NamedKey::f8, NamedKey::f10};
    // Each is 25 above the code of the same key without Shift, such as 59 + 25 = 84 for F1 and 68
    // + 25 = 93 for F10.
    const int scans[] = {84, 89, 90, 91, 93};
    for (std::size_t i = 0; i < std::size(keys); ++i) {
        keyboard.pressNamed(keys[i], true);
        EXPECT_EQ(keyboard.readKeyNoWait(), twoCode(scans[i])) << i;
    }
}

TEST(Keyboard, LockKeysToggleOnlyTheirBitAndAreNoKey) {
    Keyboard keyboard;
    // The other bits start out mixed, so a toggle that touched them would show: 0x8F gains 0x20
    // for 0xAF, then 0x40 for 0xEF, and loses them in the same order.
    keyboard.writeFlags(0x8F);
    keyboard.pressNamed(NamedKey::numLock);
    EXPECT_EQ(keyboard.readFlags(), 0xAF);
    keyboard.pressNamed(NamedKey::capsLock);
    EXPECT_EQ(keyboard.readFlags(), 0xEF);
    keyboard.pressNamed(NamedKey::numLock);
    EXPECT_EQ(keyboard.readFlags(), 0xCF);
    keyboard.pressNamed(NamedKey::capsLock);
    EXPECT_EQ(keyboard.readFlags(), 0x8F);
    EXPECT_FALSE(keyboard.hasPending());
}

TEST(KeyStrings, UpperCaseChangesOnlyAsciiLetters) {
    // The fourth case holds the neighbours of the letter ranges, just before 'a' and 'A' and just
    // after 'z' and 'Z'. Bytes above 127 stay as they are, and a two-code key keeps its leading
    // NUL and its length.
    const std::pair<std::string, std::string> cases[] = {
        {"a", "A"},
        {"z", "Z"},
        {"aB1z", "AB1Z"},
        {"`{@[", "`{@["},
        {"\x84\xa4", "\x84\xa4"},
        {twoCode(72), twoCode(72)},
        {"", ""},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(upperCase(text), expected) << text;
}

TEST(KeyStrings, PositionInStringCountsFromOne) {
    struct Case {
        const char* text;
        std::string key;
        int expected;
    };
    // The first match counts, so "b" in "abcb" is at 2 and not 4; a key that is absent or longer
    // than the text gives 0.
    const Case cases[] = {
        {"YN", "N", 2},  {"abcb", "b", 2}, {"abc", "x", 0},     {"", "a", 0},
        {"ab", "ab", 1}, {"a", "ab", 0},   {"\x1b\\", "\\", 2},
    };
    for (const Case& c : cases) EXPECT_EQ(positionInString(c.text, c.key), c.expected) << c.text << " / " << c.key;
}

}  // namespace
}  // namespace kwirl
