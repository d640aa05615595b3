/*
 * Builds a message box from a background, two labels and a button menu, and closes it after a
 * button or, while it is cancellable, on a tap beside it or the back key. create adds a positive
 * and a negative button; setNaturalBT can add a third below them. Each setter marks its button in
 * added_, stores the callback and gives the button and its caption the same tag. A click comes to
 * onClickBt, which picks the callback by that tag, runs it and then dismisses the box.
 */
#include "App/Dialog.h"

#include "App/MySprite.h"
#include "App/PictureButton.h"
#include "App/ResIds.h"
#include "engine/core/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ImageButton.h"

namespace {

constexpr float FONT_SIZE = 36.f;

// A button and its caption share a tag without clashing, because the button is looked up among the
// menu's children and the caption among the dialog's.
constexpr int TAG_POSITIVE = 1;
constexpr int TAG_NEUTRAL = 2;
constexpr int TAG_NEGATIVE = 3;
constexpr int ADDED_NEGATIVE = 1;
constexpr int ADDED_NEUTRAL = 2;
constexpr int ADDED_POSITIVE = 4;

// With two buttons they sit side by side, a 236-wide button and a 20-point gap
// either side of the centre line.
constexpr float CENTRE_X = Dialog::W / 2.f;
// With W at 676 the centre is 338, so the left button sits at 338 - 118 - 20 = 200 and the right
// one at 338 + 118 + 20 = 476.
constexpr float LEFT_X = Dialog::W / 2.f - 236.f / 2.f - 20.f;
constexpr float RIGHT_X = Dialog::W / 2.f + 236.f / 2.f + 20.f;
constexpr float BUTTON_Y = 175.f;
constexpr float CAPTION_Y = 180.f;

}  // namespace

Dialog* Dialog::create(const std::string& message, const std::string& positiveText,
                       ButtonCallback positiveCallback, const std::string& negativeText,
                       ButtonCallback negativeCallback) {
    auto* d = new Dialog();
    d->init(message);
    d->setpositiveBT(positiveText, std::move(positiveCallback));
    d->setNegativeBT(negativeText, std::move(negativeCallback));
    return eng::autoreleased(d);
}

bool Dialog::init(const std::string& message) {
    if (!BaseDialog::init()) return false;
    added_ = 0;

    eng::Sprite* bg = MySprite::create(ResId::IMG_POPUP_BG);
    if (bg) {
        bg->setPosition(eng::Vec2(W / 2.f, H / 2.f));
        addChild(bg);
    }

    title_ = eng::Label::create("", ResId::FONT_ARIAL, FONT_SIZE, eng::Size(W - 30.f, 60.f),
                                eng::TextHAlign::Center, eng::TextVAlign::Center);
    title_->setPosition(eng::Vec2(W / 2.f, 350.f));
    addChild(title_);

    message_ = eng::Label::create(message, ResId::FONT_ARIAL, FONT_SIZE, eng::Size(W - 30.f, 160.f),
                                  eng::TextHAlign::Center, eng::TextVAlign::Center);
    message_->setPosition(eng::Vec2(W / 2.f, 360.f));
    addChild(message_);

    menu_ = eng::ButtonMenu::create();
    menu_->setAnchorPoint(eng::Vec2(0.f, 0.f));
    menu_->setPosition(eng::Vec2(0.f, 0.f));
    addChild(menu_);

    setContentSize(eng::Size(W, H));
    setAnchorPoint(eng::Vec2(0.f, 0.f));
    // Anchored at its lower left corner, the box goes to x 360 - 338 = 22 and y 600 - 319 = 281,
    // which puts its middle at (360, 600).
    setPosition(eng::Vec2(360.f - W / 2.f, 600.f - H / 2.f));
    cancellable_ = true;
    return true;
}

void Dialog::setpositiveBT(const std::string& text, ButtonCallback cb) {
    // A second call is logged and dropped; the first text and callback stay.
    if (added_ & ADDED_POSITIVE) {
        eng::logDebug("Dialog: the positive button is already there");
        return;
    }
    added_ |= ADDED_POSITIVE;
    positive_ = std::move(cb);
    positiveText_ = text;

    eng::ImageButton* b = PictureButton::createForDialog(ResId::IMG_BUTTON_RESUME_POPUP,
                                                         [this](eng::Ref* sender) { onClickBt(sender); });
    float x = CENTRE_X;
    // A lone button is centred. If the negative one is there, it moves from 338 to 476 and this
    // one takes 200, so the order of the two calls does not change the layout.
    if (eng::Node* negative = menu_->getChildByTag(TAG_NEGATIVE)) {
        negative->setPositionX(RIGHT_X);
        if (eng::Node* caption = getChildByTag(TAG_NEGATIVE)) caption->setPositionX(RIGHT_X);
        x = LEFT_X;
    }
    b->setPosition(eng::Vec2(x, BUTTON_Y));
    menu_->addChild(b, 0, TAG_POSITIVE);

    eng::Label* caption = eng::Label::create(text, ResId::FONT_ARIAL, FONT_SIZE);
    caption->setPosition(eng::Vec2(x, CAPTION_Y));
    addChild(caption, 1, TAG_POSITIVE);
}

