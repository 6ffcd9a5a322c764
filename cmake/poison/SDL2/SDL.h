// The game's core draws, reads keys and keeps files through its own
// platform layer; SDL belongs to the window alone.
#error "kwirl_core must not use SDL: the window (src/frontend) is the only place for it"
