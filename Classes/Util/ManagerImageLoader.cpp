#include "Util/ManagerImageLoader.h"

#include "engine/core/Log.h"

namespace {
ManagerImageLoader* instance = nullptr;  // the creation reference, kept for the whole process
int destroyCount = 0;
}  // namespace

ManagerImageLoader* ManagerImageLoader::getInstance() {
    if (!instance) instance = new ManagerImageLoader();
    if (!instance->running_) {
        instance->running_ = true;
        eng::logInfo("ManagerImageLoader: no download worker on this build");
    }
    return instance;
}

void ManagerImageLoader::destroy() {
    ++destroyCount;
    if (!instance || !instance->running_) return;
    instance->running_ = false;
    eng::logInfo("ManagerImageLoader::destroy: queue stopped");
}

int ManagerImageLoader::destroyCalls() { return destroyCount; }
