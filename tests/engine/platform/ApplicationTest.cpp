// The platform loop without a window: launch, frame counts, steps, pacing
// and ending.
#include <chrono>
#include <functional>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Scheduler.h"
#include "engine/platform/Application.h"
#include "engine/platform/Files.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "tests/support/Headless.h"

using eng::Engine;

namespace {

// Runs the platform loop with a small game that records the length of its steps. Launching hooks
// an update onto the running scene, so a scene must be set before the loop starts. The update
// stores the step and then calls the test's hook with a frame number that starts at 1. The tests
// read the record after the loop has returned.
class Game : public eng::AppDelegate {
public:
    bool launch = true;
    int launches = 0;
    std::vector<float> steps;
    std::function<void(int frame)> onFrame;

    bool applicationDidFinishLaunching() override {
        ++launches;
        if (!launch) return false;
        eng::Scene* scene = Engine::instance().runningScene();
        Engine::instance().scheduler().scheduleUpdate(scene, [this](float dt) {
            steps.push_back(dt);
            if (onFrame) onFrame(static_cast<int>(steps.size()));
        });
        return true;
    }
};

class ApplicationTest : public test::HeadlessTest {
protected:
    static eng::LoopOptions headless(long long frames, bool paced, float fixedStep) {
        eng::LoopOptions o;
        o.headless = true;
        o.maxFrames = frames;
        o.paced = paced;
        o.fixedStep = fixedStep;
        return o;
    }
};

TEST_F(ApplicationTest, AnUnpacedRunStepsItsFixedStepForItsFrames) {
    Game game;
    EXPECT_EQ(eng::runApplication(game, headless(25, false, 0.02f)), 0);
    EXPECT_EQ(game.launches, 1);
    ASSERT_EQ(game.steps.size(), 25u);
    for (float dt : game.steps) EXPECT_FLOAT_EQ(dt, 0.02f);
    EXPECT_TRUE(Engine::instance().renderer().isHeadless());
}

TEST_F(ApplicationTest, APacedRunTakesRealTimeWithRealSteps) {
    Game game;
    const auto start = std::chrono::steady_clock::now();
    // A fixed step of 0 goes with pacing here, and the steps are then checked as measured times.
    // 13 frames have 12 intervals between them, 0.2 s in all.
    EXPECT_EQ(eng::runApplication(game, headless(13, true, 0.f)), 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_EQ(game.steps.size(), 13u);
    // Twelve intervals of 1/60 s at least (a busy machine may take longer).
    EXPECT_GE(seconds, 12.0 / 60.0 - 0.005);
    // Starts at the second step, as the first has no earlier frame to be measured from.
    for (size_t i = 1; i < game.steps.size(); ++i) {
        EXPECT_GT(game.steps[i], 0.f);
        EXPECT_LE(game.steps[i], 0.1f) << "a long frame counts as 0.1 s at most";
    }
}

TEST_F(ApplicationTest, TheGameEndsTheLoopOrRefusesToStart) {
    Game ending;
    ending.onFrame = [](int frame) {
        if (frame == 3) Engine::instance().end();
    };
    // A limit of -1 sets no frame count, so only the call to end() stops this loop. The frame that
    // makes the call still counts, hence three steps.
    EXPECT_EQ(eng::runApplication(ending, headless(-1, false, 0.02f)), eng::LOOP_DONE);
    EXPECT_EQ(ending.steps.size(), 3u);

    // Drops the update that points into the first game, and the scene with it, so the second run
    // needs a new scene.
    Engine::instance().reset();
    Engine::instance().runWithScene(eng::Scene::create());
    Game refusing;
    refusing.launch = false;
    EXPECT_EQ(eng::runApplication(refusing, headless(10, false, 0.02f)), eng::LOOP_NOT_STARTED);
    EXPECT_EQ(refusing.launches, 1);
    EXPECT_TRUE(refusing.steps.empty());
}

TEST_F(ApplicationTest, AHeadlessScreenshotIsLoggedNotFaked) {
    Game game;
    eng::LoopOptions o = headless(3, false, 0.02f);
    o.screenshotPath = dataDir() + "shot.png";
    // Frame 2 of 3, so the loop does pass the frame on which the picture is due.
    o.screenshotFrame = 2;
    EXPECT_EQ(eng::runApplication(game, o), 0);
    EXPECT_FALSE(eng::Files::exists(o.screenshotPath));
}

}  // namespace
