/*
 * Turns SDL's key events and lock state into the keyboard service's terms. Events enter through
 * giveKeyEvent, which lets the full-screen key through, so callers test isFullscreenToggle first.
 * Nothing is kept between calls.
 */
#include "window/key_mapping.hpp"

#include <string_view>

#include "platform/keyboard.hpp"

namespace kwirl {

std::uint8_t hostLockFlags() {
    // SDL answers from the events it has taken in, so runInWindow pumps them before calling this.
    const SDL_Keymod mod = SDL_GetModState();
    std::uint8_t flags = 0;
    if ((mod & KMOD_NUM) != 0) flags |= numLockBit;
    if ((mod & KMOD_CAPS) != 0) flags |= capsLockBit;
    return flags;
}

HostKey hostKey(const SDL_KeyboardEvent& event) {
    static constexpr std::string_view letters = "abcdefghijklmnopqrstuvwxyz";
    HostKey key;
    if (const HostKeyRow* row = hostKeyByUsage(static_cast<std::uint16_t>(event.keysym.scancode))) key.code = row->name;
    const SDL_Keycode sym = event.keysym.sym;
    if (sym >= SDLK_a && sym <= SDLK_z) {
        // On an AZERTY layout the key in the Q position has keycode SDLK_a: index 0, "a", while
        // key.code still names the physical key.
        key.key = letters.substr(static_cast<std::size_t>(sym - SDLK_a), 1);
    } else if (const HostKeyRow* row = hostKeyByUsage(static_cast<std::uint16_t>(SDL_GetScancodeFromKey(sym)))) {
        key.key = row->name;
    }
    const Uint16 mod = event.keysym.mod;
    key.modifiers.shift = (mod & KMOD_SHIFT) != 0;
    key.modifiers.ctrl = (mod & KMOD_CTRL) != 0;
    key.modifiers.alt = (mod & (KMOD_ALT | KMOD_MODE)) != 0;
    key.modifiers.meta = (mod & KMOD_GUI) != 0;
    key.repeat = event.repeat != 0;
    return key;
}

void giveKeyEvent(HostKeyboard& keys, const SDL_Event& event) {
    if (event.type == SDL_KEYDOWN) keys.keyDown(hostKey(event.key));  // a key that types comes next as text
    if (event.type == SDL_TEXTINPUT) keys.text(event.text.text);
}

bool isFullscreenToggle(const SDL_KeyboardEvent& key) {
    // Repeats match too, so callers check key.repeat, or a held key would keep switching.
    return key.keysym.sym == SDLK_F11 || (key.keysym.sym == SDLK_RETURN && (key.keysym.mod & KMOD_ALT) != 0);
}

bool isModifierOrLock(SDL_Keycode key) {
    // Left and right are listed apart because keycodes, unlike masks such as KMOD_ALT, tell them
    // apart.
    switch (key) {
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
    case SDLK_LCTRL:
    case SDLK_RCTRL:
    case SDLK_LALT:
    case SDLK_RALT:
    case SDLK_LGUI:
    case SDLK_RGUI:
    case SDLK_MODE:
    case SDLK_NUMLOCKCLEAR:
    case SDLK_CAPSLOCK:
    case SDLK_SCROLLLOCK: return true;
    default: return false;
    }
}

}  // namespace kwirl
