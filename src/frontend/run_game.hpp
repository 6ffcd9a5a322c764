#pragma once
// The run of one game on a frontend, the same for every frontend.
#include <ostream>

#include "flow/game.hpp"
#include "frontend/frontend.hpp"

namespace kwirl {

// Makes the frontend the keyboard's source, runs the game from the title to
// the exit screen, lets the frontend end the run with the exit status and
// returns that status. The source is unset on every way out, also when the
// frontend ends the run early by throwing from pump (the exception goes on).
int runGame(Game& game, Frontend& frontend);

// Tells on `out` what ended the program by error, and a save that failed.
void reportRunEnd(const Game& game, std::ostream& out);

}  // namespace kwirl
