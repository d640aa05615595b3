#include "engine/core/Engine.h"

#include <utility>

#include "engine/actions/ActionManager.h"
#include "engine/core/Assert.h"
#include "engine/core/Clock.h"
#include "engine/core/Ref.h"
#include "engine/core/Scheduler.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/NullRenderer.h"
#include "engine/scene/Scene.h"

namespace eng {

Engine& Engine::instance() {
    // Never destroyed: nodes freed by other singletons at process exit still
    // reach the scheduler and the dispatcher from their destructors.
    static Engine* engine = new Engine();
    return *engine;
}

Engine::Engine()
    : scheduler_(std::make_unique<Scheduler>()),
      actions_(std::make_unique<ActionManager>()),
      events_(std::make_unique<EventDispatcher>()),
      renderer_(std::make_unique<NullRenderer>()) {}

Engine::~Engine() = default;

void Engine::runWithScene(Scene* scene) {
    ENG_ASSERT(scene, "runWithScene needs a scene");
    if (scene_ == scene) return;
    RefPtr<Scene> old = std::move(scene_);
    scene_ = scene;
    if (old) {
        if (old->isRunning()) old->onExit();
        old->cleanup();
        // Freed here, before the new scene enters.
        old.reset();
    }
    markDirty();
    scene->onEnter();
}

void Engine::setRenderer(std::unique_ptr<Renderer> r) {
    ENG_ASSERT(r, "setRenderer needs a renderer");
    renderer_ = std::move(r);
    markDirty();
}

void Engine::stepFrame(float dt) {
    frameDelta_ = dt;
    if (Clock::isDriven()) Clock::advanceSeconds(dt);

    events_->dispatchQueued();
    scheduler_->update(dt);
    actions_->update(dt);

    // Held for the draw, in case a frame callback swapped scenes under us.
    RefPtr<Scene> scene(scene_);
    renderer_->beginFrame(Color4B(0, 0, 0, 255));
    if (scene && sceneDrawn_) scene->visit(*renderer_, Affine::identity(), 1.f);
    renderer_->endFrame();
    scene.reset();

    // Only the tasks already waiting run now; a task that posts another one
    // hands it to the next frame, so a self-reposting task cannot stall a frame.
    std::vector<std::function<void()>> tasks;
    {
        std::lock_guard<std::mutex> lock(tasksMutex_);
        tasks.swap(tasks_);
    }
    for (auto& task : tasks) {
        if (task) task();
    }
    tasks.clear();

    AutoreleasePool::instance().drain();
    ++frameCount_;
}

void Engine::performInMainThread(std::function<void()> fn) {
    if (!fn) return;
    std::function<void()> wake;
    {
        std::lock_guard<std::mutex> lock(tasksMutex_);
        tasks_.push_back(std::move(fn));
        wake = wakeup_;
    }
    if (wake) wake();
}

bool Engine::hasPendingTasks() {
    std::lock_guard<std::mutex> lock(tasksMutex_);
    return !tasks_.empty();
}

void Engine::setTaskWakeup(std::function<void()> wake) {
    std::lock_guard<std::mutex> lock(tasksMutex_);
    wakeup_ = std::move(wake);
}

void Engine::reset() {
    if (RefPtr<Scene> old = std::move(scene_)) {
        if (old->isRunning()) old->onExit();
        old->cleanup();
    }
    actions_->removeAllActions();
    scheduler_->unscheduleEverything();
    events_->reset();
    std::vector<std::function<void()>> tasks;
    {
        std::lock_guard<std::mutex> lock(tasksMutex_);
        tasks.swap(tasks_);
        wakeup_ = nullptr;
    }
    tasks.clear();
    // Releasing one object can autorelease others (a destructor handing off
    // a child); drain until nothing is left, with a bound against a cycle.
    for (int i = 0; i < 16 && AutoreleasePool::instance().size() > 0; ++i)
        AutoreleasePool::instance().drain();
    frameCount_ = 0;
    frameDelta_ = 0.f;
    running_ = true;
    ended_ = false;
    sceneDrawn_ = true;
    renderer_ = std::make_unique<NullRenderer>();
    markDirty();
}

}  // namespace eng
