// The one engine object: owns the running scene, the scheduler, the action
// manager, the event dispatcher and the renderer, and runs one frame at a time.
//
// One frame (stepFrame):
//   1. queued input events are dispatched,
//   2. the scheduler runs (per-frame, then interval callbacks),
//   3. the action manager steps every running action,
//   4. the running scene is visited for drawing (also headless),
//   5. main-thread tasks posted since the last frame run,
//   6. the autorelease pool drains.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

namespace eng {

class Scene;
class Scheduler;
class ActionManager;
class EventDispatcher;
class Renderer;

class Engine {
public:
    static Engine& instance();

    // The design space scenes are laid out in: 720 x 1200 points, origin
    // bottom left, stretched to the window. A view opens at this size.
    static constexpr Size DESIGN_SIZE{720.f, 1200.f};
    Size designSize() const { return designSize_; }
    void setDesignSize(Size s) { designSize_ = s; }
    // The window's size in pixels (equal to the design size when headless).
    Size frameSize() const { return frameSize_; }
    void setFrameSize(Size s) { frameSize_ = s; }
    // Design-to-pixel scale on each axis (stretch, aspect not kept).
    float viewScaleX() const { return frameSize_.width / designSize_.width; }
    float viewScaleY() const { return frameSize_.height / designSize_.height; }

    // The one root scene; the engine retains it. Replacing exits the old one.
    void runWithScene(Scene* scene);
    Scene* runningScene() const { return scene_.get(); }

    Scheduler& scheduler() { return *scheduler_; }
    ActionManager& actionManager() { return *actions_; }
    EventDispatcher& eventDispatcher() { return *events_; }

    // The renderer used by stepFrame's drawing phase. The engine starts with a
    // NullRenderer; the desktop loop installs an SdlRenderer.
    void setRenderer(std::unique_ptr<Renderer> r);
    Renderer& renderer() { return *renderer_; }

    // Frame loop state, read by the platform loop: start and restart resume
    // stepping, stop pauses it (the app went to the background), end asks the
    // loop to finish.
    void start() { running_ = true; }
    void stop() { running_ = false; }
    void restart() { running_ = true; }
    void end() { ended_ = true; }
    bool isRunning() const { return running_ && !ended_; }
    bool isEnded() const { return ended_; }

    // Target frame interval (1/60 s by default).
    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double animationInterval() const { return animationInterval_; }

    // One whole frame of `dt` seconds. With a driven Clock the clock moves by dt.
    void stepFrame(float dt);
    // Whether a frame's drawing phase visits the scene (on by default and
    // after reset). A headless run nobody watches turns it off: drawing never
    // changes the game, and into the null renderer it only costs time.
    void setSceneDrawn(bool drawn) { sceneDrawn_ = drawn; }
    bool isSceneDrawn() const { return sceneDrawn_; }
    // dt of the frame in progress (or of the last one).
    float frameDelta() const { return frameDelta_; }
    uint64_t frameCount() const { return frameCount_; }

    // Thread-safe: `fn` runs on the frame thread during the next frame's task
    // phase. Tasks posted by a task run in the following frame.
    void performInMainThread(std::function<void()> fn);
    // Tasks waiting for the next frame (thread-safe).
    bool hasPendingTasks();
    // Called, from the posting thread, after each task is posted: a loop
    // that waits for input while nothing moves wakes for the task too.
    void setTaskWakeup(std::function<void()> wake);

    // Bumped by every change that alters what a frame would draw (node
    // properties, children, textures, text). The platform loop skips drawing a
    // frame whose revision equals the last drawn one.
    static void markDirty() { ++revision_; }
    static uint64_t revision() { return revision_; }

    // Tears everything down (scene, callbacks, actions, listeners, tasks,
    // pending autoreleases) so that a test can start from nothing.
    void reset();

private:
    Engine();
    ~Engine();

    Size designSize_ = DESIGN_SIZE;
    Size frameSize_ = DESIGN_SIZE;
    RefPtr<Scene> scene_;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actions_;
    std::unique_ptr<EventDispatcher> events_;
    std::unique_ptr<Renderer> renderer_;
    bool running_ = true;
    bool ended_ = false;
    bool sceneDrawn_ = true;
    double animationInterval_ = 1.0 / 60.0;
    float frameDelta_ = 0.f;
    uint64_t frameCount_ = 0;
    std::mutex tasksMutex_;
    std::vector<std::function<void()>> tasks_;
    std::function<void()> wakeup_;  // under tasksMutex_
    static inline uint64_t revision_ = 1;
};

}  // namespace eng
