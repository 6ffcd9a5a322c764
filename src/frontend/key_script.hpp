#pragma once
// Key scripts: the keys a headless run types, one character per key
// ("a" the letter key, "A" the letter key with Shift), "{Name}" for a named
// key, "{shot:PATH}" for a screenshot and "{idle}" for a poll that finds no
// key, "{click:X,Y}" for a click on the screen pixel (X, Y). Line ends in a
// script are ignored; "{Enter}" is the Enter key.
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard.hpp"

namespace kwirl {

struct ScriptItem {
    enum class Kind { letter, character, named, shot, idle, click };
    Kind kind = Kind::character;
    char character = 0;
    bool shift = false;
    NamedKey key = NamedKey::esc;
    std::string path;
    ScreenPoint point;
};

class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws ScriptError for an unknown or unclosed "{...}".
std::vector<ScriptItem> parseKeyScript(std::string_view script);

// Thrown when the program asks for a key and the script has none left.
struct ScriptExhausted {};

class ScriptKeySource : public KeySource {
public:
    using ShotWriter = std::function<void(const std::string& path)>;
    ScriptKeySource(std::vector<ScriptItem> items, ShotWriter writeShot);
    void pump(Keyboard& keyboard, bool wait) override;

private:
    std::vector<ScriptItem> items_;
    std::size_t next_ = 0;
    ShotWriter writeShot_;
};

}  // namespace kwirl
