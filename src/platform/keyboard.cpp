/*
 * Turns host key presses and clicks into one queue of inputs, which the program reads from the
 * front. The press methods append to it, using the flags byte to choose between capitals and small
 * letters and between keypad digits and cursor keys. The read methods ask the source for more
 * input through pump when they find nothing to take. Keys and clicks share the queue, so their
 * order is kept, and each read has its own rule for a click that comes first.
 */
#include "platform/keyboard.hpp"

namespace kwirl {

void Keyboard::pump(bool wait) {
    if (source_ != nullptr) source_->pump(*this, wait);
}

bool Keyboard::hasPending() const {
    for (const Input& input : pending_)
        if (!input.click) return true;
    return false;
}

void Keyboard::pressPointer(ScreenPoint point) { pending_.push_back(Input{{}, point}); }

// A key in front gives none and stays queued, so a click never overtakes an earlier key.
std::optional<ScreenPoint> Keyboard::takeClick() {
    if (pending_.empty() || !pending_.front().click) return std::nullopt;
    const ScreenPoint point = *pending_.front().click;
    pending_.pop_front();
    return point;
}

// Pumps only when the queue is empty. A click left in front makes each call return "" without
// pumping, until takeClick, waitForKey or clearPending removes it.
std::string Keyboard::readKeyNoWait() {
    if (pending_.empty()) pump(false);
    // A click in front of the keys reads as no key; the key loop takes it.
    if (pending_.empty() || pending_.front().click) return {};
    std::string key = std::move(pending_.front().key);
    pending_.pop_front();
    return key;
}

std::string Keyboard::waitForKey() {
    // The loop ends only with a key in the queue, so dropping the clicks before it can't empty the
    // queue. Without a source no key could arrive, hence the empty result.
    while (!hasPending()) {
        if (source_ == nullptr) return {};
        pump(true);
    }
    // Added (behaviour 21): clicks are no key to a read that waits (title, questions, solution): they go.
    while (pending_.front().click) pending_.pop_front();
    std::string key = std::move(pending_.front().key);
    pending_.pop_front();
    // A key without a character gives code 0 alone; its scan code is dropped.
    if (key.size() > 1) key.resize(1);
    return key;
}

void Keyboard::pressLetter(char letter, bool shift) {
    // Shift reverses CapsLock: either one alone gives a capital, both together a small letter.
    const bool capital = ((flags_ & capsLockBit) != 0) != shift;
    char lower = letter;
    // The case passed in is dropped first; the arithmetic below holds only for letters.
    if (lower >= 'A' && lower <= 'Z') lower = static_cast<char>(lower - 'A' + 'a');
    push(std::string(1, capital ? static_cast<char>(lower - 'a' + 'A') : lower));
}

void Keyboard::pressCharacter(char character) { push(std::string(1, character)); }

void Keyboard::pressNamed(NamedKey key, bool shift) {
    using K = NamedKey;
    // Shift reverses NumLock in the same way, for the keypad digits and dot only.
    const bool keypadDigits = ((flags_ & numLockBit) != 0) != shift;
    auto keypad = [&](char digit, std::uint8_t scan) {
        push(keypadDigits ? std::string(1, digit) : extendedKey(scan));
    };
    switch (key) {
    case K::up: push(extendedKey(scanCode::up)); break;
    case K::down: push(extendedKey(scanCode::down)); break;
    case K::left: push(extendedKey(scanCode::left)); break;
    case K::right: push(extendedKey(scanCode::right)); break;
    case K::home: push(extendedKey(scanCode::home)); break;
    case K::end: push(extendedKey(scanCode::end)); break;
    case K::pageUp: push(extendedKey(scanCode::pageUp)); break;
    case K::pageDown: push(extendedKey(scanCode::pageDown)); break;
    case K::insert: push(extendedKey(scanCode::insert)); break;
    case K::del: push(extendedKey(scanCode::del)); break;
    case K::esc: push(std::string(1, '\x1b')); break;
    case K::enter:
    case K::kpEnter: push(std::string(1, '\r')); break;
    // Shift+Tab and the shifted function keys give the PC's own scan codes (the solver's aids take some).
    case K::tab: push(shift ? extendedKey(scanCode::shiftTab) : std::string(1, '\t')); break;
    case K::backspace: push(std::string(1, '\b')); break;
    case K::f1:
    case K::f2:
    case K::f3:
    case K::f4:
    case K::f5:
    case K::f6:
    case K::f7:
    case K::f8:
    case K::f9:
    case K::f10:
        // Counts on f1 to f10 standing in sequence in NamedKey: f3 gives 59 + 2 = 61, or 84 + 2 =
        // 86 with Shift.
        push(extendedKey(static_cast<std::uint8_t>((shift ? scanCode::shiftF1 : scanCode::f1) +
                                                   (static_cast<int>(key) - static_cast<int>(K::f1)))));
        break;
    // F11 and F12 have codes outside the run from f1 to f10, and Shift makes no difference to
    // them.
    case K::f11: push(extendedKey(scanCode::f11)); break;
    case K::f12: push(extendedKey(scanCode::f12)); break;
    case K::kp0: keypad('0', scanCode::insert); break;
    case K::kp1: keypad('1', scanCode::end); break;
    case K::kp2: keypad('2', scanCode::down); break;
    case K::kp3: keypad('3', scanCode::pageDown); break;
    case K::kp4: keypad('4', scanCode::left); break;
    case K::kp5:
        if (keypadDigits) push(std::string(1, '5'));  // without NumLock the centre key gives nothing
        break;
    case K::kp6: keypad('6', scanCode::right); break;
    case K::kp7: keypad('7', scanCode::home); break;
    case K::kp8: keypad('8', scanCode::up); break;
    case K::kp9: keypad('9', scanCode::pageUp); break;
    case K::kpDot: keypad('.', scanCode::del); break;
    case K::kpPlus: push(std::string(1, '+')); break;
    case K::kpMinus: push(std::string(1, '-')); break;
    case K::kpStar: push(std::string(1, '*')); break;
    case K::kpSlash: push(std::string(1, '/')); break;
    // The lock keys change the flags byte and are no key to the program.
    case K::numLock: flags_ ^= numLockBit; break;
    case K::capsLock: flags_ ^= capsLockBit; break;
    }
}

// Changes only a to z; all other bytes, including those from 0x80 up, stay as they are.
std::string upperCase(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

int positionInString(std::string_view text, std::string_view key) {
    // An empty key, as read when nothing is pending, is found at position 1 of any text that isn't
    // empty, so callers must rule it out before taking a result above 0 as a match.
    if (key.empty()) return text.empty() ? 0 : 1;
    const auto pos = text.find(key);
    // The key is sought as a whole byte string: "c" in "abc" gives 3, and an extended key matches
    // only where code 0 and its scan code stand side by side.
    return pos == std::string_view::npos ? 0 : static_cast<int>(pos) + 1;
}

}  // namespace kwirl
