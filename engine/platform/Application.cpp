#include "engine/platform/Application.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>

#include "engine/actions/ActionManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scheduler.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/Audio.h"
#include "engine/platform/FramePacing.h"
#include "engine/platform/Gamepad.h"
#include "engine/platform/Platform.h"
#include "engine/platform/TextureCache.h"
#include "engine/platform/WindowFit.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RendererChoice.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/Scene.h"

namespace eng {

namespace {

// A resize counts as ended when no other has come for this long; then the
// window snaps back to the design's proportions.
constexpr uint32_t RESIZE_SETTLE_MS = 300;
// A picture nothing has shown for this many frames in a row (5 s at 60 a
// second) is let go.
constexpr int UNSHOWN_PICTURE_FRAMES = 300;

class Loop {
public:
    Loop(AppDelegate& delegate, const LoopOptions& options) : delegate_(delegate), options_(options) {}
    // Opens the view and launches the game: LOOP_DONE when the frames may
    // run, else the LoopStatus saying why not (everything closed again).
    int begin();
    // One frame, in its steps; false once the loop is to end.
    bool frame();
    // After the last frame: the screenshot asked for, the closing line, the
    // view closed.
    void finish();

private:
    // LOOP_DONE, or why no view could be made.
    int openView();
    // The window and the renderer that suits this machine (or the one asked
    // for); null after a log line when neither can be made.
    std::unique_ptr<SdlRenderer> openWindow();
    SDL_Window* makeWindow(uint32_t flags);
    void closeView();
    void handle(const SDL_Event& e);
    void handleWindow(const SDL_WindowEvent& w);
    void enterBackground();
    void enterForeground();
    // The window's opening size: as asked or the design's, fitted to the screen.
    void openingSize(int& w, int& h) const;
    void toggleFullscreen();
    void setFullscreen(bool on);
    bool isFullscreen() const;
    // A resize that has settled: the window takes the design's proportions,
    // frame and all inside the screen's usable area.
    void snapBack();
    // Draws the scene as it stands, whole, without stepping anything (the
    // loop in the background, a window uncovered).
    void drawStill();
    void reportWindow();
    // False for a point in a bar beside the picture; `out` is then the nearest.
    bool windowToDesign(float x, float y, Vec2& out) const;
    Vec2 windowToDesign(float x, float y) const {
        Vec2 p;
        windowToDesign(x, y, p);
        return p;
    }
    void updateFrameSize();
    bool scripted() const {
        return options_.maxFrames >= 0 || !options_.screenshotPath.empty() ||
               (options_.fixedStep > 0.f && !options_.paced) || options_.runsUnfocused;
    }
    // A still window: the last frames drew nothing, nothing moves or waits
    // (an action, a touch held, a task from another thread, a resize
    // settling, the sound device, a picture about to go) and no per-frame
    // callback needs every frame. Its loop waits for input until the frame
    // at which the next timer comes due, instead of stepping frames that
    // change nothing (see FramePacing.h).
    bool isStill(int stillFrames) const;
    // Waits until the slot `wake` (a performance-counter time) or the first
    // event, which it handles; true when an event (or a task) came.
    bool waitForWake(double wake);
    // The SDL renderer, while it is still the engine's (a test may swap it).
    SdlRenderer* sdl() const;
    void writeLastFrame();

    // The steps of a frame, in their order.
    // The events that came since the last frame, and a resize that has
    // settled; false when the run is to end.
    bool takeEvents();
    // In the background nothing steps: the scene is drawn only when it
    // must be, and the loop waits for events.
    void standInBackground();
    // Waits for the frame's slot (a paced loop) and moves the schedule on:
    // the time the frame is taken at.
    double pace(double interval);
    // Steps the engine by `dt`, the frame drawn or skipped: true when this is
    // the frame of the screenshot, which it captures.
    bool stepEngine(float dt, SdlRenderer* r);
    // Lets go of the pictures nothing has shown for a while.
    void sweepTextures();
    // The devices put off at the start: the controllers after the first
    // frame, the sound device once the start has settled.
    void openDeferredDevices(SdlRenderer* r);
    void writeScreenshot(SdlRenderer* r);
    // A still window waits for input, or for the slot of its next timer.
    void waitWhileStill(double interval);

