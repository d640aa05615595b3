// What the Java side reports back, as plain C++: the exported JNI callbacks
// (JniCallbacks.cpp) and the desktop stand-ins both end here. Each writes
// its log line at once, on whatever thread it came, and hands the work to
// the game's main thread on a later frame; only the ads switch is applied at
// once (a single flag, and the Java side may set it before the game starts).
#pragma once

#include <cstdint>
#include <string>

class JavaResults {
public:
    static void enableAds(int flag);
    static void onShowFull(int state, int network);
    static void onShowGift(int state, int network);
    static void onShowBanner(int state, int network);
    static void onShowNative(int state, int network);
    // Remote ad settings: two step lists, the daily total of rewarded videos
    // and the least time between two of them (ms). Java's 64-bit numbers
    // reach the game as their low 32 bits.
    static void onGetStepShowAds(const std::string& fullSteps, const std::string& nativeSteps, int64_t total,
                                 int64_t delta);
    static void setTimeSubmit(int64_t time);
    static void onChangeNetwork(int state);

    // The low 32 bits of a 64-bit number, as a signed 32-bit number.
    static int32_t low32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }
};
