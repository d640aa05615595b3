// A screen: long-lived state plus a layer that is built again each time the
// screen becomes current. The screen manager (MyApp) drives the life cycle.
#pragma once

#include <functional>
#include <vector>

#include "engine/actions/Motion.h"
#include "engine/core/Ref.h"

namespace eng {
class Touch;
class Event;
class TouchListener;
class KeyListener;
class MoveTo;
}  // namespace eng

class BaseLayer;

class BaseScreen : public eng::Ref {
public:
    ~BaseScreen() override;

    // The screen's tick, every 0.02 s or more (the manager's interval
    // callback). hasTick: whether onUpdate does anything; on a screen
    // without a tick of its own, a still window need not step frames for it.
    virtual void onUpdate(float dt);
    virtual bool hasTick() const { return false; }
    virtual void enableControl();
    virtual void disableControl();
    virtual void onShowKeyboard(bool shown, float height);
    virtual void onCreate();
    virtual BaseLayer* onCreateLayer();
    virtual void onLayerCreated();
    virtual void onDesTroyLayer();
    virtual void onDestroy();
    virtual bool onChangeTab(std::function<void(bool)> fn);
    virtual bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    virtual void onTouchMoved(eng::Touch* touch, eng::Event* event);
    virtual void onTouchEnded(eng::Touch* touch, eng::Event* event);
    virtual void onTouchCancelled(eng::Touch* touch, eng::Event* event);
    virtual void onKeyReleased(int key, eng::Event* event);
    virtual void onKeyPressed(int key, eng::Event* event);

    void setLayer(BaseLayer* layer);
    BaseLayer* getLayer() const { return layer_; }
    void setKeyPadEnable(bool on);
    void registerTouch();
    void unRegisterTouch();
    void createAni();
    void onStartAniShow(int aniType);
    void finish();
    int getStateBackPress() const { return backPressState_; }

    // The four slide actions (null until createAni).
    eng::MoveTo* aniShowIn() const;
    eng::MoveTo* aniFinishOut() const;
    eng::MoveTo* aniBackIn() const;
    eng::MoveTo* aniHideOut() const;
    bool hasSlideActions() const { return !slideActions_.empty(); }

    // For tests and the manager.
    bool isKeyPadEnabled() const { return keyPadEnabled_; }
    bool hasTouchListener() const { return static_cast<bool>(touchListener_); }
    int getPendingControl() const { return pendingControl_; }
    int getAniType() const { return aniType_; }

protected:
    // Out of line: the slide actions are only declared here.
    BaseScreen();

    BaseLayer* layer_ = nullptr;                     // not owned: the manager's scene holds the layer
    eng::RefPtr<eng::TouchListener> touchListener_;  // while registered
    eng::RefPtr<eng::KeyListener> keyListener_;      // while the keypad is on
    bool keyPadEnabled_ = false;
    std::function<void(bool)> tabChange_;
    int backPressState_ = -1;
    std::vector<eng::RefPtr<eng::MoveTo>> slideActions_;  // show-in, finish-out, back-in, hide-out
    int pendingControl_ = 0;                              // 0 none, 1 enable, 2 disable
    int aniType_ = 0;
};
