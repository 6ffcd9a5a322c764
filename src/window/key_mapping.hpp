#pragma once
// The host's keys as SDL gives them, in the program's terms.
#include <SDL.h>

#include <cstdint>

#include "frontend/host_keys.hpp"

namespace kwirl {

// The emulated keyboard flags byte as the host's lock keys stand.
std::uint8_t hostLockFlags();

// The browser's names of an SDL key event: its physical key by scancode (SDL's
// scancodes are USB HID usages), and what the layout makes of it by keycode.
HostKey hostKey(const SDL_KeyboardEvent& event);

// Gives the host keyboard a key down (by its browser names) or the text SDL
// made of one; other events are no keys.
void giveKeyEvent(HostKeyboard& keys, const SDL_Event& event);

// F11 or Alt+Return: the window's own key between full screen and not.
bool isFullscreenToggle(const SDL_KeyboardEvent& key);

// A modifier or a lock key, which alone is no key for the exit screen.
bool isModifierOrLock(SDL_Keycode key);

}  // namespace kwirl
