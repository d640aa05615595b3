// Callback interfaces of the ad scheduler. The scheduler borrows its
// delegates: it never owns or frees them. A delegate that goes away is
// forgotten by the scheduler as it goes, so no answer still on its way (a
// later frame's, or a result from the Java side) can reach it.
#pragma once

class AdvDelegate {
public:
    virtual ~AdvDelegate();
    virtual void onShowFull(int state, int network) {}
    virtual void onShowNative(int state, int network) {}
    virtual void onShowBanner(int state, int network) {}
};

class AdvGiftDelegate {
public:
    virtual ~AdvGiftDelegate();
    // The one answer to a rewarded request: 5 when the video was watched to
    // its end, anything else when it was not shown or not finished.
    virtual void onShowGift(int state, int network) {}
};
