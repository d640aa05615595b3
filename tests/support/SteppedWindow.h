// For tests of the platform loop in a real X11 window: the fixture (the
// shared X11 one, with the loop's options and a frame cap so that another
// test's window taking the focus never pauses the run), the loop's window,
// and an app that runs the test's step once a frame.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Scheduler.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/Application.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Scene.h"
#include "tests/support/X11Fixture.h"

namespace test {

// The loop's window (titled after the app), null when none is open.
inline SDL_Window* loopWindow() {
    for (Uint32 id = 1; id < 256; ++id)
        if (SDL_Window* w = SDL_GetWindowFromID(id))
            if (std::string(SDL_GetWindowTitle(w)) == "Zafirel") return w;
    return nullptr;
}

// A blue screen that hears touches; each frame runs `step` until it says
// the run is done, then quits as a closed window does.
class SteppedApp : public eng::AppDelegate {
public:
    std::function<bool(int frame)> step;
    std::vector<eng::Vec2> touches;

    bool applicationDidFinishLaunching() override {
        eng::Engine& engine = eng::Engine::instance();
        eng::Scene* scene = engine.runningScene();
        scene->addChild(eng::ColorLayer::create(eng::Color4B(0, 0, 255, 255)));
        auto* touch = eng::TouchListener::create();
        touch->onTouchBegan = [this](eng::Touch* t, eng::Event*) {
            touches.push_back(t->getLocation());
            return true;
        };
        engine.eventDispatcher().addTouchListener(touch, scene);
        engine.scheduler().scheduleUpdate(scene, [this](float) {
            if (step && step(++frames_)) {
                SDL_Event e{};
                e.type = SDL_QUIT;
                SDL_PushEvent(&e);
            }
        });
        return true;
    }

private:
    int frames_ = 0;
};

class SteppedWindowTest : public X11Test {
protected:
    void SetUp() override {
        X11Test::SetUp();
        if (IsSkipped()) return;
        options = eng::LoopOptions();  // named after the app, now that it has its name
        options.renderer = eng::RendererChoice::Software;
        options.maxFrames = 3000;
    }
    // Runs the loop with `step`; then a fresh engine for the next run.
    std::vector<eng::Vec2> run(const std::function<bool(int)>& step) {
        SteppedApp app;
        app.step = step;
        EXPECT_EQ(eng::runApplication(app, options), 0);
        eng::Engine::instance().reset();
        eng::Engine::instance().runWithScene(eng::Scene::create());
        return app.touches;
    }
    // What the player's window manager reports when it resizes the window
    // (SDL says nothing for its own SDL_SetWindowSize).
    static void resizeByHand(int w, int h) {
        SDL_SetWindowSize(loopWindow(), w, h);
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(loopWindow());
        e.window.event = SDL_WINDOWEVENT_RESIZED;
        e.window.data1 = w;
        e.window.data2 = h;
        SDL_PushEvent(&e);
    }
    // SDL's fullscreen, or (where no window manager runs, as on the suite's
    // virtual display) the loop's own: the window over the whole screen.
    static bool isFullscreen() {
        SDL_Window* w = loopWindow();
        if (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN_DESKTOP) return true;
        SDL_Rect screen{};
        int x = 0, y = 0, ww = 0, wh = 0;
        SDL_GetWindowPosition(w, &x, &y);
        SDL_GetWindowSize(w, &ww, &wh);
        return SDL_GetDisplayBounds(0, &screen) == 0 && x == screen.x && y == screen.y && ww == screen.w &&
               wh == screen.h;
    }

    eng::LoopOptions options;
};

}  // namespace test
