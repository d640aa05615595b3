// A desktop player closes the window (or the session sends SIGTERM) in the
// middle of a game: the game is kept as the settings panel's "Menu" keeps it,
// the result recorded (a better score stored and sent) and the board saved
// for the menu's "Resume". A game whose game-over show has begun is only
// recorded: a lost game cannot be resumed. A level won but not yet followed
// by the next one is saved at the next level, fresh, since the window cannot
// wait for the show to end.
#pragma once

namespace closesave {

enum class Outcome {
    NoGame,    // no play screen is current
    Recorded,  // the game was over: its result recorded, nothing saved
    Saved,     // recorded and saved for resuming: the board and the settings are on the disk
    NotSaved,  // recorded, but the board or the settings could not be written
};

// Acts on the running app's current play screen, if there is one, and writes
// the settings at once: a game is reported saved only once it is.
Outcome keepGame();

}  // namespace closesave
