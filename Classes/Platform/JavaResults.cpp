#include "Platform/JavaResults.h"

#include "AdvGame/AdvHelper.h"
#include "Platform/FIRHelper.h"
#include "Platform/GameHelper.h"
#include "Platform/MainThread.h"
#include "engine/core/Log.h"

void JavaResults::enableAds(int flag) {
    eng::logInfo("Adv: _enableAds");
    AdvHelper::enableAds(flag == 1);
}

void JavaResults::onShowFull(int state, int network) {
    eng::logInfo("Adv: onShowFull");
    eng::logDebug("Adv: full-screen state %d from network %d", state, network);
    MainThread::onLaterFrame([state, network] { AdvHelper::onShowFull(state, network); });
}

void JavaResults::onShowGift(int state, int network) {
    eng::logInfo("Adv: onShowGift");
    eng::logDebug("Adv: rewarded state %d from network %d", state, network);
    MainThread::onLaterFrame([state, network] { AdvHelper::onShowGift(state, network); });
}

void JavaResults::onShowBanner(int state, int network) {
    eng::logInfo("Adv: onShowBanner");
    eng::logDebug("Adv: banner state %d from network %d", state, network);
    MainThread::onLaterFrame([state, network] { AdvHelper::onShowBanner(state, network); });
}

void JavaResults::onShowNative(int state, int network) {
    eng::logInfo("Adv: onShowNative");
    eng::logDebug("Adv: native state %d from network %d", state, network);
    MainThread::onLaterFrame([state, network] { AdvHelper::onShowNative(state, network); });
}

void JavaResults::onGetStepShowAds(const std::string& fullSteps, const std::string& nativeSteps,
                                   int64_t total, int64_t delta) {
    eng::logInfo("FIR: onGetStepShowAds");
    const int total32 = low32(total);
    const int delta32 = low32(delta);
    MainThread::onLaterFrame([fullSteps, nativeSteps, total32, delta32] {
        FIRHelper::onGetStepShowAds(fullSteps, nativeSteps, total32, delta32);
    });
}

void JavaResults::setTimeSubmit(int64_t time) { eng::logInfo("Adv: _setTimeSubmit"); }

void JavaResults::onChangeNetwork(int state) {
    eng::logInfo("METHOD_GAME: onChangeNetwork");
    MainThread::onLaterFrame([state] { GameHelper::onChangeNetwork(state); });
}
