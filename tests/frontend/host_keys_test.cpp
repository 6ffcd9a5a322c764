// The host keys' table, shared by the window and the web page: which keys
// of a host keyboard give which keys to the program.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "frontend/host_keys.hpp"

namespace kwirl {
namespace {

const std::string none = "(none)";
std::string two(int scan) { return std::string{'\0', static_cast<char>(scan)}; }

struct Press {
    const char* what;
    const char* code;
    const char* key;
    bool shift;
    std::uint8_t flags;    // the emulated flags byte before the key
    std::string expected;  // the key the program reads, or none
};

constexpr std::uint8_t num = numLockBit, caps = capsLockBit;

// Each host key pressed once on a fresh keyboard with the given flags; a key
// that types a character gets its text as the browser passes it.
std::string pressOnce(const Press& p) {
    Keyboard keyboard;
    keyboard.writeFlags(p.flags);
    HostKeyboard host(keyboard);
    HostKey key;
    key.code = p.code;
    key.key = p.key;
    key.modifiers.shift = p.shift;
    if (host.keyDown(key) == HostKeyboard::Outcome::wantsText) host.text(p.key);
    if (!keyboard.hasPending()) return none;
    std::string read = keyboard.readKeyNoWait();
    EXPECT_FALSE(keyboard.hasPending()) << p.what << ": one press gave more than one key";
    return read;
}

TEST(HostKeys, EachHostKeyGivesTheProgramsKey) {
    const std::vector<Press> presses = {
        {"arrow up", "ArrowUp", "ArrowUp", false, 0, two(72)},
        {"arrow down", "ArrowDown", "ArrowDown", false, 0, two(80)},
        {"arrow left", "ArrowLeft", "ArrowLeft", false, 0, two(75)},
        {"arrow right", "ArrowRight", "ArrowRight", false, 0, two(77)},
        {"arrow with Shift", "ArrowUp", "ArrowUp", true, caps, two(72)},
        {"Esc", "Escape", "Escape", false, 0, "\x1b"},
        {"Enter", "Enter", "Enter", false, 0, "\r"},
        {"Tab", "Tab", "Tab", false, 0, "\t"},
        {"Backspace", "Backspace", "Backspace", false, 0, "\b"},
        {"Home", "Home", "Home", false, 0, two(71)},
        {"Delete", "Delete", "Delete", false, 0, two(83)},
        {"F1", "F1", "F1", false, 0, two(59)},
        {"F10", "F10", "F10", false, 0, two(68)},
        {"F12", "F12", "F12", false, 0, two(134)},
        // Letters: the case comes from the emulated CapsLock and Shift only.
        {"a, no locks", "KeyA", "a", false, 0, "a"},
        {"a, CapsLock", "KeyA", "a", false, caps, "A"},
        {"a, Shift", "KeyA", "A", true, 0, "A"},
        {"a, Shift and CapsLock", "KeyA", "A", true, caps, "a"},
        {"a, the host's CapsLock only", "KeyA", "A", false, 0, "a"},
        {"a, NumLock does nothing to it", "KeyA", "a", false, num, "a"},
        {"the layout's letter (AZERTY A on the Q key)", "KeyQ", "a", false, caps, "A"},
        // The keypad by position, through the emulated NumLock.
        {"keypad 6, NumLock off", "Numpad6", "ArrowRight", false, 0, two(77)},
        {"keypad 6, NumLock on", "Numpad6", "6", false, num, "6"},
        {"keypad 6, NumLock on and Shift", "Numpad6", "ArrowRight", true, num, two(77)},
        {"keypad 6, NumLock off and Shift", "Numpad6", "6", true, 0, "6"},
        {"keypad 8, NumLock off", "Numpad8", "ArrowUp", false, 0, two(72)},
        {"keypad 2, NumLock off", "Numpad2", "ArrowDown", false, 0, two(80)},
        {"keypad 4, NumLock off", "Numpad4", "ArrowLeft", false, 0, two(75)},
        {"keypad 4, host NumLock on", "Numpad4", "4", false, 0, two(75)},
        {"keypad 7, NumLock off", "Numpad7", "Home", false, 0, two(71)},
        {"keypad 0, NumLock off", "Numpad0", "Insert", false, 0, two(82)},
        {"keypad dot, NumLock on", "NumpadDecimal", ".", false, num, "."},
        {"keypad 5, NumLock off", "Numpad5", "Clear", false, 0, none},
        {"keypad 5, NumLock on", "Numpad5", "5", false, num, "5"},
        {"keypad plus", "NumpadAdd", "+", false, 0, "+"},
        {"keypad minus", "NumpadSubtract", "-", false, 0, "-"},
        {"keypad slash", "NumpadDivide", "/", false, 0, "/"},
        {"keypad Enter", "NumpadEnter", "Enter", false, 0, "\r"},
        // Keys that type a character give it, whatever their position.
        {"plus on Shift and =", "Equal", "+", true, 0, "+"},
        {"minus", "Minus", "-", false, 0, "-"},
        {"slash", "Slash", "/", false, 0, "/"},
        {"backslash", "Backslash", "\\", false, 0, "\\"},
        {"left bracket", "BracketLeft", "[", false, 0, "["},
        {"right bracket", "BracketRight", "]", false, 0, "]"},
        {"space", "Space", " ", false, 0, " "},
        {"digit", "Digit1", "1", false, 0, "1"},
        {"a key the layout names differently (CapsLock made Esc)", "CapsLock", "Escape", false, 0, "\x1b"},
        // The lock keys and the modifiers give no key.
        {"CapsLock", "CapsLock", "CapsLock", false, 0, none},
        {"NumLock", "NumLock", "NumLock", false, 0, none},
        {"Shift alone", "ShiftLeft", "Shift", true, 0, none},
        // A letter with an accent is its base letter, the case as for any letter.
        {"a letter with an accent (\u00e4)", "Quote", "\xc3\xa4", false, caps, "A"},
        {"a capital with an accent (\u00c9), Shift", "Digit2", "\xc3\x89", true, 0, "E"},
        {"a non-ASCII character that is no letter (\u20ac)", "KeyE", "\xe2\x82\xac", false, 0, none},
        {"a letter of no one base letter (\u00df)", "Minus", "\xc3\x9f", false, 0, none},
    };
    for (const Press& p : presses) EXPECT_EQ(pressOnce(p), p.expected) << p.what;
}

TEST(HostKeys, AccentedLettersHaveTheirBaseLetter) {
    const std::vector<std::pair<std::string, std::optional<char>>> cases = {
        {"a", 'a'},
        {"Z", 'Z'},
        {"\u00e9", 'e'},           // é
        {"\u00c9", 'E'},           // É
        {"\u00f1", 'n'},           // ñ
        {"\u00c7", 'C'},           // Ç
        {"\u00d8", 'O'},           // Ø
        {"\u00ff", 'y'},           // ÿ
        {"\u0178", 'Y'},           // Ÿ
        {"\u0100", 'A'},           // Ā
        {"\u0107", 'c'},           // ć
        {"\u0139", 'L'},           // Ĺ: the pairs from here start on an odd code
        {"\u013a", 'l'},           // ĺ
        {"\u0141", 'L'},           // Ł
        {"\u0142", 'l'},           // ł
        {"\u0148", 'n'},           // ň
        {"\u014a", 'N'},           // Ŋ: even again
        {"\u0161", 's'},           // š
        {"\u0171", 'u'},           // ű
        {"\u017d", 'Z'},           // Ž
        {"\u017e", 'z'},           // ž
        {"\u017f", 's'},           // ſ
        {"\u00df", std::nullopt},  // ß
        {"\u00c6", std::nullopt},  // Æ
        {"\u00d7", std::nullopt},  // ×
        {"\u0152", std::nullopt},  // Œ
        {"\u0180", std::nullopt},  // past Latin Extended-A
        {"\u20ac", std::nullopt},  // €
        {"1", std::nullopt},
        {"", std::nullopt},
        {"ab", std::nullopt},
        {"\u00e9a", std::nullopt},
        {"\xc3", std::nullopt},      // cut short
        {"\xc3\x28", std::nullopt},  // no continuation byte
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(baseLetter(text), expected) << text;
}

TEST(HostKeys, TypedAndKeyTextTellWhetherTheGameTookAll) {
    Keyboard keyboard;
    HostKeyboard host(keyboard);
    const auto keys = [&] {
        std::string read;
        while (keyboard.hasPending()) read += keyboard.readKeyNoWait();
        return read;
    };
    EXPECT_TRUE(host.typed("caf\u00e9 +"));
    EXPECT_EQ(keys(), "cafe +");
    EXPECT_FALSE(host.typed("a\u20acb\u00df"));
    EXPECT_EQ(keys(), "ab");
    EXPECT_EQ(host.keyDown({"KeyE", "\u20ac", {}, false}), HostKeyboard::Outcome::wantsText);
    EXPECT_FALSE(host.text("\u20ac"));
    EXPECT_EQ(host.keyDown({"Equal", "+", {}, false}), HostKeyboard::Outcome::wantsText);
    EXPECT_TRUE(host.text("+"));
    EXPECT_EQ(keys(), "+");
    // DEL is no key of the game.
    EXPECT_EQ(host.keyDown({"", "\x7f", {}, false}), HostKeyboard::Outcome::wantsText);
    EXPECT_FALSE(host.text("\x7f"));
    EXPECT_EQ(keys(), "");
}

TEST(HostKeys, LettersWithCtrlAltOrMetaGiveNothing) {
    for (int which = 0; which < 3; ++which) {
        Keyboard keyboard;
        HostKeyboard host(keyboard);
        HostKey key{"KeyS", "s", {}, false};
        key.modifiers.ctrl = which == 0;
        key.modifiers.alt = which == 1;
        key.modifiers.meta = which == 2;
        host.keyDown(key);
        host.text("s");
        EXPECT_FALSE(keyboard.hasPending()) << "modifier " << which;
    }
}

TEST(HostKeys, LockKeysToggleTheEmulatedByteOncePerPress) {
    Keyboard keyboard;
    keyboard.writeFlags(0x03);
    HostKeyboard host(keyboard);
    host.keyDown({"CapsLock", "CapsLock", {}, false});
    EXPECT_EQ(keyboard.readFlags(), 0x03 | capsLockBit);
    host.keyDown({"CapsLock", "CapsLock", {}, true});  // held: the host repeats it
    EXPECT_EQ(keyboard.readFlags(), 0x03 | capsLockBit);
    host.keyDown({"NumLock", "NumLock", {}, false});
    EXPECT_EQ(keyboard.readFlags(), 0x03 | capsLockBit | numLockBit);
    host.keyDown({"CapsLock", "CapsLock", {}, false});
    host.keyDown({"NumLock", "NumLock", {}, false});
    EXPECT_EQ(keyboard.readFlags(), 0x03);
    EXPECT_FALSE(keyboard.hasPending());
}

TEST(HostKeys, TextOfATakenKeyIsDroppedAndLettersComeOnlyWithTheirKey) {
    Keyboard keyboard;
    HostKeyboard host(keyboard);
    // The window's order: key down, then the text the host made of it.
    host.keyDown({"Numpad8", "8", {}, false});
    host.text("8");
    EXPECT_EQ(keyboard.readKeyNoWait(), two(72));
    EXPECT_FALSE(keyboard.hasPending());
    host.keyDown({"KeyE", "e", {}, false});
    host.text("e");
    EXPECT_EQ(keyboard.readKeyNoWait(), "e");
    EXPECT_FALSE(keyboard.hasPending());
    host.text("x+");  // text with no key down of its own: no letters
    EXPECT_EQ(keyboard.readKeyNoWait(), "+");
    EXPECT_FALSE(keyboard.hasPending());
}

TEST(HostKeys, OnScreenKeyboardTextGivesEveryCharacter) {
    Keyboard keyboard;
    HostKeyboard host(keyboard);
    host.typed("yN+\xc3\xa4 ");
    std::vector<std::string> keys;
    while (keyboard.hasPending()) keys.push_back(keyboard.readKeyNoWait());
    // The letter with an accent as its base letter.
    EXPECT_EQ(keys, (std::vector<std::string>{"y", "N", "+", "a", " "}));
}

// SDL's scancodes are the USB HID usages: the window finds its keys by them.
// Every row of the table, with its usage from the HID Usage Tables
// (keyboard page 0x07), both ways.
TEST(HostKeys, UsagesNameTheSameKeysAsTheBrowser) {
    const std::vector<std::pair<std::uint16_t, std::string_view>> usages = {
        {0x52, "ArrowUp"},
        {0x51, "ArrowDown"},
        {0x50, "ArrowLeft"},
        {0x4F, "ArrowRight"},
        {0x29, "Escape"},
        {0x28, "Enter"},
        {0x2B, "Tab"},
        {0x2A, "Backspace"},
        {0x4A, "Home"},
        {0x4D, "End"},
        {0x4B, "PageUp"},
        {0x4E, "PageDown"},
        {0x49, "Insert"},
        {0x4C, "Delete"},
        {0x3A, "F1"},
        {0x3B, "F2"},
        {0x3C, "F3"},
        {0x3D, "F4"},
        {0x3E, "F5"},
        {0x3F, "F6"},
        {0x40, "F7"},
        {0x41, "F8"},
        {0x42, "F9"},
        {0x43, "F10"},
        {0x44, "F11"},
        {0x45, "F12"},
        {0x62, "Numpad0"},
        {0x59, "Numpad1"},
        {0x5A, "Numpad2"},
        {0x5B, "Numpad3"},
        {0x5C, "Numpad4"},
        {0x5D, "Numpad5"},
        {0x5E, "Numpad6"},
        {0x5F, "Numpad7"},
        {0x60, "Numpad8"},
        {0x61, "Numpad9"},
        {0x63, "NumpadDecimal"},
        {0x57, "NumpadAdd"},
        {0x56, "NumpadSubtract"},
        {0x55, "NumpadMultiply"},
        {0x54, "NumpadDivide"},
        {0x58, "NumpadEnter"},
        {0x53, "NumLock"},
        {0x39, "CapsLock"},
    };
    EXPECT_EQ(hostKeyTable().size(), usages.size()) << "a row of the table is not pinned here";
    for (const auto& [usage, name] : usages) {
        const HostKeyRow* row = hostKeyByUsage(usage);
        ASSERT_NE(row, nullptr) << usage;
        EXPECT_EQ(row->name, name) << usage;
        const HostKeyRow* named = hostKeyByName(name);
        ASSERT_NE(named, nullptr) << name;
        EXPECT_EQ(named->usage, usage) << name;
    }
    EXPECT_EQ(hostKeyByUsage(4), nullptr);  // the A key types a letter: not a row
    // No two rows share a name or a usage.
    const auto table = hostKeyTable();
    for (std::size_t i = 0; i < table.size(); ++i)
        for (std::size_t j = i + 1; j < table.size(); ++j) {
            EXPECT_NE(table[i].name, table[j].name);
            EXPECT_NE(table[i].usage, table[j].usage) << table[i].name << " and " << table[j].name;
        }
}

}  // namespace
}  // namespace kwirl
