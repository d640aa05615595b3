#include "Menu/EndGameDialog.h"

#include <string>

#include "App/MySprite.h"
#include "App/PictureButton.h"
#include "App/Res.h"
#include "App/ResIds.h"
#include "App/Sound.h"
#include "engine/actions/Action.h"
#include "engine/actions/Motion.h"
#include "engine/actions/Sequences.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ImageButton.h"

namespace {

constexpr float PANEL_WIDTH = 676.f;
// The box's picture is drawn centred here, and the buttons round it.
constexpr float BOX_CENTRE_X = 360.f;
constexpr int CAPTION_Z = 1;
const eng::Color4B GOLD(254, 253, 163, 255);

eng::ImageButton* makeButton(int img, int tag, const eng::Vec2& at, eng::ImageButton::Callback cb) {
    eng::ImageButton* b = PictureButton::createForDialog(img, std::move(cb));
    b->setPosition(at);
    b->setTag(tag);
    return b;
}

}  // namespace

EndGameDialog* EndGameDialog::create(int unused, int score, ClickCallback callback) {
    auto* d = new EndGameDialog();
    d->initWithScore(score, std::move(callback));
    return eng::autoreleased(d);
}

bool EndGameDialog::initWithScore(int score, ClickCallback callback) {
    // The layer's own set-up only: the back-cancel flag stays off, so the
    // back key cannot skip the choice.
    if (!BaseLayer::init()) return false;

    if (eng::Sprite* bg = MySprite::create(ResId::IMG_POPUP_BG)) {
        bg->setPosition(eng::Vec2(360.f, 600.f));
        addChild(bg);
    }

    // Centred on the box's picture, as the two buttons are (not on half the
    // box's width, which would put them 22 and 10 points left of it).
    eng::Label* title =
        eng::Label::create("GAME OVER", ResId::FONT_ARIAL, 44.f, eng::Size(PANEL_WIDTH - 30.f, 60.f),
                           eng::TextHAlign::Center, eng::TextVAlign::Center);
    title->setPosition(eng::Vec2(BOX_CENTRE_X, 680.f));
    addChild(title);

    score_ = eng::Label::create("Your score: " + std::to_string(score), ResId::FONT_ARIAL, 44.f);
    score_->setTextColor(GOLD);
    score_->setPosition(eng::Vec2(BOX_CENTRE_X, 590.f));
    addChild(score_, 0, TAG_SCORE);

    menu_ = eng::ButtonMenu::create();
    menu_->setAnchorPoint(eng::Vec2(0.f, 0.f));
    menu_->setPosition(eng::Vec2(0.f, 0.f));
    auto click = [this](eng::Ref* sender) { onClick(sender); };
    menu_->addChild(makeButton(ResId::IMG_BUTTON_MENU, TAG_MENU, eng::Vec2(217.f, 450.f), click), 0,
                    TAG_MENU);
    menu_->addChild(makeButton(ResId::IMG_BUTTON_RESUME_POPUP, TAG_RESTART, eng::Vec2(503.f, 450.f), click),
                    0, TAG_RESTART);
    addChild(menu_);

    // Captions over the buttons, outside the menu.
    eng::Label* menuCaption = eng::Label::create("Menu", ResId::FONT_ARIAL, 36.f);
    menuCaption->setPosition(eng::Vec2(217.f, 453.f));
    addChild(menuCaption, CAPTION_Z);
    eng::Label* restartCaption = eng::Label::create("Restart", ResId::FONT_ARIAL, 36.f);
    restartCaption->setPosition(eng::Vec2(503.f, 453.f));
    addChild(restartCaption, CAPTION_Z);

    callback_ = std::move(callback);
    return true;
}

void EndGameDialog::showNewBest() {
    if (showsNewBest()) return;
    eng::Label* best = eng::Label::create(NEW_BEST_TEXT, ResId::FONT_COLOSSALIS, 56.f);
    best->setTextColor(GOLD);
    best->setPosition(eng::Vec2(BOX_CENTRE_X, 790.f));
    addChild(best, CAPTION_Z, TAG_NEW_BEST);
    // A gentle beat, so that the line is seen.
    best->runAction(eng::RepeatForever::create(
        eng::Sequence::create(eng::ScaleTo::create(0.6f, 1.08f), eng::ScaleTo::create(0.6f, 1.f))));
}

bool EndGameDialog::showsNewBest() const { return getChildByTag(TAG_NEW_BEST) != nullptr; }

void EndGameDialog::onClick(eng::Ref* sender) {
    playSoundEffect(Res::getInstance()->getSound(ResId::SOUND_CLICK));
    // The callback may leave the game screen; the dialog still closes itself.
    eng::RefPtr<EndGameDialog> hold(this);
    if (callback_) {
        // Calling a copy keeps the running function alive even if callback_ is changed during the
        // call.
        ClickCallback cb = callback_;
        cb(sender);
    }
    dismiss();
}
