/*
 * Takes the Java side's reports, logs them and queues the work for the main thread, from where
 * AdvHelper, FIRHelper and GameHelper carry it out. The four ad results share relay, which differs
 * per kind only in its texts and the function to run. A result is therefore not yet applied when
 * the callback returns.
 */
#include "Platform/JavaResults.h"

#include "AdvGame/AdvHelper.h"
#include "Platform/FIRHelper.h"
#include "Platform/GameHelper.h"
#include "Platform/MainThread.h"
#include "engine/core/Log.h"

namespace {
// An ad result: its line in the log now, the scheduler on a later frame.
void relay(const char* line, const char* kind, int state, int network, void (*action)(int, int)) {
    eng::logInfo("%s", line);
    eng::logDebug("Adv: %s state %d from network %d", kind, state, network);
    // The values are captured by copy, because this call has returned by the time the frame runs.
    MainThread::onLaterFrame([action, state, network] { action(state, network); });
}
}  // namespace

void JavaResults::enableAds(int flag) {
    eng::logInfo("Adv: _enableAds");
    // Only 1 switches ads on; every other number switches them off.
    AdvHelper::enableAds(flag == 1);
}

void JavaResults::onShowFull(int state, int network) {
    relay("Adv: onShowFull", "full-screen", state, network, AdvHelper::onShowFull);
}

void JavaResults::onShowGift(int state, int network) {
    relay("Adv: onShowGift", "rewarded", state, network, AdvHelper::onShowGift);
}

void JavaResults::onShowBanner(int state, int network) {
    relay("Adv: onShowBanner", "banner", state, network, AdvHelper::onShowBanner);
}

void JavaResults::onShowNative(int state, int network) {
    relay("Adv: onShowNative", "native", state, network, AdvHelper::onShowNative);
}

void JavaResults::onGetStepShowAds(const std::string& fullSteps, const std::string& nativeSteps,
                                   int64_t total, int64_t delta) {
    eng::logInfo("FIR: onGetStepShowAds");
    // Narrowed before queuing, wrapping rather than clamping: 4294967297 (2^32 + 1) arrives as 1.
    const int total32 = low32(total);
    const int delta32 = low32(delta);
    // The strings are copied into the task; the references may point to the caller's temporaries,
    // which are gone by then.
    MainThread::onLaterFrame([fullSteps, nativeSteps, total32, delta32] {
        FIRHelper::onGetStepShowAds(fullSteps, nativeSteps, total32, delta32);
    });
}

void JavaResults::setTimeSubmit(int64_t time) { eng::logInfo("Adv: _setTimeSubmit"); }

void JavaResults::onChangeNetwork(int state) {
    eng::logInfo("METHOD_GAME: onChangeNetwork");
    MainThread::onLaterFrame([state] { GameHelper::onChangeNetwork(state); });
}
