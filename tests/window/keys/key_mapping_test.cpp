// The window's keys as SDL gives them: a key down, then the text SDL made of
// it, through the one host keyboard that the page uses too. SDL's events are
// built as SDL fills them; no display is needed.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/keyboard.hpp"
#include "window/key_mapping.hpp"

namespace kwirl {
namespace {

SDL_Event keyDown(SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = sym;
    event.key.keysym.mod = mod;
    return event;
}

SDL_Event textInput(const char* utf8) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    event.text.type = SDL_TEXTINPUT;
    std::strncpy(event.text.text, utf8, sizeof event.text.text - 1);
    return event;
}

// Every key the keyboard holds, in order.
std::vector<std::string> keysOf(Keyboard& keyboard) {
    std::vector<std::string> keys;
    while (keyboard.hasPending()) keys.push_back(keyboard.readKeyNoWait());
    return keys;
}

// A key that types a letter with an accent has no letter of its own in SDL
// (its keycode is the character, é is U+00E9): the text SDL sends after it
// types the base letter, as the page does.
TEST(WindowKeys, ALetterWithAnAccentTypesItsBaseLetter) {
    struct Case {
        const char* what;
        SDL_Scancode scancode;
        SDL_Keycode sym;
        Uint16 mod;
        const char* text;
        std::vector<std::string> keys;
    };
    const std::vector<Case> cases = {
        {"é, the 2 key of a French keyboard", SDL_SCANCODE_2, 0xE9, KMOD_NONE, "\u00e9", {"e"}},
        {"É with CapsLock", SDL_SCANCODE_2, 0xE9, KMOD_CAPS, "\u00c9", {"E"}},
        {"the same key with Shift types its digit", SDL_SCANCODE_2, 0xE9, KMOD_SHIFT, "2", {"2"}},
        {"ñ of a Spanish keyboard", SDL_SCANCODE_SEMICOLON, 0xF1, KMOD_NONE, "\u00f1", {"n"}},
        {"ß of a German keyboard is no letter of the game", SDL_SCANCODE_MINUS, 0xDF, KMOD_NONE, "\u00df", {}},
        {"a plain letter comes once, with its key", SDL_SCANCODE_Q, SDLK_q, KMOD_NONE, "q", {"q"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Keyboard keyboard;
        HostKeyboard keys(keyboard);
        giveKeyEvent(keys, keyDown(c.scancode, c.sym, c.mod));
        giveKeyEvent(keys, textInput(c.text));
        EXPECT_EQ(keysOf(keyboard), c.keys);
    }
}

// Text that an input method sends with no key down of its own (a word
// composed) types its letters with accents as base letters too; a plain
// letter comes with its own key, never as such text.
TEST(WindowKeys, ComposedTextTypesBaseLetters) {
    Keyboard keyboard;
    HostKeyboard keys(keyboard);
    giveKeyEvent(keys, textInput("a\u00e0zZ\u00e7A\u00fc+"));
    EXPECT_EQ(keysOf(keyboard), (std::vector<std::string>{"a", "c", "u", "+"}));
}

}  // namespace
}  // namespace kwirl
