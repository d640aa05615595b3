// The platform loop: a real SDL window (or headless), events, frame pacing.
// The game's entry object receives the launch and the background/foreground
// calls; the loop calls Engine::stepFrame once per frame.
#pragma once

#include <functional>
#include <string>

#include "engine/platform/AppName.h"
#include "engine/render/RendererChoice.h"

namespace eng {

class AppDelegate {
public:
    virtual ~AppDelegate() = default;
    // Before the window (or the headless view) opens: what the game can set
    // going meanwhile (pictures decoding on the loader thread) while SDL
    // connects to the display.
    virtual void applicationWillOpenView() {}
    // After the window (or headless view) exists. Return false to quit.
    virtual bool applicationDidFinishLaunching() = 0;
    // The window lost focus or was minimised: the loop is stopped. It draws
    // the scene once more as this leaves it, and again whenever the window
    // is uncovered, but steps nothing until the foreground call.
    virtual void applicationDidEnterBackground() {}
    // Back: the loop is restarted.
    virtual void applicationWillEnterForeground() {}
};

struct LoopOptions {
    std::string title = appTitle();  // the window's
    float zoom = 0.6f;               // window = design size x zoom
    bool headless = false;           // no window, no audio device, NullRenderer
    bool paced = true;               // real-time pacing at the animation interval
    float fixedStep = 0.f;           // > 0: every frame gets this dt (unpaced runs)
    long long maxFrames = -1;        // end after this many frames (-1: until quit)
    std::string screenshotPath;      // write a PNG of the frame `screenshotFrame`
    long long screenshotFrame = -1;
    // Auto: the accelerated renderer where a GPU backs it, else SDL's
    // software renderer on the window's surface, redrawing only what changed.
    RendererChoice renderer = RendererChoice::Auto;
    // The window's size in screen units (0 x 0: the design size x zoom); a
    // window never opens larger than its screen.
    int windowWidth = 0;
    int windowHeight = 0;
    bool fullscreen = false;  // F11 toggles it
    // The window losing the focus stops nothing: a bot's run in a window
    // plays on whatever window has the focus (runs with a frame count or a
    // screenshot never stop either).
    bool runsUnfocused = false;
    // The player changed the window: its size (without the fullscreen) and
    // whether it is fullscreen, for keeping them to the next run.
    std::function<void(int width, int height, bool fullscreen)> windowChanged;
    // The display went away under the window (the X server died): the last
    // chance to keep what matters, on the frame thread, before the process
    // ends with LOOP_DISPLAY_LOST. Nothing of the display may be used in it.
    std::function<void()> displayLost;
};

// The loop's exit statuses; the program adds its own causes (1 to 3, 6 and
// 7 in the desktop shell; README lists them all).
enum LoopStatus : int {
    LOOP_DONE = 0,
    // Not headless, and no display could be opened: SDL's drivers that show
    // nothing (offscreen, dummy) are not taken unless SDL_VIDEODRIVER names them.
    LOOP_NO_DISPLAY = 4,
    // The display went away during the run (after displayLost).
    LOOP_DISPLAY_LOST = 5,
    // A display, but no window or renderer could be made on it.
    LOOP_NO_WINDOW = 8,
    // The game's launch answered false.
    LOOP_NOT_STARTED = 9,
};

// Creates the view, calls delegate.applicationDidFinishLaunching(), then runs
// frames until Engine::end() or maxFrames. Returns the process exit status, a
// LoopStatus. SIGINT, SIGTERM and SIGHUP (the terminal closed) end the run
// as a closed window does. In a browser the frames run on the page's
// animation frames after this has returned LOOP_DONE: the delegate must
// outlive them.
int runApplication(AppDelegate& delegate, const LoopOptions& options);

// A message box with one button, shown when a display can be reached (it
// waits for the player); false when none could be shown.
bool showMessageBox(const std::string& title, const std::string& text);

}  // namespace eng
