// The window as the player left it, through the settings file and a real
// window: F11 in one run, and the next run opens fullscreen; back in a
// window, the next run opens at the size the window snapped to.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "desktop/WindowState.h"
#include "engine/core/Engine.h"
#include "engine/core/Scheduler.h"
#include "engine/platform/Application.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/TextureCache.h"
#include "engine/scene/Scene.h"
#include "tests/support/Headless.h"

namespace {

using eng::Engine;

SDL_Window* loopWindow() {
    for (Uint32 id = 1; id < 256; ++id)
        if (SDL_Window* w = SDL_GetWindowFromID(id))
            if (std::string(SDL_GetWindowTitle(w)) == "Zafirel") return w;
    return nullptr;
}

class SteppedApp : public eng::AppDelegate {
public:
    explicit SteppedApp(std::function<bool(int)> step) : step_(std::move(step)) {}
    bool applicationDidFinishLaunching() override {
        eng::Scene* scene = Engine::instance().runningScene();
        Engine::instance().scheduler().scheduleUpdate(scene, [this](float) {
            if (step_(++frames_)) {
                SDL_Event e{};
                e.type = SDL_QUIT;
                SDL_PushEvent(&e);
            }
        });
        return true;
    }

private:
    std::function<bool(int)> step_;
    int frames_ = 0;
};

class WindowKeptTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no DISPLAY: window tests need an X server (./test.sh runs them under xvfb-run)";
        HeadlessTest::SetUp();
        setenv("SDL_VIDEODRIVER", "x11", 1);
        started_ = true;
    }
    void TearDown() override {
        if (!started_) return;
        eng::TextureCache::instance().removeAll();
        Engine::instance().reset();
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        HeadlessTest::TearDown();
    }
    // One run of the game's window, kept as the desktop keeps it; the
    // settings are written and read again as by the next run.
    void runOnce(const std::function<bool(int)>& step) {
        eng::LoopOptions options;
        options.renderer = eng::RendererChoice::Software;
        // A cap makes the run scripted: another test's window taking the
        // focus does not pause it.
        options.maxFrames = 3000;
        windowstate::keepWith(options);
        SteppedApp app(step);
        EXPECT_EQ(eng::runApplication(app, options), 0);
        eng::KeyValueStore::instance().saveChanges();
        eng::KeyValueStore::openAt(dataDir() + "UserDefault.json");
        Engine::instance().reset();
        Engine::instance().runWithScene(eng::Scene::create());
    }
    static void pushF11() {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = SDLK_F11;
        SDL_PushEvent(&e);
    }
    bool started_ = false;
};

TEST_F(WindowKeptTest, FullscreenAndTheSnappedSizeComeBackNextRun) {
    runOnce([](int frame) {
        if (frame == 5) pushF11();
        return frame >= 20;
    });
    EXPECT_TRUE(windowstate::load().fullscreen);

    bool openedFull = false;
    runOnce([&](int frame) {
        if (frame == 5) {
            openedFull = (SDL_GetWindowFlags(loopWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
            pushF11();  // back to a window
        }
        if (frame == 20) {
            // Then made taller by the player, and let go.
            SDL_SetWindowSize(loopWindow(), 440, 900);
            SDL_Event e{};
            e.type = SDL_WINDOWEVENT;
            e.window.windowID = SDL_GetWindowID(loopWindow());
            e.window.event = SDL_WINDOWEVENT_RESIZED;
            SDL_PushEvent(&e);
        }
        return frame >= 80;
    });
    EXPECT_TRUE(openedFull);
    const windowstate::State kept = windowstate::load();
    EXPECT_FALSE(kept.fullscreen);
    EXPECT_EQ(kept.width, 540);
    EXPECT_EQ(kept.height, 900);

    int w = 0, h = 0;
    runOnce([&](int frame) {
        if (frame == 3) SDL_GetWindowSize(loopWindow(), &w, &h);
        return frame >= 3;
    });
    EXPECT_EQ(w, 540);
    EXPECT_EQ(h, 900);
}

}  // namespace
