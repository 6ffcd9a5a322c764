#pragma once
// Key scripts: the keys a headless run types, one character per key
// ("a" the letter key, "A" the letter key with Shift), "{Name}" for a named
// key, "{shot:NAME}" for a screenshot (NAME relative to the shots' folder,
// without "..", at most maxShots of them) and "{idle}" for a poll that finds no
// key, "{click:X,Y}" for a click on the screen pixel (X, Y). Line ends in a
// script are ignored; "{Enter}" is the Enter key. "{Shift+Name}" is a named
// key with Shift held. For the solver's aids' clock, the run's time stands
// still but for "{wait:MS}", which lets MS milliseconds pass, and
// "{blur}"/"{focus}" take the focus from the game and give it back.
//
// A script is kept as its own text and read an item at a time while the
// game runs, so a long script costs about one byte a key.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/frontend.hpp"
#include "platform/keyboard.hpp"
#include "platform/platform.hpp"

namespace kwirl {

struct ScriptItem {
    enum class Kind { letter, character, named, shot, idle, click, wait, blur, focus };
    Kind kind = Kind::character;
    char character = 0;
    bool shift = false;
    NamedKey key = NamedKey::esc;
    std::string_view path;  // of a shot: a view into the script's text
    ScreenPoint point;
    long milliseconds = 0;  // of a wait
};

class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads the item at `position` of a script (line ends before it skipped)
// and moves `position` past it; nothing at the end of the script. Throws
// ScriptError for an unknown or unclosed "{...}".
std::optional<ScriptItem> readScriptItem(std::string_view script, std::size_t& position);

// Whether a shot's name stays in the shots' folder: not empty, relative
// (no leading "/") and without a ".." part.
bool isShotName(std::string_view name);

// The most shots one script may take.
inline constexpr std::size_t maxShots = 1000;

// Every item of a script, in order. Throws ScriptError as above.
std::vector<ScriptItem> parseKeyScript(std::string_view script);

// Checks a whole script without keeping anything of it: throws ScriptError
// for a bad item, a bad shot name or more than maxShots shots.
void checkKeyScript(std::string_view script);

// Thrown when the program asks for a key and the script has none left.
struct ScriptExhausted {};

// The headless runner's frontend: keys from the script, a frame presented
// (as a screenshot) only where the script asks for one, and the end of the
// run kept for the report.
class ScriptKeySource : public Frontend {
public:
    using ShotWriter = std::function<void(const std::string& path)>;
    // Checks the whole script first: throws ScriptError for a bad one.
    ScriptKeySource(std::string script, ShotWriter writeShot);
    void pump(Keyboard& keyboard, bool wait) override;
    // The program ended by itself, with this status.
    void endRun(Game& game, int status) override {
        (void)game;
        exitStatus_ = status;
    }
    const std::optional<int>& exitStatus() const { return exitStatus_; }
    // The run's time, and the focus, that the script's waits and blurs set.
    std::int64_t milliseconds() const { return now_; }
    void attach(Platform& platform) { platform_ = &platform; }
    // Who hears the game's events during the run (nobody unless given).
    void reportTo(GameEvents* events) { events_ = events; }
    GameEvents* gameEvents() override { return events_; }

private:
    std::int64_t now_ = 0;
    Platform* platform_ = nullptr;
    std::optional<int> exitStatus_;
    GameEvents* events_ = nullptr;
    std::string script_;
    std::size_t next_ = 0;
    ShotWriter writeShot_;
};

}  // namespace kwirl