    double now() const { return static_cast<double>(SDL_GetPerformanceCounter()); }

    AppDelegate& delegate_;  // not owned: the caller's application object
    // A copy: in a browser the frames run after runApplication has returned.
    const LoopOptions options_;
    SDL_Window* window_ = nullptr;  // owned
    SdlRenderer* sdl_ = nullptr;    // not owned: the engine owns its renderer
    uint32_t sdlSystems_ = 0;
    bool background_ = false;
    bool hadFocus_ = false;
    bool touchDown_ = false;
    bool fingerTouch_ = false;
    SDL_FingerID finger_ = 0;
    bool restartClock_ = false;
    Gamepads gamepads_{Engine::instance().eventDispatcher()};
    // The window's size before a resize began, and when the last resize came
    // (0: none waits to snap).
    int settledW_ = 0, settledH_ = 0;
    uint32_t resizedAt_ = 0;
    // Fullscreen done by the loop itself, where no window manager would do
    // it: the window moved over the whole screen, and where it was before.
    bool ownFullscreen_ = false;
    SDL_Rect windowed_{};
    // The scene must be drawn while the loop stands in the background, and
    // why (for the log).
    bool stillPending_ = false;
    const char* stillWhy_ = "";
    // SDL's event for a task posted while the loop waits, and whether it waits.
    uint32_t wakeEvent_ = 0;
    std::atomic<bool> waiting_{false};
    // The frames' schedule in performance-counter ticks.
    double freq_ = 1.0;
    double last_ = 0.0;
    double next_ = 0.0;
    long long frames_ = 0;
    // Frames that came a whole interval late, and the longest one (for the
    // closing line: how steady the frame rate was).
    long long late_ = 0;
    double longest_ = 0.0;
    bool shotWritten_ = false;
    int stillFrames_ = 0;  // frames in a row that drew nothing
};

int Loop::openView() {
    Engine& engine = Engine::instance();
    if (options_.headless) {
        // No window may ever open in a headless run, whatever SDL would pick.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        sdlSystems_ = SDL_INIT_EVENTS | SDL_INIT_TIMER;
        if (SDL_InitSubSystem(sdlSystems_) != 0) {
            logError("Application: SDL events did not start: %s", SDL_GetError());
            sdlSystems_ = 0;
        }
        engine.setRenderer(std::make_unique<NullRenderer>());
        engine.setFrameSize(engine.designSize());
        logInfo("Application: headless");
        return LOOP_DONE;
    }
    sdlSystems_ = SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER;
    const uint64_t began = SDL_GetPerformanceCounter();
    std::string why;
    if (!platform::openDisplay(sdlSystems_, why)) {
        logError("Application: no display could be opened (%s); use --headless to run without a window",
                 why.c_str());
        sdlSystems_ = 0;
        return LOOP_NO_DISPLAY;
    }
    const uint64_t connected = SDL_GetPerformanceCounter();
    std::unique_ptr<SdlRenderer> renderer = openWindow();
    if (!renderer) return LOOP_NO_WINDOW;
    // From here on the window is the game's only view: if the display dies
    // under it, the game is kept before the process ends.
    platform::whenDisplayLost(options_.displayLost, LOOP_DISPLAY_LOST);
    // Where the time to the window goes, for anyone measuring the start.
    const double ms = 1000.0 / static_cast<double>(SDL_GetPerformanceFrequency());
    logDebug("Application: the display connected in %.1f ms, the window and its renderer made in %.1f ms",
             static_cast<double>(connected - began) * ms,
             static_cast<double>(SDL_GetPerformanceCounter() - connected) * ms);
    // A task posted by another thread (a download, a picture loaded) wakes
    // a loop that waits while nothing moves.
    wakeEvent_ = SDL_RegisterEvents(1);
    if (wakeEvent_ != static_cast<uint32_t>(-1))
        engine.setTaskWakeup([this] {
            if (!waiting_.load()) return;
            SDL_Event e{};
            e.type = wakeEvent_;
            SDL_PushEvent(&e);
        });
    else
        wakeEvent_ = 0;
    renderer->setDrawOnlyChanges(true);
    // Only the software renderer draws on a surface that keeps its pixels
    // from frame to frame; an accelerated back buffer is drawn whole.
    renderer->setPartialRedraw(renderer->isSoftware());
    sdl_ = renderer.get();
    engine.setRenderer(std::move(renderer));
    if (options_.fullscreen) setFullscreen(true);
    updateFrameSize();
    return LOOP_DONE;
}

SDL_Window* Loop::makeWindow(uint32_t flags) {
    int w = 0, h = 0;
    openingSize(w, h);
    // Fullscreen comes once the window exists (see openView): without a
    // window manager it is the loop's own doing, which needs the window.
    SDL_Window* window =
        SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | flags);
    if (!window) logError("Application: the window did not open: %s", SDL_GetError());
    settledW_ = w;
    settledH_ = h;
    return window;
}

std::unique_ptr<SdlRenderer> Loop::openWindow() {
    // The window is made once, with the flags of the renderer that draws it:
    // SDL makes a window again (and the player sees it open twice) when an
    // OpenGL renderer is given a window made without SDL_WINDOW_OPENGL.
    const RendererChoice choice = options_.renderer;
    std::string why;
    bool software = choice == RendererChoice::Software;
    if (software) why = "asked for";
    if (choice == RendererChoice::Auto) {
        const char* driver = SDL_GetCurrentVideoDriver();
        why = reasonAgainstAccelerated(driver ? driver : "");
        software = !why.empty();
    }
    std::unique_ptr<SdlRenderer> renderer;
    if (!software) {
        // Auto keeps the window hidden until the driver has said what it is:
        // a window that turns out to be the wrong kind is never seen.
        window_ = makeWindow(SDL_WINDOW_OPENGL | (choice == RendererChoice::Auto ? SDL_WINDOW_HIDDEN : 0));
        if (!window_) return nullptr;
        renderer = SdlRenderer::create(window_, false);
        if (!renderer) return nullptr;
        const std::string gl =
            renderer->glRenderer().empty() ? renderer->backendName() : renderer->glRenderer();
        const bool rasteriser = isSoftwareRasteriser(renderer->glVendor(), renderer->glRenderer());
        if (renderer->isSoftware()) {
            why = "no accelerated renderer";
        } else if (choice == RendererChoice::Auto && rasteriser) {
            why = "the accelerated renderer would be " + gl + ", a software rasteriser";
            renderer.reset();
            SDL_DestroyWindow(window_);
            window_ = nullptr;
            software = true;
        } else {
            logInfo("Renderer: accelerated, %s on %s (%s)", renderer->backendName().c_str(), gl.c_str(),
                    choice == RendererChoice::Accelerated
                        ? (rasteriser ? "asked for, though it draws on the CPU" : "asked for")
                        : "a GPU");
            if (choice == RendererChoice::Auto) SDL_ShowWindow(window_);
            return renderer;
        }
    }
    if (!renderer) {
        window_ = makeWindow(0);
        if (!window_) return nullptr;
        renderer = SdlRenderer::create(window_, true);
        if (!renderer) return nullptr;
    }
    if (choice == RendererChoice::Auto && SDL_GetWindowFlags(window_) & SDL_WINDOW_HIDDEN)
        SDL_ShowWindow(window_);
    logInfo("Renderer: software, drawing on the window and redrawing only what changes (%s)", why.c_str());
    return renderer;
}

void Loop::closeView() {
    Engine::instance().setTaskWakeup(nullptr);
    gamepads_.stop();
    // Textures must let go of their SDL handles before the renderer goes.
    TextureCache::instance().shutdown();
    if (sdl()) Engine::instance().setRenderer(std::make_unique<NullRenderer>());
    sdl_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (sdlSystems_) SDL_QuitSubSystem(sdlSystems_);
    sdlSystems_ = 0;
}

bool Loop::isStill(int stillFrames) const {
    Engine& engine = Engine::instance();
    SdlRenderer* r = sdl();
    // Two frames in a row with nothing drawn: whatever changed has settled.
    return r && wakeEvent_ != 0 && options_.paced && !scripted() && !background_ && stillFrames >= 2 &&
           !touchDown_ && resizedAt_ == 0 && engine.actionManager().totalRunningActions() == 0 &&
           !Audio::instance().isDeferred() && !TextureCache::instance().hasUnshownPictures() &&
           engine.scheduler().secondsUntilDue() != 0.f && !engine.hasPendingTasks();
}

bool Loop::waitForWake(double wake) {
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    const double left = wake - static_cast<double>(SDL_GetPerformanceCounter());
    const auto ms = static_cast<int>(left * 1000.0 / freq);
    if (ms <= 0) return false;
    if (gamepads_.openCount() > 0) {
        // With a controller open SDL would look for events every
        // millisecond while it waits: a plain sleep costs less.
        SDL_Delay(static_cast<uint32_t>(ms));
        return false;
    }
    // Set before the last look at the tasks, so that a task posted from
    // now on sends the event this wait is woken by.
    waiting_.store(true);
    if (Engine::instance().hasPendingTasks()) {
        waiting_.store(false);
        return true;
    }
    SDL_Event e;
    const bool woken = SDL_WaitEventTimeout(&e, ms) != 0;
    waiting_.store(false);
    if (woken && e.type != wakeEvent_) handle(e);
    return woken;
}

SdlRenderer* Loop::sdl() const {
    if (!sdl_) return nullptr;
    return &Engine::instance().renderer() == sdl_ ? sdl_ : nullptr;
}

void Loop::openingSize(int& w, int& h) const {
    const Size design = Engine::instance().designSize();
    const float zoom = options_.zoom > 0.f ? options_.zoom : 1.f;
    w = options_.windowWidth;
    h = options_.windowHeight;
    if (w <= 0 || h <= 0) {
        w = std::max(1, static_cast<int>(design.width * zoom + 0.5f));
        h = std::max(1, static_cast<int>(design.height * zoom + 0.5f));
    } else {
        // A size kept from an earlier run, in the design's proportions (by its height).
        windowfit::snap(w, h, w, h, design);
    }
    // Never larger than the screen (less its panels), the proportions kept.
    // A view the host sizes (a page) takes the host's size whatever is asked.
    if (platform::traits().viewSizedByHost) return;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) windowfit::fitInside(w, h, usable.w, usable.h);
}

