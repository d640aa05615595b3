// Clicks and keys that reach the window while the game is in the background
// are dropped: none of them fires when the game comes back (two presses of
// "Rank" at once), while input after the return is taken as ever.
#include <SDL.h>

#include <atomic>
#include <cstdlib>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Scheduler.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/Application.h"
#include "engine/scene/Scene.h"
#include "tests/support/X11Fixture.h"

using eng::Engine;

namespace {

using test::pushClick;
using test::pushKey;

// The id of the window the loop opened (titled "Zafirel").
Uint32 loopWindowId() {
    for (Uint32 id = 1; id < 256; ++id)
        if (SDL_Window* w = SDL_GetWindowFromID(id))
            if (std::string(SDL_GetWindowTitle(w)) == "Zafirel") return id;
    return 0;
}

void pushWindowEvent(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = loopWindowId();
    e.window.event = event;
    SDL_PushEvent(&e);
}

// From SDL's timer thread while the loop sleeps in the background: the
// player clicks the minimised window twice and presses back, then the
// window comes back.
Uint32 clickWhileAway(Uint32, void*) {
    pushClick(216, 180);
    pushClick(216, 180);
    pushKey(SDLK_ESCAPE);
    return 0;
}
Uint32 comeBack(Uint32, void*) {
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    return 0;
}

class AwayApp : public eng::AppDelegate {
public:
    std::atomic<int> began{0}, ended{0}, keys{0};
    int frames = 0, backgrounds = 0, foregrounds = 0;
    int afterReturn = -1;  // the frame the test's own pause ended on
    bool paused = false;

    bool applicationDidFinishLaunching() override {
        eng::Scene* scene = Engine::instance().runningScene();
        auto* touch = eng::TouchListener::create();
        touch->onTouchBegan = [this](eng::Touch*, eng::Event*) {
            ++began;
            return true;
        };
        touch->onTouchEnded = [this](eng::Touch*, eng::Event*) { ++ended; };
        Engine::instance().eventDispatcher().addTouchListener(touch, scene);
        auto* key = eng::KeyListener::create();
        key->onKeyReleased = [this](int, eng::Event*) { ++keys; };
        Engine::instance().eventDispatcher().addKeyListener(key, scene);
        Engine::instance().scheduler().scheduleUpdate(scene, [this](float) { onFrame(); });
        return true;
    }
    void applicationDidEnterBackground() override {
        ++backgrounds;
        if (backgrounds == 1) SDL_AddTimer(100, clickWhileAway, nullptr);
        // Whoever took the focus (another window on the display, too), the
        // game comes back.
        SDL_AddTimer(300, comeBack, nullptr);
    }
    void applicationWillEnterForeground() override {
        ++foregrounds;
        if (paused && afterReturn < 0) afterReturn = frames;
    }
    void onFrame() {
        ++frames;
        if (frames == 2) {
            pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
            pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
            paused = true;
        }
        if (afterReturn >= 0 && frames == afterReturn + 3) {
            // Back in front: one click and one key, which count.
            pushClick(216, 180);
            pushKey(SDLK_ESCAPE);
        }
        if (afterReturn >= 0 && frames == afterReturn + 10) Engine::instance().end();
    }
};

class BackgroundInputTest : public test::X11Test {
protected:
    void TearDown() override {
        if (started_) SDL_QuitSubSystem(SDL_INIT_TIMER);
        X11Test::TearDown();
    }
};

TEST_F(BackgroundInputTest, ClicksOnAWindowInTheBackgroundNeverFire) {
    AwayApp app;
    eng::LoopOptions options;  // a player's run: no frame count, no screenshot
    options.renderer = eng::RendererChoice::Software;
    EXPECT_EQ(eng::runApplication(app, options), 0);
    ASSERT_GE(app.backgrounds, 1);
    EXPECT_EQ(app.foregrounds, app.backgrounds);
    if (app.backgrounds == 1) {
        // Only the click and the key made after the return.
        EXPECT_EQ(app.began.load(), 1);
        EXPECT_EQ(app.ended.load(), 1);
        EXPECT_EQ(app.keys.load(), 1);
    } else {
        // Another window took the focus again; whatever it cost, the two
        // clicks made while away never came through.
        EXPECT_LE(app.began.load(), 1);
        EXPECT_LE(app.keys.load(), 1);
    }
}

}  // namespace
