// Additions beyond the phone game that the desktop build shows on the
// game's own screens: the mode panel says what "Resume" resumes (mode,
// level, score), and the game-over dialog says when the score is a new
// best. The phone game shows neither, so they are off until the desktop
// turns them on (its main does, always; there is no option).
#pragma once

namespace extras {

void setShown(bool on);
bool shown();

}  // namespace extras
