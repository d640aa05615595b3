// What differs between the platforms the engine runs on, the desktop and the
// browser: a narrow seam with one implementation per platform, each in a file
// of its own (Platform.cpp for the desktop, PlatformWeb.cpp for the browser),
// the build choosing one. The frame loop, the texture loader and the picture
// downloads ask it; nothing else needs to know which platform it is on. The
// desktop's display pieces (DisplayConnection, X11Desktop, Xlib) are reached
// only through it, so that the browser's build has none of them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct SDL_Window;

namespace eng::platform {

struct Traits {
    // Worker threads can be started. Without them (a browser page that is not
    // cross-origin isolated) every worker's job runs on the frame thread, as
    // a main-thread task of a later frame.
    bool workerThreads = true;
    // The game may end its own process (the menu's "Exit game"). A page
    // cannot close itself: there the menu has no "Exit game", and a request
    // to end is logged and the game stays.
    bool canQuit = true;
    // The view's size is the page's, set by its layout: the loop never sizes
    // or snaps it back to the design's proportions itself.
    bool viewSizedByHost = false;
    // A hidden view (a page in a tab not shown) is the background, as a
    // minimised window is on the desktop.
    bool hiddenIsBackground = false;
    // Sound may start only after the player's first touch, click or key (a
    // browser refuses it before); the device opens then, and music asked for
    // meanwhile starts as it opens.
    bool soundAfterFirstInput = false;
};
const Traits& traits();
// Tests: from now on traits() answers with `other` (another platform's, a
// page's that cannot quit, say), which must outlive its use; null gives the
// platform's own back.
void overrideTraits(const Traits* other);

// Runs `frame` until it returns false, then `finished`. The desktop calls
// them in a plain loop and returns after `finished`; the browser calls
// `frame` on each of the page's animation frames and returns at once,
// `finished` running after the last frame.
void runFrames(std::function<bool()> frame, std::function<void()> finished);

// Starts SDL's video (with `sdlSystems`) on a display the player can see: on
// the desktop never on SDL's drivers that show nothing unless asked for by
// name (DisplayConnection); in a page, on its canvas. False, with `why` in a
// few words, when none could be opened.
bool openDisplay(uint32_t sdlSystems, std::string& why);
// Once the window is made: when its display goes away under it (an X
// server killed), `lost` runs and the process ends with `status`. A page's
// canvas never goes away under the game: nothing to watch there.
void whenDisplayLost(std::function<void()> lost, int status);
// A hang-up of the terminal the game was started from (SIGHUP) asks the run
// to end; the loop looks at hangUp() once a frame. A page has no terminal.
void watchHangUp();
bool hangUp();
// True when the window must make itself fullscreen, no window manager being
// there to do it (a bare X server). False in a page: the browser does it.
bool lacksWindowManager(SDL_Window* window);

// While the game is in the background: waits up to `ms` for an event. A
// browser sends a hidden page no animation frames, so nothing waits there.
void waitInBackground(int ms);

// A file in the writable folder was replaced (Files::writeAtomic) or
// removed. The desktop's disk keeps it once the call returns; the browser
// keeps the folder in memory and copies it to the page's IndexedDB after
// each change, retrying a copy that failed.
void fileChanged(const std::string& path);
// Changes not yet kept beyond the process (0 on the desktop).
int unsavedChanges();

}  // namespace eng::platform
