/*
 * Parses a key script into a list of items and then plays that list as the keyboard's source.
 * Parsing runs to the end before anything is played, so a malformed script yields an exception and
 * no items. During play, pump consumes items from next_ onwards until the keyboard has something
 * for the caller, taking screenshots on the way. The position is kept between calls and moves only
 * forward, so an item is played at most once.
 */
#include "frontend/key_script.hpp"

#include <array>
#include <utility>

namespace kwirl {

namespace {

// Folds ASCII letters only and does not depend on the locale; other bytes pass through unchanged.
std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

struct NamedEntry {
    std::string_view name;  // lower case
    NamedKey key;
};

// Entries must be in lower case, because parseKeyScript compares them with the lowered name:
// "{PgUp}" is looked up as "pgup". The size must match the list, or "{}" would match a blank
// entry.
constexpr std::array<NamedEntry, 44> namedKeys = {{
    {"up", NamedKey::up},           {"down", NamedKey::down},
    {"left", NamedKey::left},       {"right", NamedKey::right},
    {"esc", NamedKey::esc},         {"enter", NamedKey::enter},
    {"tab", NamedKey::tab},         {"backspace", NamedKey::backspace},
    {"home", NamedKey::home},       {"end", NamedKey::end},
    {"pgup", NamedKey::pageUp},     {"pgdn", NamedKey::pageDown},
    {"ins", NamedKey::insert},      {"del", NamedKey::del},
    {"f1", NamedKey::f1},           {"f2", NamedKey::f2},
    {"f3", NamedKey::f3},           {"f4", NamedKey::f4},
    {"f5", NamedKey::f5},           {"f6", NamedKey::f6},
    {"f7", NamedKey::f7},           {"f8", NamedKey::f8},
    {"f9", NamedKey::f9},           {"f10", NamedKey::f10},
    {"f11", NamedKey::f11},         {"f12", NamedKey::f12},
    {"kp0", NamedKey::kp0},         {"kp1", NamedKey::kp1},
    {"kp2", NamedKey::kp2},         {"kp3", NamedKey::kp3},
    {"kp4", NamedKey::kp4},         {"kp5", NamedKey::kp5},
    {"kp6", NamedKey::kp6},         {"kp7", NamedKey::kp7},
    {"kp8", NamedKey::kp8},         {"kp9", NamedKey::kp9},
    {"kpplus", NamedKey::kpPlus},   {"kpminus", NamedKey::kpMinus},
    {"kpstar", NamedKey::kpStar},   {"kpslash", NamedKey::kpSlash},
    {"kpenter", NamedKey::kpEnter}, {"kpdot", NamedKey::kpDot},
    {"numlock", NamedKey::numLock}, {"capslock", NamedKey::capsLock},
}};

// "X,Y" in decimal, inside the 640x480 screen.
bool parsePoint(std::string_view text, ScreenPoint& point) {
    // Splits at the first comma; a second one lands in the Y part and fails its digit test, so
    // "1,2,3" is refused. The point may already hold a new X when the result is false, so use it
    // only on true.
    const auto comma = text.find(',');
    if (comma == std::string_view::npos) return false;
    auto number = [](std::string_view digits, int limit, int& out) {
        // At most three digits keeps the sum below 1000, so it cannot overflow however long the
        // input is.
        if (digits.empty() || digits.size() > 3) return false;
        out = 0;
        for (const char d : digits) {
            if (d < '0' || d > '9') return false;
            out = out * 10 + (d - '0');
        }
        // The limit itself is outside: 639 passes for X and 640 does not.
        return out < limit;
    };
    return number(text.substr(0, comma), 640, point.x) && number(text.substr(comma + 1), 480, point.y);
}

}  // namespace

// Works through the script byte by byte; a brace group is consumed whole and gives one item. A '}'
// outside a group is an ordinary character.
std::vector<ScriptItem> parseKeyScript(std::string_view script) {
    std::vector<ScriptItem> items;
    for (std::size_t i = 0; i < script.size(); ++i) {
        const char c = script[i];
        if (c == '\n' || c == '\r') continue;
        ScriptItem item;
        if (c != '{') {
            if (c >= 'a' && c <= 'z') {
                item.kind = ScriptItem::Kind::letter;
                item.character = c;
            } else if (c >= 'A' && c <= 'Z') {
                item.kind = ScriptItem::Kind::letter;
                // Letters are stored in lower case with Shift kept apart, so "A" becomes 'a' with
                // shift set.
                item.character = static_cast<char>(c - 'A' + 'a');
                item.shift = true;
            } else {
                // The kind stays at its default, character.
                item.character = c;
            }
            items.push_back(item);
            continue;
        }
        const std::size_t close = script.find('}', i + 1);
        if (close == std::string_view::npos)
            throw ScriptError("unclosed '{' in key script at position " + std::to_string(i + 1));
        const std::string_view body = script.substr(i + 1, close - i - 1);
        // Leaves i on the closing brace; the loop's own step then moves past it. For "{up}x" at 0,
        // i becomes 3 and the next turn reads 'x'.
        i = close;
        const std::string name = lower(body);
        // rfind with position 0 can match only at the start, so this is a prefix test.
        if (name.rfind("shot:", 0) == 0) {
            item.kind = ScriptItem::Kind::shot;
            // Cut from body and not from the lowered name, since file names may depend on case; 5
            // is the length of "shot:".
            item.path = std::string(body.substr(5));
            if (item.path.empty()) throw ScriptError("{shot:} needs a file name");
        } else if (name.rfind("click:", 0) == 0) {
            item.kind = ScriptItem::Kind::click;
            if (!parsePoint(name.substr(6), item.point))
                throw ScriptError("{" + std::string(body) +
                                  "} needs a screen pixel, {click:X,Y} with X 0-639 and Y 0-479");
        } else if (name == "idle") {
            item.kind = ScriptItem::Kind::idle;
        } else if (name == "lbrace" || name == "rbrace") {
            // The only way to type an opening brace, which otherwise starts a group.
            item.character = name == "lbrace" ? '{' : '}';
        } else {
            bool found = false;
            for (const NamedEntry& entry : namedKeys)
                if (entry.name == name) {
                    item.kind = ScriptItem::Kind::named;
                    item.key = entry.key;
                    found = true;
                }
            if (!found) throw ScriptError("unknown key {" + std::string(body) + "} in key script");
        }
        items.push_back(item);
    }
    return items;
}

ScriptKeySource::ScriptKeySource(std::vector<ScriptItem> items, ShotWriter writeShot)
    : items_(std::move(items)), writeShot_(std::move(writeShot)) {}

// Serves both a blocking read (wait true) and a poll. Items that give the caller nothing are
// passed over within the same call, so one call may play several.
void ScriptKeySource::pump(Keyboard& keyboard, bool wait) {
    for (;;) {
        // Running out ends a poll as well as a wait, after any trailing screenshots have been
        // written.
        if (next_ >= items_.size()) throw ScriptExhausted{};
        // The position advances before the item is played, so an exception from writeShot_ does
        // not leave the same item to be played again.
        const ScriptItem& item = items_[next_++];
        switch (item.kind) {
        case ScriptItem::Kind::shot:
            if (writeShot_) writeShot_(item.path);
            continue;
        case ScriptItem::Kind::idle:
            // A blocking read cannot come back without a key, so there the item is skipped.
            if (!wait) return;  // this poll finds no key
            continue;
        case ScriptItem::Kind::letter: keyboard.pressLetter(item.character, item.shift); break;
        case ScriptItem::Kind::character: keyboard.pressCharacter(item.character); break;
        case ScriptItem::Kind::named: keyboard.pressNamed(item.key); break;
        case ScriptItem::Kind::click: keyboard.pressPointer(item.point); break;
        }
        // The lock keys, and a keypad key that gives nothing, are no key: go
        // on; a click ends a poll but not a wait for a key.
        if (keyboard.hasPending() || (!wait && keyboard.hasInput())) return;
    }
}

}  // namespace kwirl
