#pragma once
// The host's keys as the program gets them, the same in every frontend: the
// window gives SDL's key events, the web page the browser's KeyboardEvents,
// and both come here.
//
// A host key is named twice, as the browser names it: `code`, the physical
// key ("KeyA", "ArrowUp", "Numpad6", as KeyboardEvent.code), and `key`, what
// the layout makes of it ("a", "ArrowUp", "+", as KeyboardEvent.key). The
// keypad goes by its position, so that the emulated NumLock decides digits
// or movement; the named keys and the letters go by the layout; every other
// key that types comes as its character.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/keyboard.hpp"

namespace kwirl {

// The modifier keys held with a key.
struct Modifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;   // Alt, and AltGr where the host tells it apart
    bool meta = false;  // the Windows or Command key
};

// One key of the host keyboard that is not a plain character.
struct HostKeyRow {
    std::string_view name;  // the browser's name of the key (its KeyboardEvent.code, and .key where it has one)
    std::uint16_t usage;    // its USB HID usage on page 7, which SDL's scancodes use
    enum class Kind { named, keypad, lock } kind;
    NamedKey key;
};

// The letter A-Z (in its case) of a text of one character that is a Latin
// letter, with or without an accent ("é" gives 'e', "Ŝ" 'S'); none for
// anything else.
std::optional<char> baseLetter(std::string_view utf8);

// Every host key with a meaning of its own to the program.
std::span<const HostKeyRow> hostKeyTable();

// The row of a key by its browser name or its HID usage.
const HostKeyRow* hostKeyByName(std::string_view name);
const HostKeyRow* hostKeyByUsage(std::uint16_t usage);

struct HostKey {
    std::string_view code;  // physical key, "" when unknown
    std::string_view key;   // what the layout makes of it, "" when unknown
    Modifiers modifiers;
    bool repeat = false;  // the host repeats a held key
};

// Turns host key events into the program's keys on one keyboard.
class HostKeyboard {
public:
    explicit HostKeyboard(Keyboard& keyboard) : keyboard_(keyboard) {}

    enum class Outcome {
        taken,      // it gave the program a key, toggled a lock key or is no key at all
        wantsText,  // it types a character, which comes next as text
    };
    Outcome keyDown(const HostKey& key);
    // Text the host typed for the last key down: printable ASCII other than
    // letters (they came with their key) becomes keys, a letter with an
    // accent its base letter (its key has no letter of its own: é on a
    // French keyboard); after a key that was taken, its text is dropped.
    // False when some of it is no key of the game.
    bool text(std::string_view utf8);
    // Text from an input method with no key events of its own (an on-screen
    // keyboard): every printable ASCII character becomes a key, letters too,
    // a letter with an accent its base letter. False when some of it is no
    // key of the game.
    bool typed(std::string_view utf8);

private:
    // Presses the keys of a text, ASCII letters too or not; false when some of it is no key of the game.
    bool press(std::string_view utf8, bool asciiLetters);

    Keyboard& keyboard_;
    bool dropText_ = false;
};

}  // namespace kwirl
