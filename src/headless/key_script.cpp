/*
 * Turns the text of a key script into items, one at a time, and plays them into a Keyboard while
 * the game runs. readScriptItem is the one parser: the checks, the whole-script list and the
 * running source all step through a script with it, each keeping its own position. ScriptKeySource
 * checks its script on construction, so a bad item is refused before the first key is played.
 * After that, each pump call goes on where the last one stopped, until the script runs out and
 * ScriptExhausted ends the run.
 */
#include "headless/key_script.hpp"

#include "frontend/messages.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace kwirl {

namespace {

// Changes ASCII letters only, so the result does not depend on the locale and other bytes stay as
// they are.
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

// The size must match the number of entries: a larger one would leave entries with an empty name
// at the end, and "{}" would match them.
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
    // Both numbers must parse before `point` is written, so a refused text leaves it as it was.
    const auto comma = text.find(',');
    if (comma == std::string_view::npos) return false;
    const auto x = decimalNumber(text.substr(0, comma), 0, screenWidth - 1);
    const auto y = decimalNumber(text.substr(comma + 1), 0, screenHeight - 1);
    if (!x || !y) return false;
    point = {static_cast<int>(*x), static_cast<int>(*y)};
    return true;
}

}  // namespace

// Goes through the parts between slashes and refuses a part that is exactly "..": "a/../b" is
// refused, "a..b" is accepted. For the last part `slash` is name.size(), so `start` becomes one
// more than the size and the loop ends.
bool isShotName(std::string_view name) {
    if (name.empty() || name.front() == '/') return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t slash = std::min(name.find('/', start), name.size());
        if (name.substr(start, slash - start) == "..") return false;
        start = slash + 1;
    }
    return true;
}

// A shot's path is a view into `script`, so that text must outlive the item. Line ends are skipped
// only between items; one inside braces is part of the body, and "{En", a line end and "ter}" is
// an unknown key.
std::optional<ScriptItem> readScriptItem(std::string_view script, std::size_t& position) {
    while (position < script.size() && (script[position] == '\n' || script[position] == '\r')) ++position;
    if (position >= script.size()) return std::nullopt;
    // Counted from 0; the error messages add 1, so the first character is position 1.
    const std::size_t start = position;
    const char c = script[position++];
    ScriptItem item;
    if (c != '{') {
        if (c >= 'a' && c <= 'z') {
            item.kind = ScriptItem::Kind::letter;
            item.character = c;
        } else if (c >= 'A' && c <= 'Z') {
            item.kind = ScriptItem::Kind::letter;
            item.character = static_cast<char>(c - 'A' + 'a');
            item.shift = true;
        } else {
            // The kind stays at its default, character. A "}" outside an item comes here too and
            // is typed as itself.
            item.character = c;
        }
        return item;
    }
    const std::size_t close = script.find('}', position);
    if (close == std::string_view::npos)
        throw ScriptError("unclosed '{' in key script at position " + std::to_string(start + 1));
    const std::string_view body = script.substr(position, close - position);
    position = close + 1;
    // Only short names can be keys: a long body is never lower-cased whole.
    const std::string name = lower(body.substr(0, 16));
    // The prefix is tested on the lower-cased copy but the path is cut from `body`, so
    // "{SHOT:Dir/A.png}" keeps the name "Dir/A.png" with its capitals.
    if (name.rfind("shot:", 0) == 0) {
        item.kind = ScriptItem::Kind::shot;
        item.path = body.substr(5);
        if (item.path.empty()) throw ScriptError("{shot:} needs a file name");
        // Added (behaviour 38): a shot's name stays inside the shots' folder: relative, without "..".
        if (!isShotName(item.path))
            throw ScriptError(quotedForMessage("{" + std::string(body) + "}") + " at position " +
                              std::to_string(start + 1) +
                              " needs a name inside the shots' folder: no leading \"/\", no \"..\"");
        return item;
    }
    if (name.rfind("click:", 0) == 0) {
        item.kind = ScriptItem::Kind::click;
        if (!parsePoint(body.substr(6), item.point))
            throw ScriptError(quotedForMessage("{" + std::string(body) + "}") +
                              " needs a screen pixel, {click:X,Y} with X 0-639 and Y 0-479");
        return item;
    }
    if (name.rfind("wait:", 0) == 0) {
        item.kind = ScriptItem::Kind::wait;
        const auto ms = decimalNumber(body.substr(5), 0, 86'400'000);
        if (!ms)
            throw ScriptError(quotedForMessage("{" + std::string(body) + "}") +
                              " needs milliseconds, {wait:MS} with MS 0-86400000");
        item.milliseconds = static_cast<long>(*ms);
        return item;
    }
    // From here `name` holds the item with any "shift+" and `key` holds it without. The words
    // blur, focus, idle, lbrace and rbrace are compared with `name`, so "{Shift+idle}" matches
    // none of them and ends as an unknown key.
    std::string_view keyName = body;
    if (name.rfind("shift+", 0) == 0) {
        item.shift = true;
        keyName = body.substr(6);
    }
    const std::string key = lower(keyName.substr(0, 16));
    if (body.size() < 16 && !item.shift) {
        if (name == "blur" || name == "focus") {
            item.kind = name == "blur" ? ScriptItem::Kind::blur : ScriptItem::Kind::focus;
            return item;
        }
    }
    // The limit counts the "shift+" too: the longest key name, backspace, gives 6 + 9 = 15
    // characters and still passes.
    if (body.size() < 16) {
        if (name == "idle") {
            item.kind = ScriptItem::Kind::idle;
            return item;
        }
        // A "{" in the script always opens an item, so this name is how a script types one.
        if (name == "lbrace" || name == "rbrace") {
            item.character = name == "lbrace" ? '{' : '}';
            return item;
        }
        for (const NamedEntry& entry : namedKeys)
            if (entry.name == key && keyName.size() < 16) {
                item.kind = ScriptItem::Kind::named;
                item.key = entry.key;
                return item;
            }
    }
    // The name is the script's own text: quoted, so that no byte of it acts on the terminal.
    throw ScriptError("unknown key " + quotedForMessage(body) + " in key script at position " +
                      std::to_string(start + 1));
}

