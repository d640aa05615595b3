// A modal layer above the screens, shown and dismissed through the manager.
#pragma once

#include "App/BaseLayer.h"
#include "engine/core/Ref.h"

namespace eng {
class Touch;
class Event;
class TouchListener;
class KeyListener;
}  // namespace eng

class BaseDialog : public BaseLayer {
public:
    static BaseDialog* create();
    bool init() override;

    void onEnter() override;
    void onExit() override;
    void enableControl() override;
    void disableControl() override;

    virtual void show();
    virtual void dismiss();

    virtual bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    virtual void onTouchMoved(eng::Touch* touch, eng::Event* event) {}
    virtual void onTouchEnded(eng::Touch* touch, eng::Event* event) {}
    virtual void onTouchCancelled(eng::Touch* touch, eng::Event* event) {}
    virtual void onKeyReleased(int key, eng::Event* event);
    virtual void onKeyPressed(int key, eng::Event* event) {}

    bool isBackCancel() const { return backCancel_; }
    void setBackCancel(bool b) { backCancel_ = b; }
    bool isKeyHandlingOn() const { return static_cast<bool>(keyListener_); }

protected:
    // Out of line: the listeners are only declared here.
    BaseDialog();
    ~BaseDialog() override;
    void setKeyHandling(bool on);
    eng::RefPtr<eng::TouchListener> touchListener_;  // while in the scene
    eng::RefPtr<eng::KeyListener> keyListener_;      // while key handling is on
    bool backCancel_ = false;
};
