// The play screen's state to write, for tests and benchmarks that set up a
// position at once rather than by playing to it: a target nearly reached,
// the offer already used, a gem falling from far above. The game and the
// desktop never include this header (the layering test holds them to it):
// they read the state through NewPlay::state() and change it only through
// the screen's methods.
//
//   PlayStateAccess::of(*play).plusPlayUsed = true;
#pragma once

#include "Play/NewPlay.h"

struct PlayStateAccess {
    static PlayState& of(NewPlay& play) { return play; }
};
