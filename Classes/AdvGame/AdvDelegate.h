// Callback interfaces of the ad scheduler.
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
    virtual void onShowGift(int state, int network) {}
};