// The items' paths point into `script`, which must outlive the returned list.
std::vector<ScriptItem> parseKeyScript(std::string_view script) {
    std::vector<ScriptItem> items;
    std::size_t position = 0;
    while (const auto item = readScriptItem(script, position)) items.push_back(*item);
    return items;
}

void checkKeyScript(std::string_view script) {
    std::size_t position = 0;
    std::size_t shots = 0;
    // `position` is already past the "}" here. A shot item is its path plus 7 characters ("{shot:"
    // and "}"), so taking off the path and 6 gives its start counted from 1: "{shot:a.png}" at the
    // front ends at 12, and 12 - 5 - 6 = 1.
    while (const auto item = readScriptItem(script, position)) {
        // Added (behaviour 38): a script takes so many shots and no more.
        if (item->kind == ScriptItem::Kind::shot && ++shots > maxShots)
            throw ScriptError("the key script asks for more than " + std::to_string(maxShots) +
                              " shots (the most a script may take), the next at position " +
                              std::to_string(position - item->path.size() - 6));
    }
}

ScriptKeySource::ScriptKeySource(std::string script, ShotWriter writeShot)
    : script_(std::move(script)), writeShot_(std::move(writeShot)) {
    // Checks the member, since the parameter has been moved from.
    checkKeyScript(script_);
}

// `next_` moves past an item before the item acts, so no item is played twice, even when the shot
// writer throws.
void ScriptKeySource::pump(Keyboard& keyboard, bool wait) {
    for (;;) {
        const auto item = readScriptItem(script_, next_);
        // Thrown for a poll as well as for a wait. ScriptExhausted is not a std::exception, so
        // handlers for run-time errors let it through to HeadlessRun::run, which takes it as a
        // normal end.
        if (!item) throw ScriptExhausted{};
        // `continue` takes the next item at once, while `break` goes to the test below the switch
        // that decides whether the call is done.
        switch (item->kind) {
        case ScriptItem::Kind::shot:
            if (writeShot_) writeShot_(std::string(item->path));
            continue;
        case ScriptItem::Kind::idle:
            if (!wait) return;  // this poll finds no key
            continue;
        case ScriptItem::Kind::letter: keyboard.pressLetter(item->character, item->shift); break;
        case ScriptItem::Kind::character: keyboard.pressCharacter(item->character); break;
        case ScriptItem::Kind::named: keyboard.pressNamed(item->key, item->shift); break;
        // Time moves only here, and the wait does not end a poll: the same call goes on to the
        // next item.
        case ScriptItem::Kind::wait: now_ += item->milliseconds; continue;
        case ScriptItem::Kind::blur:
        case ScriptItem::Kind::focus:
            // Until attach has been called there is no platform, and the focus items do nothing.
            if (platform_ != nullptr) platform_->focused = item->kind == ScriptItem::Kind::focus;
            continue;
        case ScriptItem::Kind::click: keyboard.pressPointer(item->point); break;
        }
        // The lock keys, and a keypad key that gives nothing, are no key: go
        // on; a click ends a poll but not a wait for a key.
        if (keyboard.hasPending() || (!wait && keyboard.hasInput())) return;
    }
}

}  // namespace kwirl