void Loop::updateFrameSize() {
    if (SdlRenderer* r = sdl()) {
        int w = 0, h = 0;
        r->outputSize(w, h);
        // The picture, not the window: it keeps the design's proportions.
        const PixelBox box = windowfit::letterbox(w, h, Engine::instance().designSize());
        if (box.w > 0 && box.h > 0)
            Engine::instance().setFrameSize(Size(static_cast<float>(box.w), static_cast<float>(box.h)));
        r->forceNextDraw();
    }
}

bool Loop::windowToDesign(float x, float y, Vec2& out) const {
    int w = 1, h = 1;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    return windowfit::toDesign(x, y, std::max(w, 1), std::max(h, 1), Engine::instance().designSize(), out);
}

bool Loop::isFullscreen() const {
    return window_ && (ownFullscreen_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0);
}

void Loop::toggleFullscreen() {
    if (window_) setFullscreen(!isFullscreen());
}

void Loop::setFullscreen(bool on) {
    if (!window_ || on == isFullscreen()) return;
    if (ownFullscreen_ || (on && platform::lacksWindowManager(window_))) {
        // SDL asks the window manager, and with none nothing happens: the
        // window stays as it was while SDL draws for the whole screen (black,
        // and a magnified corner). The window covers the screen itself.
        if (on) {
            SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
            SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
            SDL_Rect screen{};
            if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window_), 0), &screen) != 0) {
                logError("Application: fullscreen could not be entered: %s", SDL_GetError());
                return;
            }
            ownFullscreen_ = true;
            SDL_SetWindowBordered(window_, SDL_FALSE);
            SDL_SetWindowPosition(window_, screen.x, screen.y);
            SDL_SetWindowSize(window_, screen.w, screen.h);
            SDL_RaiseWindow(window_);
        } else {
            ownFullscreen_ = false;
            SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
            SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
            SDL_SetWindowBordered(window_, SDL_TRUE);
        }
        logInfo("Application: %s (no window manager: the window %s)", on ? "fullscreen" : "in a window",
                on ? "covers the screen itself" : "is put back where it was");
    } else {
        if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
            logError("Application: fullscreen could not be %s: %s", on ? "entered" : "left", SDL_GetError());
            return;
        }
        logInfo("Application: %s", on ? "fullscreen" : "in a window");
    }
    resizedAt_ = 0;
    updateFrameSize();
    reportWindow();
}

