/*
 * Keeps a screen's input and slide animations in step with a layer that comes and goes. Touch and
 * key listeners hang on the layer, so control requests made before there is one are stored and
 * replayed by setLayer. The layer's exit callback takes the listeners away again. Back keys and
 * finish() go to MyApp, which changes the screen.
 */
#include "App/BaseScreen.h"

#include "App/BaseLayer.h"
#include "App/InputHooks.h"
#include "App/MyApp.h"
#include "engine/actions/Action.h"
#include "engine/actions/Motion.h"
#include "engine/core/Engine.h"
#include "engine/input/EventDispatcher.h"

namespace {
constexpr float SLIDE_SECONDS = 0.25f;
// A layer slides in from one screen's width to the left and out to the right.
constexpr float OFF_LEFT_X = -eng::Engine::DESIGN_SIZE.width;
constexpr float OFF_RIGHT_X = eng::Engine::DESIGN_SIZE.width;
}  // namespace

BaseScreen::BaseScreen() = default;

// The listeners' callbacks hold a plain pointer to this screen, so they must leave the dispatcher
// before it dies.
BaseScreen::~BaseScreen() {
    inputhooks::unhook(touchListener_);
    inputhooks::unhook(keyListener_);
}

void BaseScreen::onUpdate(float dt) {}

void BaseScreen::enableControl() {
    if (!layer_) {
        // The last request wins: enable then disable without a layer leaves 2, and setLayer then
        // disables.
        pendingControl_ = 1;
        return;
    }
    layer_->enableControl();
    setKeyPadEnable(true);
    registerTouch();
}

void BaseScreen::disableControl() {
    if (!layer_) {
        pendingControl_ = 2;
        return;
    }
    layer_->disableControl();
    setKeyPadEnable(false);
    unRegisterTouch();
}

void BaseScreen::onShowKeyboard(bool shown, float height) {}

void BaseScreen::onCreate() {
    pendingControl_ = 0;
    // Stays -1 until onLayerCreated makes it 1, so it tells whether the layer has been set up
    // since this call.
    backPressState_ = -1;
    keyPadEnabled_ = false;
    layer_ = nullptr;
}

BaseLayer* BaseScreen::onCreateLayer() { return BaseLayer::create(); }

void BaseScreen::onLayerCreated() {
    // A dialog that opened while the layer was still sliding in asked for the
    // controls to stay off.
    if (pendingControl_ == 2) {
        unRegisterTouch();
        setKeyPadEnable(false);
    } else {
        registerTouch();
        setKeyPadEnable(true);
    }
    if (backPressState_ == -1) backPressState_ = 1;
}

void BaseScreen::onDesTroyLayer() {
    // Only input stops here; layer_ keeps its value until setLayer(nullptr), onCreate or onDestroy
    // clears it.
    unRegisterTouch();
    setKeyPadEnable(false);
}

void BaseScreen::onDestroy() {
    layer_ = nullptr;
    slideActions_.clear();
}

bool BaseScreen::onChangeTab(std::function<void(bool)> fn) {
    tabChange_ = std::move(fn);
    return true;
}

bool BaseScreen::onTouchBegan(eng::Touch* touch, eng::Event* event) { return true; }
void BaseScreen::onTouchMoved(eng::Touch* touch, eng::Event* event) {}
void BaseScreen::onTouchEnded(eng::Touch* touch, eng::Event* event) {}
void BaseScreen::onTouchCancelled(eng::Touch* touch, eng::Event* event) {}

void BaseScreen::onKeyReleased(int key, eng::Event* event) {
    if (key == eng::KEY_BACK || key == eng::KEY_BACKSPACE) MyApp::getInstance()->onBackPress();
}

void BaseScreen::onKeyPressed(int key, eng::Event* event) {}

// A layer already held is not replaced: pass null first, or the new one is ignored and gets no
// exit callback. Null leaves a stored request waiting for the next layer.
void BaseScreen::setLayer(BaseLayer* layer) {
    if (!layer) {
        layer_ = nullptr;
        return;
    }
    if (!layer_) {
        layer_ = layer;
        // The layer leaving the scene (covered or finished) turns input off.
        layer->onBaselayerExit([this]() { onDesTroyLayer(); });
    }
    const int pending = pendingControl_;
    pendingControl_ = 0;
    if (pending == 1)
        enableControl();
    else if (pending == 2)
        disableControl();
}

void BaseScreen::setKeyPadEnable(bool on) {
    // An "on" state without a listener doesn't count as done, so a repeated call with true gets
    // through.
    if (on == keyPadEnabled_ && (keyListener_ || !on)) return;
    keyPadEnabled_ = on;
    inputhooks::unhook(keyListener_);
    // Without a layer there is nowhere to attach the listener yet; the next
    // call once a layer exists makes it.
    if (on && layer_) inputhooks::hookKeys(keyListener_, this, layer_);
}

void BaseScreen::registerTouch() {
    // Not swallowed: the layer's own controls below still see the touch.
    if (layer_) inputhooks::hookTouches(touchListener_, this, layer_, false);
}

void BaseScreen::unRegisterTouch() { inputhooks::unhook(touchListener_); }

// The order is fixed, as the aniXxx getters read by index. The list holds either nothing or all
// four, so their empty check is enough; onDestroy empties it and lets this build a new set.
void BaseScreen::createAni() {
    if (!slideActions_.empty()) return;
    slideActions_.emplace_back(eng::MoveTo::create(SLIDE_SECONDS, eng::Vec2(0.f, 0.f)));
    slideActions_.emplace_back(eng::MoveTo::create(SLIDE_SECONDS, eng::Vec2(OFF_RIGHT_X, 0.f)));
    slideActions_.emplace_back(eng::MoveTo::create(SLIDE_SECONDS, eng::Vec2(0.f, 0.f)));
    slideActions_.emplace_back(eng::MoveTo::create(SLIDE_SECONDS, eng::Vec2(OFF_RIGHT_X, 0.f)));
}

void BaseScreen::onStartAniShow(int aniType) {
    aniType_ = aniType;
    // Needs setLayer first; for other types, or without a layer, only the type is recorded.
    if ((aniType == 1 || aniType == 2) && layer_) layer_->setPositionX(OFF_LEFT_X);
}

void BaseScreen::finish() { MyApp::getInstance()->finishCurrentScreen(); }

eng::MoveTo* BaseScreen::aniShowIn() const {
    return slideActions_.empty() ? nullptr : slideActions_[0].get();
}
eng::MoveTo* BaseScreen::aniFinishOut() const {
    return slideActions_.empty() ? nullptr : slideActions_[1].get();
}
eng::MoveTo* BaseScreen::aniBackIn() const {
    return slideActions_.empty() ? nullptr : slideActions_[2].get();
}
eng::MoveTo* BaseScreen::aniHideOut() const {
    return slideActions_.empty() ? nullptr : slideActions_[3].get();
}
