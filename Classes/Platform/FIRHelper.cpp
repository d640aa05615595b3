/*
 * Asks the Java side for the remote advertising settings and, when the answer comes in through
 * JavaResults, passes the values on to AdvHelper.
 */
#include "Platform/FIRHelper.h"

#include "AdvGame/AdvHelper.h"
#include "Platform/JavaMethods.h"

void FIRHelper::getIdxShowAds() { JavaCall::callVoid(JavaMethods::GET_IDX_SHOW_ADS); }

void FIRHelper::onGetStepShowAds(const std::string& fullSteps, const std::string& nativeSteps, int total,
                                 int delta) {
    AdvHelper::setStepShowFull(fullSteps, true);
    AdvHelper::setStepShowNative(nativeSteps, true);
    AdvHelper::setInfoSHowGift(total, delta);
}
