// The two ways to play: classic has no clock and ends when no move is left;
// timing drains the level's bar, and the game ends when it runs out.
#pragma once

enum GameMode : int {
    MODE_CLASSIC = 0,
    MODE_TIMING = 1,
};