void Loop::snapBack() {
    resizedAt_ = 0;
    if (!window_ || isFullscreen() || (SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED)) return;
    int w = 0, h = 0, x = 0, y = 0;
    SDL_GetWindowSize(window_, &w, &h);
    SDL_GetWindowPosition(window_, &x, &y);
    int sw = w, sh = h, sx = x, sy = y;
    windowfit::snap(settledW_, settledH_, sw, sh, Engine::instance().designSize());
    // The window manager's frame (title bar, borders) must fit in the
    // usable area too, or the window's foot falls off the screen.
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) top = left = bottom = right = 0;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(window_), &usable) == 0) {
        windowfit::fitInside(sw, sh, usable.w - left - right, usable.h - top - bottom);
        sx = std::clamp(x, usable.x + left, std::max(usable.x + left, usable.x + usable.w - right - sw));
        sy = std::clamp(y, usable.y + top, std::max(usable.y + top, usable.y + usable.h - bottom - sh));
    }
    if (sw != w || sh != h) SDL_SetWindowSize(window_, sw, sh);
    if (sx != x || sy != y) SDL_SetWindowPosition(window_, sx, sy);
    settledW_ = sw;
    settledH_ = sh;
    updateFrameSize();
    reportWindow();
}

void Loop::drawStill() {
    SdlRenderer* r = sdl();
    Scene* scene = Engine::instance().runningScene();
    if (!r || !scene) return;
    r->forceNextDraw();
    r->beginFrame(Color4B(0, 0, 0, 255));
    scene->visit(*r, Affine::identity(), 1.f);
    r->endFrame();
}

