// NumLock off and CapsLock on while the game runs; what was changed is
// switched back at quit. Every change reads the whole flags byte and writes
// it back with one bit changed.
#include "flow/game.hpp"

namespace kwirl {

void Game::setLockStateAtStart() {
    Keyboard& keyboard = platform().keyboard;
    if (keyboard.readFlags() & numLockBit) {
        numLockWasOn = 1;
        keyboard.writeFlags(keyboard.readFlags() ^ numLockBit);
    }
    const std::uint8_t flags = keyboard.readFlags();
    if (!(flags & capsLockBit)) {
        capsLockFlag = 1;
        keyboard.writeFlags(flags | capsLockBit);
    }
}

void Game::restoreLockState() {
    Keyboard& keyboard = platform().keyboard;
    // Kept (behaviour 8): the bits are inverted, not set back; a lock the player toggled is inverted as found.
    if (numLockWasOn == 1) keyboard.writeFlags(keyboard.readFlags() ^ numLockBit);
    if (capsLockFlag == 1) keyboard.writeFlags(keyboard.readFlags() ^ capsLockBit);
}

}  // namespace kwirl
