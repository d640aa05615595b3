// The ad scheduler's entry points. This build has no ad network behind them
// yet: each call logs one line and reports nothing back. Every entry point
// counts its calls so that tests can see what the launch asked for.
#pragma once

class AdvDelegate;
class AdvGiftDelegate;

class AdvHelper {
public:
    static void init();
    // A full-screen advertisement; `delegate` (not owned, may be null) hears the result.
    static void showFull(AdvDelegate* delegate, bool isForce);
    // A rewarded video; returns 0 (nothing is shown on this build).
    static int showGift(AdvGiftDelegate* delegate);
    // Which banner network comes next; 0 while there is none.
    static int nextShowBanner();
    static void showBanner(int network, AdvDelegate* delegate);
    static void hideBanner();
    static void enableAds(bool enable);

    struct CallCounts {
        int init = 0;
        int showFull = 0;
        int showGift = 0;
        int nextShowBanner = 0;
        int showBanner = 0;
        int hideBanner = 0;
        int enableAds = 0;
    };
    static const CallCounts& calls();
    static void resetCalls();
};
