// What SDL does not tell about the X11 desktop a window is on: whether a
// window manager runs there. It is the window manager that makes a window
// fullscreen, frames it and keeps it clear of the panels; on a bare X
// server (a kiosk, a virtual display) a window has to do that itself.
#pragma once

struct SDL_Window;

namespace eng::x11desktop {

// True when the window is on an X server where no window manager that
// follows the desktop conventions runs (none names itself on the root
// window, or the one named is gone). False off X11, and when it cannot be
// told: the platform's window system is trusted then.
bool lacksWindowManager(SDL_Window* window);

}  // namespace eng::x11desktop
