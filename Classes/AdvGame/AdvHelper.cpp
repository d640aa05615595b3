#include "AdvGame/AdvHelper.h"

#include "engine/core/Log.h"

namespace {
AdvHelper::CallCounts counts;
}  // namespace

void AdvHelper::init() {
    ++counts.init;
    eng::logInfo("AdvHelper::init: no ad network on this build");
}

void AdvHelper::showFull(AdvDelegate* delegate, bool isForce) {
    ++counts.showFull;
    eng::logInfo("AdvHelper::showFull: no ad network on this build (force %d)", isForce ? 1 : 0);
}

int AdvHelper::showGift(AdvGiftDelegate* delegate) {
    ++counts.showGift;
    eng::logInfo("AdvHelper::showGift: no ad network on this build");
    return 0;
}

int AdvHelper::nextShowBanner() {
    ++counts.nextShowBanner;
    eng::logDebug("AdvHelper::nextShowBanner: no ad network on this build");
    return 0;
}

void AdvHelper::showBanner(int network, AdvDelegate* delegate) {
    ++counts.showBanner;
    eng::logDebug("AdvHelper::showBanner: no ad network on this build (network %d)", network);
}

void AdvHelper::hideBanner() {
    ++counts.hideBanner;
    eng::logDebug("AdvHelper::hideBanner: no banner on this build");
}

void AdvHelper::enableAds(bool enable) {
    ++counts.enableAds;
    eng::logInfo("AdvHelper::enableAds(%d): no ad network on this build", enable ? 1 : 0);
}

const AdvHelper::CallCounts& AdvHelper::calls() { return counts; }

void AdvHelper::resetCalls() { counts = CallCounts(); }
