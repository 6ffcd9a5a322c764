#include "frontend/host_keys.hpp"

#include <array>

namespace kwirl {

namespace {

using Kind = HostKeyRow::Kind;
using K = NamedKey;

// Names and usages are distinct, so row order does not affect a lookup. The size must match the
// list: with fewer than 44 rows the rest would be blank, and a key without a name would match one.
constexpr std::array<HostKeyRow, 44> rows = {{
    {"ArrowUp", 0x52, Kind::named, K::up},
    {"ArrowDown", 0x51, Kind::named, K::down},
    {"ArrowLeft", 0x50, Kind::named, K::left},
    {"ArrowRight", 0x4F, Kind::named, K::right},
    {"Escape", 0x29, Kind::named, K::esc},
    {"Enter", 0x28, Kind::named, K::enter},
    {"Tab", 0x2B, Kind::named, K::tab},
    {"Backspace", 0x2A, Kind::named, K::backspace},
    {"Home", 0x4A, Kind::named, K::home},
    {"End", 0x4D, Kind::named, K::end},
    {"PageUp", 0x4B, Kind::named, K::pageUp},
    {"PageDown", 0x4E, Kind::named, K::pageDown},
    {"Insert", 0x49, Kind::named, K::insert},
    {"Delete", 0x4C, Kind::named, K::del},
    {"F1", 0x3A, Kind::named, K::f1},
    {"F2", 0x3B, Kind::named, K::f2},
    {"F3", 0x3C, Kind::named, K::f3},
    {"F4", 0x3D, Kind::named, K::f4},
    {"F5", 0x3E, Kind::named, K::f5},
    {"F6", 0x3F, Kind::named, K::f6},
    {"F7", 0x40, Kind::named, K::f7},
    {"F8", 0x41, Kind::named, K::f8},
    {"F9", 0x42, Kind::named, K::f9},
    {"F10", 0x43, Kind::named, K::f10},
    {"F11", 0x44, Kind::named, K::f11},
    {"F12", 0x45, Kind::named, K::f12},
    {"Numpad0", 0x62, Kind::keypad, K::kp0},
    {"Numpad1", 0x59, Kind::keypad, K::kp1},
    {"Numpad2", 0x5A, Kind::keypad, K::kp2},
    {"Numpad3", 0x5B, Kind::keypad, K::kp3},
    {"Numpad4", 0x5C, Kind::keypad, K::kp4},
    {"Numpad5", 0x5D, Kind::keypad, K::kp5},
    {"Numpad6", 0x5E, Kind::keypad, K::kp6},
    {"Numpad7", 0x5F, Kind::keypad, K::kp7},
    {"Numpad8", 0x60, Kind::keypad, K::kp8},
    {"Numpad9", 0x61, Kind::keypad, K::kp9},
    {"NumpadDecimal", 0x63, Kind::keypad, K::kpDot},
    {"NumpadAdd", 0x57, Kind::keypad, K::kpPlus},
    {"NumpadSubtract", 0x56, Kind::keypad, K::kpMinus},
    {"NumpadMultiply", 0x55, Kind::keypad, K::kpStar},
    {"NumpadDivide", 0x54, Kind::keypad, K::kpSlash},
    {"NumpadEnter", 0x58, Kind::keypad, K::kpEnter},
    {"NumLock", 0x53, Kind::lock, K::numLock},
    {"CapsLock", 0x39, Kind::lock, K::capsLock},
}};

bool printableNonLetter(unsigned char code) {
    const bool letter = (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z');
    return code >= 0x20 && code < 0x7F && !letter;
}

// The base letters of the accented Latin letters, U+00C0 to U+017F ('.' for
// a character that is no letter with one base letter: Æ, ß, Œ, ×).
constexpr std::string_view latin1Bases = "AAAAAA.CEEEEIIIIDNOOOOO.OUUUUY..AAAAAA.CEEEEIIIIDNOOOOO.OUUUUY.Y";
constexpr std::string_view extendedABases =
    "AAAAAACCCCCCCCDDDDEEEEEEEEEEGGGGGGGGHHHHIIIIIIIIII..JJKK.LLLLLLLLLLNNNNNNNNNOOOOOO..RRRRRRSSSSSSSSTTTTTTUUUUU"
    "UUUUUUUWWYYYZZZZZZS";
static_assert(latin1Bases.size() == 0x40 && extendedABases.size() == 0x80);

// The one code point of `utf8`, or -1 when it holds none or more.
long onlyCodePoint(std::string_view utf8) {
    if (utf8.empty()) return -1;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(utf8[i]); };
    const unsigned lead = byte(0);
    const std::size_t length = lead < 0x80           ? 1
                               : (lead >> 5) == 0x6  ? 2
                               : (lead >> 4) == 0xE  ? 3
                               : (lead >> 3) == 0x1E ? 4
                                                     : 0;
    if (length == 0 || utf8.size() != length) return -1;
    long code = length == 1 ? lead : static_cast<long>(lead & (0x7F >> length));
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return -1;
        code = (code << 6) | (byte(i) & 0x3F);
    }
    return code;
}

// Whether an accented letter of U+00C0 to U+017F is a small one: the small
// letters are the second half of Latin-1's and the second of each pair of
// Latin Extended-A, whose pairs start on an odd code from U+0139 to U+0148
// and from U+0179 on.
bool lowerCase(long code) {
    if (code < 0x100) return code >= 0xE0;
    if (code == 0x138) return true;  // ĸ has no capital; ŉ and ſ, alone too, fall on odd codes
    if (code == 0x178) return false;
    const bool oddCapitals = (code >= 0x139 && code <= 0x148) || (code >= 0x179 && code <= 0x17E);
    return oddCapitals ? code % 2 == 0 : code % 2 == 1;
}

}  // namespace