void Loop::reportWindow() {
    if (!options_.windowChanged || !window_) return;
    const bool full = isFullscreen();
    // The size to come back to is the window's, not the screen's.
    options_.windowChanged(settledW_, settledH_, full);
}

void Loop::enterBackground() {
    if (background_) return;
    background_ = true;
    EventDispatcher& events = Engine::instance().eventDispatcher();
    if (touchDown_) {
        // The button may come up outside the window: the touch is lost.
        events.post(EventDispatcher::Kind::Cancelled, 0);
        touchDown_ = false;
    }
    gamepads_.forgetHeld();
    delegate_.applicationDidEnterBackground();
    Engine::instance().stop();
    // What the game shows as it goes to the background (a pause's cover)
    // is drawn before the loop stands still.
    stillPending_ = true;
    stillWhy_ = "as it went there";
}

void Loop::enterForeground() {
    if (!background_) return;
    background_ = false;
    delegate_.applicationWillEnterForeground();
    Engine::instance().start();
    restartClock_ = true;
    if (SdlRenderer* r = sdl()) r->forceNextDraw();
}

void Loop::handleWindow(const SDL_WindowEvent& w) {
    // Events of a window that is gone (an earlier run in this process) are not ours.
    if (!window_ || w.windowID != SDL_GetWindowID(window_)) return;
    switch (w.event) {
        case SDL_WINDOWEVENT_CLOSE:
            Engine::instance().end();
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            hadFocus_ = true;
            enterForeground();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // Without a window manager (a virtual display) the window may
            // never have had focus; losing what it never had means nothing.
            // A scripted run (a frame count, a screenshot, autoplay) must
            // end whatever window takes the focus, so it does not pause.
            // A page goes to the background when it is hidden, not when
            // another part of the browser takes the keys.
            if (hadFocus_ && !scripted() && !platform::traits().hiddenIsBackground) enterBackground();
            break;
        // X11 hides and shows a new window once while mapping it: only
        // minimising sends the game to the background. A hidden window is
        // not drawn (see the frame loop) but keeps its logic running.
        case SDL_WINDOWEVENT_MINIMIZED:
            enterBackground();
            break;
        case SDL_WINDOWEVENT_RESTORED:
            enterForeground();
            if (SdlRenderer* r = sdl()) r->forceNextDraw();
            break;
        case SDL_WINDOWEVENT_SHOWN:
            if (platform::traits().hiddenIsBackground) enterForeground();
            if (SdlRenderer* r = sdl()) r->forceNextDraw();
            break;
        case SDL_WINDOWEVENT_HIDDEN:
            if (platform::traits().hiddenIsBackground) enterBackground();
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            updateFrameSize();
            break;
        case SDL_WINDOWEVENT_RESIZED:
            updateFrameSize();
            // The player's resize (not the fullscreen's): it snaps back when
            // it ends, unless the view's size is the host's (a page's layout).
            if (!isFullscreen() && !platform::traits().viewSizedByHost)
                resizedAt_ = std::max<uint32_t>(SDL_GetTicks(), 1);
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            // Another window moved off this one: what it covered is drawn at
            // once, in the background too, or its ghost stays on a desktop
            // that keeps no copy of covered windows.
            if (SdlRenderer* r = sdl()) r->forceNextDraw();
            if (background_) {
                stillPending_ = true;
                stillWhy_ = "the window was uncovered";
            }
            break;
        default:
            break;
    }
}

