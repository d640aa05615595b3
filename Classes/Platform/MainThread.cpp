#include "Platform/MainThread.h"

#include <utility>

#include "engine/core/Engine.h"

void MainThread::onLaterFrame(std::function<void()> fn) {
    if (!fn) return;
    // The engine's task queue runs at the end of a frame, which may be the
    // frame that is asking; a second hop makes it the next one. Only the
    // main thread reads the frame, so a worker thread never has to.
    eng::Engine::instance().performInMainThread(
        [fn = std::move(fn)]() mutable { eng::Engine::instance().performInMainThread(std::move(fn)); });
}
