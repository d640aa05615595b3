#include "AdvGame/AdvGameHelper.h"

#include "engine/core/Assert.h"
#include "engine/core/Log.h"

AdvGameHelper* AdvGameHelper::getInstance() {
    // Lives for the whole process, like the scene it decorates.
    static AdvGameHelper* instance = new AdvGameHelper();
    return instance;
}

void AdvGameHelper::loadAdvGame(eng::Node* parent) {
    ENG_ASSERT(parent, "loadAdvGame needs the scene to show the offer over");
    ++loadCalls_;
    scene_ = parent;
    eng::logInfo("AdvGameHelper::loadAdvGame: no promotion service on this build");
}