int keyCodeFor(SDL_Keycode k) {
    switch (k) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KEY_BACK;
        case SDLK_BACKSPACE:
            return KEY_BACKSPACE;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KEY_ENTER;
        case SDLK_SPACE:
            return KEY_SPACE;
        case SDLK_LEFT:
            return KEY_LEFT_ARROW;
        case SDLK_RIGHT:
            return KEY_RIGHT_ARROW;
        case SDLK_UP:
            return KEY_UP_ARROW;
        case SDLK_DOWN:
            return KEY_DOWN_ARROW;
        case SDLK_PAUSE:
            return KEY_PAUSE;
        default:
            break;
    }
    if (k >= SDLK_a && k <= SDLK_z) return KEY_A + static_cast<int>(k - SDLK_a);
    switch (k) {
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
        case SDLK_LCTRL:
        case SDLK_RCTRL:
        case SDLK_LALT:
        case SDLK_RALT:
        case SDLK_LGUI:
        case SDLK_RGUI:
        case SDLK_MODE:
        case SDLK_CAPSLOCK:
        case SDLK_NUMLOCKCLEAR:
        case SDLK_UNKNOWN:
            return KEY_NONE;
        default:
            return KEY_OTHER;
    }
}

bool isPlayerInput(uint32_t type) {
    switch (type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERAXISMOTION:
            return true;
        default:
            return false;
    }
}

