#pragma once
// The keyboard: keys as the program reads them, and the emulated keyboard
// flags byte (0x20 NumLock, 0x40 CapsLock) that decides what the keypad and
// the letter keys give.
//
// A key is a byte string: "" when none is pending, one character for a key
// that types one, or the character of code 0 followed by the PC scan code
// for a key without a character.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace kwirl {

inline constexpr std::uint8_t numLockBit = 0x20;
inline constexpr std::uint8_t capsLockBit = 0x40;

// PC scan codes of the keys without a character.
namespace scanCode {
inline constexpr std::uint8_t up = 72, down = 80, left = 75, right = 77;
inline constexpr std::uint8_t home = 71, end = 79, pageUp = 73, pageDown = 81, insert = 82, del = 83;
inline constexpr std::uint8_t f1 = 59, f10 = 68, f11 = 133, f12 = 134;
inline constexpr std::uint8_t shiftTab = 15, shiftF1 = 84;
}  // namespace scanCode

// Keys of the host keyboard that are not plain characters.
enum class NamedKey {
    up,
    down,
    left,
    right,
    esc,
    enter,
    tab,
    backspace,
    home,
    end,
    pageUp,
    pageDown,
    insert,
    del,
    f1,
    f2,
    f3,
    f4,
    f5,
    f6,
    f7,
    f8,
    f9,
    f10,
    f11,
    f12,
    kp0,
    kp1,
    kp2,
    kp3,
    kp4,
    kp5,
    kp6,
    kp7,
    kp8,
    kp9,
    kpPlus,
    kpMinus,
    kpStar,
    kpSlash,
    kpEnter,
    kpDot,
    numLock,
    capsLock,
};

// The string of a key without a character: code 0 and the scan code.
inline std::string extendedKey(std::uint8_t scan) { return std::string{'\0', static_cast<char>(scan)}; }

class Keyboard;

// A click or a tap on the screen, in screen pixels.
struct ScreenPoint {
    int x = 0;
    int y = 0;
    bool operator==(const ScreenPoint&) const = default;
};

// Where keys come from: the window's events or a test's script. The keyboard
// calls pump whenever the program reads a key; that is where a frontend
// shows the frame and takes in the host's events. With wait set, pump
// returns only once a key is pending (or throws to end the run); without,
// it may return with nothing new.
class KeySource {
public:
    virtual ~KeySource() = default;
    virtual void pump(Keyboard& keyboard, bool wait) = 0;
};

class Keyboard {
public:
    void setSource(KeySource* source) { source_ = source; }

    // Reading, as the program does.
    std::string readKeyNoWait();
    std::string waitForKey();

    // The flags byte, read and written whole.
    std::uint8_t readFlags() const { return flags_; }
    void writeFlags(std::uint8_t flags) { flags_ = flags; }

    // Host key presses, turned into keys by the flags byte.
    void pressLetter(char letter, bool shift);  // 'a'..'z' or 'A'..'Z', case from CapsLock and Shift
    void pressCharacter(char character);        // any other key that types a character
    void pressNamed(NamedKey key, bool shift = false);
    // A click on the screen, queued in order with the keys. Only the key
    // loop takes clicks; a read that waits for a key drops those before it.
    void pressPointer(ScreenPoint point);
    // A key is pending (clicks do not count).
    bool hasPending() const;
    // A key or a click is pending.
    bool hasInput() const { return !pending_.empty(); }
    void clearPending() { pending_.clear(); }

    // The click at the front of the input, taken; none when a key or nothing is next.
    std::optional<ScreenPoint> takeClick();

private:
    struct Input {
        std::string key;  // empty for a click
        std::optional<ScreenPoint> click;
    };
    void pump(bool wait);
    void push(std::string key) { pending_.push_back(Input{std::move(key), std::nullopt}); }

    KeySource* source_ = nullptr;
    std::deque<Input> pending_;
    std::uint8_t flags_ = 0;
};

// Byte-string helpers of the language.
std::string upperCase(std::string_view text);
// First position (from 1) of key in text, or 0.
int positionInString(std::string_view text, std::string_view key);

}  // namespace kwirl
