// Callback interfaces of the ad scheduler. The scheduler borrows its
// delegates: it never owns or frees them.
#pragma once

class AdvDelegate {
public:
    virtual ~AdvDelegate() = default;
    virtual void onShowFull(int state, int network) {}
    virtual void onShowNative(int state, int network) {}
    virtual void onShowBanner(int state, int network) {}
};

class AdvGiftDelegate {
public:
    virtual ~AdvGiftDelegate() = default;
    // The one answer to a rewarded request: 5 when the video was watched to
    // its end, anything else when it was not shown or not finished.
    virtual void onShowGift(int state, int network) {}
};
