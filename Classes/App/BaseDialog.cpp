#include "App/BaseDialog.h"

#include "App/MyApp.h"
#include "engine/core/Engine.h"
#include "engine/input/EventDispatcher.h"

BaseDialog* BaseDialog::create() {
    auto* d = new BaseDialog();
    d->init();
    return eng::autoreleased(d);
}

BaseDialog::~BaseDialog() {
    eng::EventDispatcher& events = eng::Engine::instance().eventDispatcher();
    if (touchListener_) {
        events.removeListener(touchListener_);
        touchListener_->release();
    }
    if (keyListener_) {
        events.removeListener(keyListener_);
        keyListener_->release();
    }
}

bool BaseDialog::init() {
    if (!BaseLayer::init()) return false;
    backCancel_ = true;
    return true;
}

void BaseDialog::onEnter() {
    BaseLayer::onEnter();
    if (!touchListener_) {
        touchListener_ = eng::TouchListener::create();
        touchListener_->retain();
        // Modal: a touch the dialog claims never reaches what lies below.
        touchListener_->setSwallowTouches(true);
        touchListener_->onTouchBegan = [this](eng::Touch* t, eng::Event* e) { return onTouchBegan(t, e); };
        touchListener_->onTouchMoved = [this](eng::Touch* t, eng::Event* e) { onTouchMoved(t, e); };
        touchListener_->onTouchEnded = [this](eng::Touch* t, eng::Event* e) { onTouchEnded(t, e); };
        touchListener_->onTouchCancelled = [this](eng::Touch* t, eng::Event* e) { onTouchCancelled(t, e); };
        eng::Engine::instance().eventDispatcher().addTouchListener(touchListener_, this);
    }
    setKeyHandling(true);
}

void BaseDialog::onExit() {
    BaseLayer::onExit();
    if (touchListener_) {
        eng::Engine::instance().eventDispatcher().removeListener(touchListener_);
        touchListener_->release();
        touchListener_ = nullptr;
    }
    setKeyHandling(false);
}

void BaseDialog::enableControl() {
    BaseLayer::enableControl();
    setKeyHandling(true);
}

void BaseDialog::disableControl() {
    BaseLayer::disableControl();
    setKeyHandling(false);
}

void BaseDialog::show() { MyApp::getInstance()->addDialog(this); }

void BaseDialog::dismiss() { MyApp::getInstance()->removeDialog(this); }

bool BaseDialog::onTouchBegan(eng::Touch* touch, eng::Event* event) { return true; }

void BaseDialog::onKeyReleased(int key, eng::Event* event) {
    if (key == eng::KEY_BACK || key == eng::KEY_BACKSPACE) MyApp::getInstance()->onBackPress();
}

void BaseDialog::setKeyHandling(bool on) {
    eng::EventDispatcher& events = eng::Engine::instance().eventDispatcher();
    if (!on) {
        if (keyListener_) {
            events.removeListener(keyListener_);
            keyListener_->release();
            keyListener_ = nullptr;
        }
        return;
    }
    if (keyListener_) return;
    keyListener_ = eng::KeyListener::create();
    keyListener_->retain();
    keyListener_->onKeyPressed = [this](int key, eng::Event* e) { onKeyPressed(key, e); };
    keyListener_->onKeyReleased = [this](int key, eng::Event* e) { onKeyReleased(key, e); };
    events.addKeyListener(keyListener_, this);
}
