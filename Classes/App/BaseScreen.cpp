#include "App/BaseScreen.h"

#include "App/BaseLayer.h"
#include "App/MyApp.h"
#include "engine/actions/Action.h"
#include "engine/core/Engine.h"
#include "engine/input/EventDispatcher.h"

namespace {
constexpr float SLIDE_SECONDS = 0.25f;
constexpr float OFF_LEFT_X = -720.f;
constexpr float OFF_RIGHT_X = 720.f;
}  // namespace

BaseScreen::BaseScreen() = default;

BaseScreen::~BaseScreen() {
    unRegisterTouch();
    if (keyListener_) {
        eng::Engine::instance().eventDispatcher().removeListener(keyListener_);
        keyListener_->release();
        keyListener_ = nullptr;
    }
}

void BaseScreen::onUpdate(float dt) {}

void BaseScreen::enableControl() {
    if (!layer_) {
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
    if (on == keyPadEnabled_ && (keyListener_ || !on)) return;
    keyPadEnabled_ = on;
    eng::EventDispatcher& events = eng::Engine::instance().eventDispatcher();
    if (keyListener_) {
        events.removeListener(keyListener_);
        keyListener_->release();
        keyListener_ = nullptr;
    }
    // Without a layer there is nowhere to attach the listener yet; the next
    // call once a layer exists makes it.
    if (!on || !layer_) return;
    keyListener_ = eng::KeyListener::create();
    keyListener_->retain();
    keyListener_->onKeyPressed = [this](int key, eng::Event* e) { onKeyPressed(key, e); };
    keyListener_->onKeyReleased = [this](int key, eng::Event* e) { onKeyReleased(key, e); };
    events.addKeyListener(keyListener_, layer_);
}

void BaseScreen::registerTouch() {
    if (touchListener_ || !layer_) return;
    touchListener_ = eng::TouchListener::create();
    touchListener_->retain();
    touchListener_->setSwallowTouches(false);
    touchListener_->onTouchBegan = [this](eng::Touch* t, eng::Event* e) { return onTouchBegan(t, e); };
    touchListener_->onTouchMoved = [this](eng::Touch* t, eng::Event* e) { onTouchMoved(t, e); };
    touchListener_->onTouchEnded = [this](eng::Touch* t, eng::Event* e) { onTouchEnded(t, e); };
    touchListener_->onTouchCancelled = [this](eng::Touch* t, eng::Event* e) { onTouchCancelled(t, e); };
    eng::Engine::instance().eventDispatcher().addTouchListener(touchListener_, layer_);
}

void BaseScreen::unRegisterTouch() {
    if (!touchListener_) return;
    eng::Engine::instance().eventDispatcher().removeListener(touchListener_);
    touchListener_->release();
    touchListener_ = nullptr;
}

void BaseScreen::createAni() {
    if (!slideActions_.empty()) return;
    slideActions_.emplace_back(eng::MoveTo::create(SLIDE_SECONDS, eng::Vec2(0.f, 0.f)));
    slideActions_.emplace_back(eng::MoveTo::create(SLIDE_SECONDS, eng::Vec2(OFF_RIGHT_X, 0.f)));
    slideActions_.emplace_back(eng::MoveTo::create(SLIDE_SECONDS, eng::Vec2(0.f, 0.f)));
    slideActions_.emplace_back(eng::MoveTo::create(SLIDE_SECONDS, eng::Vec2(OFF_RIGHT_X, 0.f)));
}

void BaseScreen::onStartAniShow(int aniType) {
    aniType_ = aniType;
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
