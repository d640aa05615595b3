// The desktop's ad network: a stand-in that respects a desktop player.
//   simulated (the default): a rewarded video asked for by "Watch" plays as a
//     countdown of a few seconds; full-screen ads, banners and native ads
//     answer "no fill", so the scheduler's rotation runs and shows in the log
//     while nothing interrupts play;
//   all: as simulated, and a full-screen ad shows a card too;
//   off: every request, rewarded videos included, fails.
// Every answer goes through the same callbacks as the Java side's
// (JavaResults), which deliver it on a later frame on the main thread; the
// video and the card also appear on a later frame, never inside the call.
#pragma once

#include <string>

class DesktopJava;

class SimulatedAds {
public:
    enum class Mode { Simulated, All, Off };
    static constexpr float VIDEO_SECONDS = 5.f;
    static constexpr float CARD_SECONDS = 5.f;

    // "simulated", "all" or "off"; false for anything else.
    static bool parseMode(const std::string& name, Mode& out);
    static const char* modeName(Mode mode);

    explicit SimulatedAds(Mode mode) : mode_(mode) {}
    // Registers the ad methods of the Java side.
    void registerWith(DesktopJava& java);
    Mode mode() const { return mode_; }
    bool isShowing() const { return showing_; }

    void showFull(int network, bool flag);
    void showGift(int network);
    void showBanner(int position);
    void showNative(int network, int arg);

private:
    Mode mode_;
    // A video or card is up (or about to come up): a second request has no fill.
    bool showing_ = false;
};