std::optional<char> baseLetter(std::string_view utf8) {
    const long code = onlyCodePoint(utf8);
    char base = '.';
    if ((code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z')) return static_cast<char>(code);
    if (code >= 0xC0 && code < 0x100) base = latin1Bases[static_cast<std::size_t>(code - 0xC0)];
    if (code >= 0x100 && code < 0x180) base = extendedABases[static_cast<std::size_t>(code - 0x100)];
    if (base == '.') return std::nullopt;
    return lowerCase(code) ? static_cast<char>(base - 'A' + 'a') : base;
}

std::span<const HostKeyRow> hostKeyTable() { return rows; }

// The result points into the constant table and stays valid for the whole run; an unlisted name
// gives null.
const HostKeyRow* hostKeyByName(std::string_view name) {
    for (const HostKeyRow& row : rows)
        if (row.name == name) return &row;
    return nullptr;
}

const HostKeyRow* hostKeyByUsage(std::uint16_t usage) {
    for (const HostKeyRow& row : rows)
        if (row.usage == usage) return &row;
    return nullptr;
}

HostKeyboard::Outcome HostKeyboard::keyDown(const HostKey& key) {
    dropText_ = true;
    const bool shift = key.modifiers.shift;
    // The keypad by position: with the emulated NumLock off, keypad 6 is the
    // Right arrow whatever the host's own NumLock made of it.
    if (const HostKeyRow* row = hostKeyByName(key.code); row != nullptr && row->kind == Kind::keypad) {
        keyboard_.pressNamed(row->key, shift);
        return Outcome::taken;
    }
    if (const HostKeyRow* row = hostKeyByName(key.key)) {
        // Mended (behaviour 20): a lock key toggles only the emulated flags byte, once per press; the host's stays.
        if (row->kind == Kind::lock) {
            if (!key.repeat) keyboard_.pressNamed(row->key);
        } else {
            keyboard_.pressNamed(row->key, shift);
        }
        return Outcome::taken;
    }
    // Letters by the layout, their case from the emulated CapsLock and Shift;
    // with Ctrl, Alt or Meta a letter key gives no letter, as on the PC.
    // Added (behaviour 87): a letter with an accent types its base letter (é is E).
    if (const std::optional<char> letter = baseLetter(key.key)) {
        const Modifiers& m = key.modifiers;
        if (!m.ctrl && !m.alt && !m.meta) keyboard_.pressLetter(*letter, shift);
        return Outcome::taken;
    }
    dropText_ = false;
    return Outcome::wantsText;
}

bool HostKeyboard::text(std::string_view utf8) {
    if (dropText_) {
        dropText_ = false;
        return true;
    }
    return press(utf8, false);
}

bool HostKeyboard::typed(std::string_view utf8) { return press(utf8, true); }

bool HostKeyboard::press(std::string_view utf8, bool asciiLetters) {
    bool all = true;
    for (std::size_t at = 0; at < utf8.size();) {
        // One character of the text at a time, a letter with an accent as its base letter.
        std::size_t length = 1;
        while (at + length < utf8.size() && (static_cast<unsigned char>(utf8[at + length]) & 0xC0) == 0x80) ++length;
        const std::string_view character = utf8.substr(at, length);
        at += length;
        const auto code = static_cast<unsigned char>(character[0]);
        if (length == 1 && (asciiLetters ? code >= 0x20 && code < 0x7F : printableNonLetter(code))) {
            keyboard_.pressCharacter(character[0]);
        } else if (const std::optional<char> letter = baseLetter(character); letter && length > 1) {
            // Added (behaviour 87): the window's text of a key with an accent (é on a French keyboard) too.
            keyboard_.pressCharacter(*letter);
        } else {
            all = false;
        }
    }
    return all;
}

}  // namespace kwirl
