// The remote configuration of advertising: asked for once at launch, it
// answers whenever it has the values; the game works with its stored
// settings until then.
#pragma once

#include <string>

class FIRHelper {
public:
    static void getIdxShowAds();
    // The remote answer (on the main thread): both step lists, stored, then
    // the daily total of rewarded videos and the least gap between two (ms).
    static void onGetStepShowAds(const std::string& fullSteps, const std::string& nativeSteps, int total,
                                 int delta);
};
