// A window where nothing moves: the loop waits instead of stepping frames
// that change nothing, and still a key, a task from another thread and its
// timers come as they would in a loop that steps every frame.
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Scheduler.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/Application.h"
#include "engine/platform/FramePacing.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Scene.h"
#include "tests/support/X11Fixture.h"
// After GoogleTest: Xlib defines None.
#include "tests/support/OwnDesktop.h"

using eng::Engine;
using Clock = std::chrono::steady_clock;

namespace {

double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// The slot a still loop wakes at, in frames of 1 (the tick of 0.02 s is
// 1.2 frames of 1/60 s).
TEST(FramePacingTest, AStillLoopWakesAtTheFrameItsTimerComesDueOn) {
    using eng::framepacing::stillWake;
    const double frame = 1.0;
    struct Case {
        const char* name;
        double dueIn;
        double wake;  // from the next slot, 10
    };
    const Case cases[] = {
        {"a tick just called: due within the frame after next", 1.2, 11.0},
        {"a tick called a frame ago: due on the next frame", 0.2, 10.0},
        {"due on a slot exactly, give or take rounding", 3.0 + 1e-9, 12.0},
        {"a per-frame callback needs every frame", 0.0, 10.0},
        {"a timer far off: a frame every tenth of a second", 100.0, 15.0},
        {"nothing scheduled: a frame every half second", -1.0, 39.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(stillWake(10.0, frame, c.dueIn), c.wake);
    }
}

// A still screen (one flat layer) that times what reaches it.
class StillApp : public eng::AppDelegate {
public:
    Clock::time_point launched;
    // Frames stepped while nothing was to come, from 0.2 s to 0.7 s.
    int stillFrames = 0;
    std::atomic<double> keyPushed{-1.0}, taskPosted{-1.0};
    double keyHeard = -1.0, taskRan = -1.0;
    // What the 0.02 s timer got, and when it began and ended.
    std::vector<float> ticks;
    double ticksFrom = -1.0, ticksTo = -1.0;

private:
    std::vector<SDL_TimerID> timers_;

public:
    bool applicationDidFinishLaunching() override {
        launched = Clock::now();
        eng::Scene* scene = Engine::instance().runningScene();
        scene->addChild(eng::ColorLayer::create(eng::Color4B(20, 40, 60, 255)));
        auto* keys = eng::KeyListener::create();
        keys->onKeyPressed = [this](int, eng::Event*) {
            if (keyHeard < 0.0) keyHeard = secondsSince(launched);
        };
        Engine::instance().eventDispatcher().addKeyListener(keys, scene);
        // Counts stepped frames without asking for them.
        Engine::instance().scheduler().scheduleUpdate(
            scene,
            [this](float) {
                const double t = secondsSince(launched);
                if (t >= 0.2 && t < 0.7) ++stillFrames;
            },
            true);
        timers_ = {SDL_AddTimer(700, &StillApp::pressKey, this),
                   SDL_AddTimer(1000, &StillApp::postTask, this),
                   SDL_AddTimer(1300, &StillApp::startTicks, this),
                   // Whatever happens, the run ends.
                   SDL_AddTimer(8000, &StillApp::quit, this)};
        return true;
    }
    ~StillApp() override {
        for (SDL_TimerID t : timers_) SDL_RemoveTimer(t);
    }

    // On a desktop of its own nothing takes the focus; were it lost, the
    // loop would rest in the background, which tells nothing of a still one.
    int backgrounds = 0;
    void applicationDidEnterBackground() override { ++backgrounds; }

    static Uint32 quit(Uint32, void*) {
        SDL_Event e{};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
        return 0;
    }
    static Uint32 pressKey(Uint32, void* self) {
        auto* app = static_cast<StillApp*>(self);
        app->keyPushed = secondsSince(app->launched);
        test::pushKey(SDLK_RETURN);
        return 0;
    }
    static Uint32 postTask(Uint32, void* self) {
        auto* app = static_cast<StillApp*>(self);
        // From a thread of its own, as a download's reply comes.
        std::thread([app] {
            app->taskPosted = secondsSince(app->launched);
            Engine::instance().performInMainThread([app] { app->taskRan = secondsSince(app->launched); });
        }).detach();
        return 0;
    }
    static Uint32 startTicks(Uint32, void* self) {
        auto* app = static_cast<StillApp*>(self);
        Engine::instance().performInMainThread([app] {
            eng::Scene* scene = Engine::instance().runningScene();
            app->ticksFrom = secondsSince(app->launched);
            Engine::instance().scheduler().schedule(scene, "tick", 0.02f, [app](float dt) {
                app->ticks.push_back(dt);
                app->ticksTo = secondsSince(app->launched);
                if (app->ticksTo - app->ticksFrom >= 1.0) Engine::instance().end();
            });
        });
        return 0;
    }
};

// On an X server of its own: the suite's shared display has other tests'
// windows coming and going, which take the focus.
class StillLoopTest : public test::X11Test {
protected:
    void SetUp() override {
        if (const char* d = std::getenv("DISPLAY")) shared_ = d;
        X11Test::SetUp();
        if (!started_) return;
        std::string why;
        ASSERT_TRUE(desk_.start(false, "", why)) << why;
    }
    void TearDown() override {
        if (started_) SDL_QuitSubSystem(SDL_INIT_TIMER);
        X11Test::TearDown();
        desk_.stop();
        if (!shared_.empty()) setenv("DISPLAY", shared_.c_str(), 1);
    }
    test::OwnDesktop desk_;
    std::string shared_;
};

TEST_F(StillLoopTest, AStillWindowWaitsYetHearsKeysTasksAndTimers) {
    eng::LoopOptions options;  // a player's run: no frame count, no screenshot
    options.renderer = eng::RendererChoice::Software;
    StillApp app;
    EXPECT_EQ(eng::runApplication(app, options), 0);
    ASSERT_EQ(app.backgrounds, 0) << "the window lost the focus on a desktop of its own";

    // Half a second with nothing to come: a frame or two, not thirty.
    EXPECT_LE(app.stillFrames, 4) << "frames stepped in 0.5 s of a still window";
    // The key and the task came while the loop waited, and woke it.
    ASSERT_GE(app.keyPushed.load(), 0.0);
    ASSERT_GE(app.keyHeard, 0.0) << "the key never arrived";
    EXPECT_LT(app.keyHeard - app.keyPushed.load(), 0.2) << "the key waited for the loop";
    ASSERT_GE(app.taskPosted.load(), 0.0);
    ASSERT_GE(app.taskRan, 0.0) << "the task never ran";
    EXPECT_LT(app.taskRan - app.taskPosted.load(), 0.2) << "the task waited for the loop";

    // The 0.02 s timer came every other frame, as in a loop that steps
    // every frame: about 0.033 s gathered each time, never falling behind.
    ASSERT_GE(app.ticks.size(), 10u);
    std::vector<float> sorted = app.ticks;
    std::sort(sorted.begin(), sorted.end());
    const float median = sorted[sorted.size() / 2];
    EXPECT_NEAR(median, 2.f / 60.f, 0.004f);
    float gathered = 0.f;
    for (float dt : app.ticks) gathered += dt;
    EXPECT_NEAR(gathered, app.ticksTo - app.ticksFrom, 0.1) << "the timer's time against the clock";
}

}  // namespace
