// The loop's link to the display and to the signals that end a run: which
// video driver may open the window, what happens when the display goes away
// under it, and the hang-up of the terminal the game was started from.
#pragma once

#include <functional>
#include <string>

namespace eng {
namespace display {

// Starts SDL's video on a display the player can see. Unless SDL_VIDEODRIVER
// names one, SDL's drivers that show nothing (offscreen, dummy) are never
// taken, so that without a display the game says so instead of running
// invisibly. False, with `why` in a few words, when none could be opened.
bool open(uint32_t sdlSystems, std::string& why);

// Once the window is made on X11: when the X server goes away (killed, the
// session ended), `lost` runs on the thread that found out, and the process
// ends with `status`, instead of Xlib's exit(1) that keeps nothing.
void whenLost(std::function<void()> lost, int status);

// SIGHUP (the terminal closed) asks the run to end like SIGTERM does; the
// loop looks at hangUp() once a frame.
void watchHangUp();
bool hangUp();

}  // namespace display
}  // namespace eng
