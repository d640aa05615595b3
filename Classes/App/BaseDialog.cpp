/*
 * Ties a dialog's input to its time in the scene: entering hooks a swallowing touch listener and
 * the key listener, leaving drops both, and show, dismiss and the back key are passed on to the
 * application object.
 */
#include "App/BaseDialog.h"

#include "App/InputHooks.h"
#include "App/MyApp.h"
#include "engine/input/EventDispatcher.h"

BaseDialog* BaseDialog::create() {
    auto* d = new BaseDialog();
    d->init();
    return eng::autoreleased(d);
}

BaseDialog::BaseDialog() = default;

BaseDialog::~BaseDialog() {
    inputhooks::unhook(touchListener_);
    inputhooks::unhook(keyListener_);
}

bool BaseDialog::init() {
    if (!BaseLayer::init()) return false;
    backCancel_ = true;
    return true;
}

void BaseDialog::onEnter() {
    BaseLayer::onEnter();
    // Modal: a touch the dialog claims never reaches what lies below.
    inputhooks::hookTouches(touchListener_, this, this, true);
    setKeyHandling(true);
}

void BaseDialog::onExit() {
    BaseLayer::onExit();
    inputhooks::unhook(touchListener_);
    setKeyHandling(false);
}

void BaseDialog::enableControl() {
    BaseLayer::enableControl();
    setKeyHandling(true);
}

// Beyond the layer's controls only the keys go quiet here; the touch listener stays hooked until
// onExit, so a disabled dialog still gets touches.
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

// Repeating a value changes nothing: hookKeys keeps a held listener and unhook skips an empty
// handle, so onEnter and enableControl can both switch the keys on.
void BaseDialog::setKeyHandling(bool on) {
    if (on)
        inputhooks::hookKeys(keyListener_, this, this);
    else
        inputhooks::unhook(keyListener_);
}
