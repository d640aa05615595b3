// The window's shape in a real X11 window: it opens at the size kept from the
// last run, never larger than its screen; F11 and the fullscreen option show
// the design's picture with bars at the sides, where a click is no touch; a
// resized window snaps back to the design's proportions; every change is
// reported for keeping.
#include <SDL.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Scheduler.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/Application.h"
#include "engine/platform/TextureCache.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Scene.h"
#include "tests/support/Headless.h"

using eng::Engine;

namespace {

// The loop's window (titled "Zafirel").
SDL_Window* loopWindow() {
    for (Uint32 id = 1; id < 256; ++id)
        if (SDL_Window* w = SDL_GetWindowFromID(id))
            if (std::string(SDL_GetWindowTitle(w)) == "Zafirel") return w;
    return nullptr;
}

// A blue picture; each frame runs the test's step until it says it is done.
class ShapeApp : public eng::AppDelegate {
public:
    std::function<bool(int frame)> step;  // true: quit
    std::vector<eng::Vec2> touches;
    int frames = 0;

    bool applicationDidFinishLaunching() override {
        eng::Scene* scene = Engine::instance().runningScene();
        scene->addChild(eng::ColorLayer::create(eng::Color4B(0, 0, 255, 255)));
        auto* touch = eng::TouchListener::create();
        touch->onTouchBegan = [this](eng::Touch* t, eng::Event*) {
            touches.push_back(t->getLocation());
            return true;
        };
        Engine::instance().eventDispatcher().addTouchListener(touch, scene);
        Engine::instance().scheduler().scheduleUpdate(scene, [this](float) {
            ++frames;
            if (step && step(frames)) {
                SDL_Event e{};
                e.type = SDL_QUIT;
                SDL_PushEvent(&e);
            }
        });
        return true;
    }
};

class WindowShapeTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no DISPLAY: window tests need an X server (./test.sh runs them under xvfb-run)";
        HeadlessTest::SetUp();
        setenv("SDL_VIDEODRIVER", "x11", 1);
        started_ = true;
        options = eng::LoopOptions();  // named after the app, now that it has its name
        options.renderer = eng::RendererChoice::Software;
        // A cap makes the run scripted: another test's window taking the
        // focus does not pause it.
        options.maxFrames = 3000;
        options.windowChanged = [this](int w, int h, bool full) { reports.push_back({w, h, full}); };
    }
    void TearDown() override {
        if (!started_) return;
        eng::TextureCache::instance().removeAll();
        Engine::instance().reset();
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        HeadlessTest::TearDown();
    }
    static void key(SDL_Keycode k) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = k;
        SDL_PushEvent(&e);
        e.type = SDL_KEYUP;
        SDL_PushEvent(&e);
    }
    static void click(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x, e.button.y = y;
        SDL_PushEvent(&e);
        e.type = SDL_MOUSEBUTTONUP;
        SDL_PushEvent(&e);
    }
    static void size(int& w, int& h) { SDL_GetWindowSize(loopWindow(), &w, &h); }
    static bool fullscreen() {
        return (SDL_GetWindowFlags(loopWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    }
    // The window's pixels as drawn, with the output size.
    static std::vector<uint8_t> pixels(int& w, int& h) {
        auto& r = static_cast<eng::SdlRenderer&>(Engine::instance().renderer());
        std::vector<uint8_t> px;
        r.framePixels(px, w, h);
        return px;
    }

    struct Report {
        int w, h;
        bool full;
    };
    eng::LoopOptions options;
    std::vector<Report> reports;
    bool started_ = false;
};

TEST_F(WindowShapeTest, ItOpensAtTheKeptSizeButNeverLargerThanTheScreen) {
    struct Case {
        int w, h;
        int openW, openH;
    };
    // The test display is 1280 x 1024.
    const Case cases[] = {{540, 900, 540, 900}, {900, 1500, 614, 1024}, {0, 0, 432, 720}};
    for (const Case& c : cases) {
        options.windowWidth = c.w;
        options.windowHeight = c.h;
        ShapeApp app;
        int w = 0, h = 0;
        app.step = [&](int frame) {
            if (frame == 3) size(w, h);
            return frame >= 3;
        };
        EXPECT_EQ(eng::runApplication(app, options), 0);
        EXPECT_EQ(w, c.openW) << c.w << " x " << c.h;
        EXPECT_EQ(h, c.openH) << c.w << " x " << c.h;
        Engine::instance().reset();
        Engine::instance().runWithScene(eng::Scene::create());
    }
}

TEST_F(WindowShapeTest, FullscreenShowsThePictureBetweenBarsAndF11LeavesIt) {
    options.fullscreen = true;
    ShapeApp app;
    int outW = 0, outH = 0;
    std::vector<uint8_t> shot;
    bool wasFull = false, fullAfterF11 = true;
    app.step = [&](int frame) {
        if (frame == 20) {
            wasFull = fullscreen();
            shot = pixels(outW, outH);
            // A click in the middle of the screen, and one in the left bar.
            click(outW / 2, outH / 2);
            click(5, outH / 2);
        }
        if (frame == 22) key(SDLK_F11);
        if (frame == 40) fullAfterF11 = fullscreen();
        return frame >= 42;
    };
    EXPECT_EQ(eng::runApplication(app, options), 0);
    ASSERT_TRUE(wasFull);
    ASSERT_EQ(outW, 1280);
    ASSERT_EQ(outH, 1024);
    auto at = [&](int x, int y) { return shot.data() + (static_cast<size_t>(y) * outW + x) * 4; };
    // The picture is 614 x 1024 in the middle: blue there, black bars beside it.
    EXPECT_EQ(at(640, 512)[2], 255) << "the picture";
    EXPECT_EQ(at(10, 512)[2], 0) << "the left bar";
    EXPECT_EQ(at(1270, 512)[2], 0) << "the right bar";
    EXPECT_EQ(at(340, 512)[2], 255) << "the picture's left edge";
    EXPECT_EQ(at(320, 512)[2], 0) << "just left of it";
    ASSERT_EQ(app.touches.size(), 1u) << "the click in the bar is no touch";
    EXPECT_NEAR(app.touches[0].x, 360.f, 1.f);
    EXPECT_NEAR(app.touches[0].y, 600.f, 1.f);
    EXPECT_FALSE(fullAfterF11);
    ASSERT_FALSE(reports.empty());
    EXPECT_FALSE(reports.back().full);
    EXPECT_EQ(reports.back().w, 432) << "the window's own size is kept, not the screen's";
    EXPECT_EQ(reports.back().h, 720);
}

TEST_F(WindowShapeTest, AResizedWindowSnapsBackToTheDesignsProportions) {
    ShapeApp app;
    int w = 0, h = 0;
    Uint32 resizedAt = 0;
    app.step = [&](int frame) {
        if (frame == 5) {
            // The player pulls the window wider: the window manager resizes
            // it and SDL says so (for its own SDL_SetWindowSize it says nothing).
            SDL_SetWindowSize(loopWindow(), 600, 730);
            SDL_Event e{};
            e.type = SDL_WINDOWEVENT;
            e.window.windowID = SDL_GetWindowID(loopWindow());
            e.window.event = SDL_WINDOWEVENT_RESIZED;
            e.window.data1 = 600;
            e.window.data2 = 730;
            SDL_PushEvent(&e);
            resizedAt = SDL_GetTicks();
        }
        if (resizedAt && SDL_GetTicks() - resizedAt > 900) {
            size(w, h);
            return true;
        }
        return frame > 600;
    };
    EXPECT_EQ(eng::runApplication(app, options), 0);
    EXPECT_EQ(w, 600);
    EXPECT_EQ(h, 1000) << "600 x 730 snapped to the design's proportions";
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().w, 600);
    EXPECT_EQ(reports.back().h, 1000);
    EXPECT_FALSE(reports.back().full);
}

}  // namespace