void Dialog::setNegativeBT(const std::string& text, ButtonCallback cb) {
    if (added_ & ADDED_NEGATIVE) {
        eng::logDebug("Dialog: the negative button is already there");
        return;
    }
    added_ |= ADDED_NEGATIVE;
    negative_ = std::move(cb);
    negativeText_ = text;

    eng::ImageButton* b = PictureButton::createForDialog(ResId::IMG_BUTTON_MENU,
                                                         [this](eng::Ref* sender) { onClickBt(sender); });
    float x = CENTRE_X;
    if (eng::Node* positive = menu_->getChildByTag(TAG_POSITIVE)) {
        positive->setPositionX(LEFT_X);
        if (eng::Node* caption = getChildByTag(TAG_POSITIVE)) caption->setPositionX(LEFT_X);
        x = RIGHT_X;
    }
    b->setPosition(eng::Vec2(x, BUTTON_Y));
    menu_->addChild(b, 0, TAG_NEGATIVE);

    eng::Label* caption = eng::Label::create(text, ResId::FONT_ARIAL, FONT_SIZE);
    caption->setPosition(eng::Vec2(x, CAPTION_Y));
    // The caption belongs to the dialog, not to the button, so it does not follow when the button
    // moves; setpositiveBT has to shift both.
    addChild(caption, 1, TAG_NEGATIVE);
}

void Dialog::setNaturalBT(const std::string& text, ButtonCallback cb) {
    if (added_ & ADDED_NEUTRAL) {
        eng::logDebug("Dialog: the neutral button is already there");
        return;
    }
    added_ |= ADDED_NEUTRAL;
    neutral_ = std::move(cb);
    neutralText_ = text;

    eng::ImageButton* b = eng::ImageButton::create(MySprite::create(ResId::IMG_BUTTON_EXIT),
                                                   MySprite::create(ResId::IMG_BUTTON_EXIT),
                                                   [this](eng::Ref* sender) { onClickBt(sender); });
    // On a row of its own at y 80, under the others at 175, so no button has to make room.
    b->setPosition(eng::Vec2(CENTRE_X, 80.f));
    menu_->addChild(b, 0, TAG_NEUTRAL);

    eng::Label* caption = eng::Label::create(text, ResId::FONT_ARIAL, FONT_SIZE);
    caption->setPosition(eng::Vec2(CENTRE_X, 85.f));
    addChild(caption, 1, TAG_NEUTRAL);
}

void Dialog::show() { BaseDialog::show(); }

void Dialog::dismiss() { BaseDialog::dismiss(); }

bool Dialog::onTouchBegan(eng::Touch* touch, eng::Event* event) {
    if (!isVisible() || !cancellable_ || !touch) return false;
    const eng::Vec2 p = convertToNodeSpace(touch->getLocation());
    // Inside the box the touch is left unclaimed, so that the buttons can still get it.
    if (eng::Rect(0.f, 0.f, W, H).containsPoint(p)) return false;
    // A tap beside the box closes it, the way the player expects of a popup.
    dismiss();
    return true;
}

void Dialog::onKeyReleased(int key, eng::Event* event) {
    // Dismisses this box directly, where the base class would call onBackPress; a box that is not
    // cancellable ignores the key.
    if (key == eng::KEY_BACK && cancellable_) dismiss();
}

void Dialog::onClickBt(eng::Ref* button) {
    auto* node = dynamic_cast<eng::Node*>(button);
    if (!node) return;
    // The callback may open another dialog or leave the screen; the dialog
    // must outlive it to dismiss itself afterwards.
    eng::RefPtr<Dialog> hold(this);
    switch (node->getTag()) {
        case TAG_NEGATIVE:
            if (negative_) negative_(button);
            break;
        case TAG_NEUTRAL:
            if (neutral_) neutral_(button);
            break;
        case TAG_POSITIVE:
            if (positive_) positive_(button);
            break;
        default:
            return;
    }
    // Reached even where the callback is empty, so a button can serve just to close the box.
    dismiss();
}