void Loop::handle(const SDL_Event& e) {
    EventDispatcher& events = Engine::instance().eventDispatcher();
    using Kind = EventDispatcher::Kind;
    // The loop is stopped in the background, so anything queued now would all
    // fire at once on the way back (two presses of one button): input that
    // arrives while the game is in the background is dropped.
    if (background_ && isPlayerInput(e.type)) return;
    // Where sound waits for the player, the first click, key or lifted
    // finger starts it (a browser lets sound start at the end of a tap, not
    // at its start).
    if (platform::traits().soundAfterFirstInput && Audio::instance().isDeferred() &&
        (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_FINGERUP || e.type == SDL_KEYDOWN))
        Audio::instance().openDeferred();
    switch (e.type) {
        case SDL_QUIT:
            Engine::instance().end();
            break;
        case SDL_WINDOWEVENT:
            handleWindow(e.window);
            break;
        case SDL_MOUSEBUTTONDOWN:
            // Touch screens also send mouse events; the finger events carry them.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || touchDown_)
                break;
            {
                // A press on a bar beside the picture is no touch of the game's.
                Vec2 p;
                if (!windowToDesign(static_cast<float>(e.button.x), static_cast<float>(e.button.y), p)) break;
                touchDown_ = true;
                fingerTouch_ = false;
                events.post(Kind::Began, 0, p);
                break;
            }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !touchDown_ || fingerTouch_) break;
            events.post(Kind::Moved, 0,
                        windowToDesign(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !touchDown_ ||
                fingerTouch_)
                break;
            touchDown_ = false;
            events.post(Kind::Ended, 0,
                        windowToDesign(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions are 0-1 across the window, y down.
            int w = 1, h = 1;
            if (window_) SDL_GetWindowSize(window_, &w, &h);
            Vec2 p;
            const bool onPicture =
                windowToDesign(e.tfinger.x * static_cast<float>(w), e.tfinger.y * static_cast<float>(h), p);
            if (e.type == SDL_FINGERDOWN) {
                if (touchDown_ || !onPicture) break;  // one touch at a time, on the picture
                touchDown_ = true;
                fingerTouch_ = true;
                finger_ = e.tfinger.fingerId;
                events.post(Kind::Began, 0, p);
            } else if (touchDown_ && fingerTouch_ && e.tfinger.fingerId == finger_) {
                if (e.type == SDL_FINGERUP) touchDown_ = false;
                events.post(e.type == SDL_FINGERUP ? Kind::Ended : Kind::Moved, 0, p);
            }
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Holding back must not pop one dialog per key repeat.
            if (e.key.repeat) break;
            // F11 is the window's, not the game's.
            if (e.key.keysym.sym == SDLK_F11) {
                if (e.type == SDL_KEYDOWN) toggleFullscreen();
                break;
            }
            const int key = keyCodeFor(e.key.keysym.sym);
            if (key == KEY_NONE) break;
            events.post(e.type == SDL_KEYDOWN ? Kind::KeyDown : Kind::KeyUp, key);
            break;
        }
        default:
            gamepads_.handle(e);
            break;
    }
}

void Loop::writeLastFrame() {
    SdlRenderer* r = sdl();
    if (!r) {
        logError("Application: no screenshot without a window");
        return;
    }
    // The frame is drawn once more from the final state, read back before it
    // is presented (an accelerated back buffer is undefined after that).
    r->captureNextFrame();
    drawStill();
    r->saveScreenshot(options_.screenshotPath);
}

int Loop::begin() {
    // A closed terminal ends the run as SIGTERM does (SDL turns SIGINT and
    // SIGTERM into a quit).
    platform::watchHangUp();
    delegate_.applicationWillOpenView();
    if (const int status = openView(); status != LOOP_DONE) {
        closeView();
        return status;
    }
    if (!delegate_.applicationDidFinishLaunching()) {
        logInfo("Application: the game chose not to start");
        closeView();
        return LOOP_NOT_STARTED;
    }
    freq_ = static_cast<double>(SDL_GetPerformanceFrequency());
    last_ = next_ = now();
    return LOOP_DONE;
}

bool Loop::takeEvents() {
    Engine& engine = Engine::instance();
    // Events are looked for once a frame: each look costs several reads
    // of the display's connection, which is most of what a still frame
    // costs.
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
    if (platform::hangUp() && !engine.isEnded()) {
        logInfo("Application: hang-up (the terminal closed); the run ends");
        engine.end();
    }
    if (engine.isEnded()) return false;
    if (resizedAt_ != 0 && SDL_GetTicks() - resizedAt_ >= RESIZE_SETTLE_MS) snapBack();
    return true;
}

void Loop::standInBackground() {
    // The scene is drawn only when it must be (the background's first
    // moment, an expose); wake for events.
    if (stillPending_) {
        stillPending_ = false;
        drawStill();
        logDebug("Application: drawn in the background (%s)", stillWhy_);
    }
    platform::waitInBackground(100);
    restartClock_ = true;
}

double Loop::pace(double interval) {
    if (restartClock_) {
        restartClock_ = false;
        last_ = next_ = now();
    }
    double t = now();
    if (options_.paced) {
        // The schedule is absolute, so that rounding in SDL_Delay never
        // adds up.
        if (const uint32_t ms = framepacing::sleepBefore(next_, t, freq_); ms > 0) {
            SDL_Delay(ms);
            t = now();
        }
        const framepacing::NextSlot slot = framepacing::nextSlot(next_, t, interval);
        next_ = slot.due;
        if (slot.restarted && frames_ > 0) ++late_;
    }
    return t;
}

bool Loop::stepEngine(float dt, SdlRenderer* r) {
    ++frames_;
    const bool shoot = !options_.screenshotPath.empty() && options_.screenshotFrame == frames_;
    if (r) {
        const Uint32 flags = window_ ? SDL_GetWindowFlags(window_) : 0;
        r->setFrameSkipped((flags & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0 && !shoot);
        if (shoot) r->captureNextFrame();
    }
    Engine::instance().stepFrame(dt);
    return shoot;
}

void Loop::sweepTextures() {
    // A picture read from a file that has been left unshown for a few
    // seconds goes: the memory a screen took is free for the next one,
    // while the pictures of the play screen's shows, which come and go
    // all the time, are not decoded again at every showing.
    TextureCache::instance().removeUnusedFileTextures(UNSHOWN_PICTURE_FRAMES);
}

void Loop::openDeferredDevices(SdlRenderer* r) {
    // Controllers after the first frame, which is then on screen sooner.
    if (frames_ == 1 && window_) gamepads_.start();
    if (framepacing::opensDeferredSound(Audio::instance().isDeferred(),
                                        platform::traits().soundAfterFirstInput, r != nullptr, stillFrames_,
                                        frames_))
        Audio::instance().openDeferred();
}

void Loop::writeScreenshot(SdlRenderer* r) {
    shotWritten_ = true;
    if (!r || !r->saveScreenshot(options_.screenshotPath))
        logError("Application: frame %lld could not be saved to %s", frames_,
                 options_.screenshotPath.c_str());
}

void Loop::waitWhileStill(double interval) {
    // It steps that frame as if every frame had been stepped; input steps
    // the next frame at once. (A page's frames are the browser's: it is
    // never paced here, so it never waits.)
    if (!options_.paced || !isStill(stillFrames_)) return;
    Engine& engine = Engine::instance();
    const double wake = framepacing::stillWake(
        next_, interval, static_cast<double>(engine.scheduler().secondsUntilDue()) * freq_);
    if (wake > next_) next_ = waitForWake(wake) ? now() : wake;
}

bool Loop::frame() {
    Engine& engine = Engine::instance();
    if (engine.isEnded() || !takeEvents()) return false;
    if (!engine.isRunning()) {
        standInBackground();
        return true;
    }
    const double interval = std::max(engine.animationInterval(), 0.001) * freq_;
    const double t = pace(interval);
    const float dt = framepacing::frameStep(t, last_, freq_, options_.fixedStep);
    last_ = t;
    SdlRenderer* r = sdl();
    const bool shoot = stepEngine(dt, r);
    sweepTextures();
    longest_ = std::max(longest_, (now() - t) * 1000.0 / freq_);
    stillFrames_ = r && r->lastFrameKind() == SdlRenderer::FrameKind::Skipped ? stillFrames_ + 1 : 0;
    openDeferredDevices(r);
    if (shoot) writeScreenshot(r);
    if (options_.maxFrames >= 0 && frames_ >= options_.maxFrames) return false;
    waitWhileStill(interval);
    return true;
}

void Loop::finish() {
    if (!options_.screenshotPath.empty() && !shotWritten_) {
        if (options_.screenshotFrame < 0)
            writeLastFrame();
        else
            logError("Application: the run ended after %lld frames, before frame %lld of the screenshot",
                     frames_, options_.screenshotFrame);
    }
    if (SdlRenderer* r = sdl()) {
        int w = 0, h = 0;
        r->outputSize(w, h);
        const double screens = w > 0 && h > 0 ? static_cast<double>(r->pixelsDrawn()) / (double(w) * h) : 0.0;
        logInfo(
            "Application: %lld frames (%lld late, the longest %.1f ms), %llu drawn (%llu of them in part; "
            "%.1f "
            "windows' worth of pixels)",
            frames_, late_, longest_, static_cast<unsigned long long>(r->framesDrawn()),
            static_cast<unsigned long long>(r->partialFrames()), screens);
    } else {
        logInfo("Application: %lld frames (%lld late, the longest %.1f ms)", frames_, late_, longest_);
    }
    closeView();
}

}  // namespace

bool showMessageBox(const std::string& title, const std::string& text) {
    // Without a display to reach there is nothing to show it on; SDL would
    // only probe its drivers to find that out.
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!display || !*display) && (!wayland || !*wayland)) return false;
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), nullptr) != 0) {
        logDebug("Application: no message box: %s", SDL_GetError());
        return false;
    }
    return true;
}

int runApplication(AppDelegate& delegate, const LoopOptions& options) {
    // Shared by the frame and the ending, which in a browser outlive this call.
    auto loop = std::make_shared<Loop>(delegate, options);
    if (const int status = loop->begin(); status != LOOP_DONE) return status;
    platform::runFrames([loop] { return loop->frame(); }, [loop] { loop->finish(); });
    return LOOP_DONE;
}

}  // namespace eng
