#include "desktop/SimulatedAdDialog.h"

#include <cmath>

#include "AdvGame/AdvHelper.h"
#include "App/MySprite.h"
#include "App/ResIds.h"
#include "desktop/CloseButton.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Label.h"
#include "engine/scene/ShapeNode.h"
#include "engine/scene/Sprite.h"

namespace {

constexpr float W = 600.f;
constexpr float H = 760.f;
constexpr float BAR_W = 480.f;
constexpr float BAR_H = 16.f;

}  // namespace

SimulatedAdDialog* SimulatedAdDialog::create(Kind kind, int network, float seconds, Finished finished) {
    auto* d = new SimulatedAdDialog();
    d->initAd(kind, network, seconds, std::move(finished));
    return eng::autoreleased(d);
}

bool SimulatedAdDialog::initAd(Kind kind, int network, float seconds, Finished finished) {
    if (!BaseDialog::init()) return false;
    kind_ = kind;
    seconds_ = left_ = seconds;
    onFinished_ = std::move(finished);
    setContentSize(eng::Size(W, H));
    setAnchorPoint(eng::Vec2(0.f, 0.f));
    // Centred on (360, 600) by its lower left corner, which lands at (60, 220).
    setPosition(eng::Vec2(360.f - W / 2.f, 600.f - H / 2.f));

    // A plain card in the game's colours: it is a stand-in, and says so.
    eng::ShapeNode* card = eng::ShapeNode::create();
    // Two filled rectangles make the frame: the light one shows only as a border 8 wide around the
    // dark one.
    card->drawSolidRect(eng::Vec2(0.f, 0.f), eng::Vec2(W, H), eng::Color4F(0.93f, 0.88f, 1.f, 1.f));
    card->drawSolidRect(eng::Vec2(8.f, 8.f), eng::Vec2(W - 8.f, H - 8.f),
                        eng::Color4F(0.16f, 0.09f, 0.33f, 1.f));
    addChild(card);

    const bool rewarded = kind == Kind::Rewarded;
    eng::Label* head =
        eng::Label::create(rewarded ? "Rewarded video" : "Advertisement", ResId::FONT_ARIAL, 44.f);
    head->setPosition(eng::Vec2(W / 2.f, H - 80.f));
    addChild(head, 1);
    eng::Label* who =
        eng::Label::create("Simulated ad network " + std::to_string(network), ResId::FONT_ARIAL, 28.f);
    who->setTextColor(eng::Color4B(200, 190, 240, 255));
    who->setPosition(eng::Vec2(W / 2.f, H - 130.f));
    addChild(who, 1);

    if (eng::Sprite* logo = MySprite::create(ResId::IMG_LOGO)) {
        logo->setScale(0.8f);
        logo->setPosition(eng::Vec2(W / 2.f, H / 2.f + 70.f));
        addChild(logo, 1);
    }
    eng::Label* line = eng::Label::create(
        rewarded ? "Watch to the end for more time" : "Thanks for playing Zafirel", ResId::FONT_ARIAL, 30.f);
    line->setPosition(eng::Vec2(W / 2.f, H / 2.f - 90.f));
    addChild(line, 1);

    eng::ColorLayer* track = eng::ColorLayer::create(eng::Color4B(70, 50, 120, 255), BAR_W, BAR_H);
    track->setPosition(eng::Vec2((W - BAR_W) / 2.f, 230.f));
    addChild(track, 1);
    progress_ = eng::ColorLayer::create(eng::Color4B(254, 220, 90, 255), BAR_W, BAR_H);
    // The bar lies exactly over its track, one layer higher, and showCountdown stretches it from
    // nothing to full width.
    progress_->setPosition(track->getPosition());
    progress_->setScaleX(0.f);
    addChild(progress_, 2);
    countdown_ = eng::Label::create("", ResId::FONT_ARIAL, 30.f);
    countdown_->setPosition(eng::Vec2(W / 2.f, 190.f));
    addChild(countdown_, 1);
    // Fills in the label and the bar now, so the first frame does not show an empty text.
    showCountdown();

    menu_ = CloseButton::add(this, W / 2.f, 95.f, 0.7f, [this] { closeEarly(); });

    scheduleUpdate();
    return true;
}

void SimulatedAdDialog::showCountdown() {
    // Rounded up, so 4.2 seconds left reads 5, and the text for the end appears only when left_ is
    // zero.
    const int whole = static_cast<int>(std::ceil(left_));
    if (kind_ == Kind::Rewarded) {
        countdown_->setString(whole > 0 ? "Reward in " + std::to_string(whole) + " s" : "Reward earned");
    } else {
        countdown_->setString(whole > 0 ? "Closes in " + std::to_string(whole) + " s" : "");
    }
    // With 2 of 5 seconds left the scale is 1 - 0.4 = 0.6. A length of zero counts as full, which
    // avoids dividing by zero.
    progress_->setScaleX(seconds_ > 0.f ? 1.f - left_ / seconds_ : 1.f);
}

void SimulatedAdDialog::update(float dt) {
    if (finished_) return;
    left_ -= dt;
    // A long frame can overshoot; the clamp keeps the bar from growing past its track.
    if (left_ < 0.f) left_ = 0.f;
    showCountdown();
    if (left_ <= 0.f) {
        // Only a rewarded video that ran to its end earns STATE_GIFT_DONE; a full-screen card
        // reports STATE_CLOSED here just as it does when closed early.
        finish(kind_ == Kind::Rewarded ? AdvHelper::STATE_GIFT_DONE : AdvHelper::STATE_CLOSED);
    }
}

void SimulatedAdDialog::closeEarly() {
    if (finished_) return;
    finish(AdvHelper::STATE_CLOSED);
}

void SimulatedAdDialog::onKeyReleased(int key, eng::Event* event) {
    if (key == eng::KEY_BACK || key == eng::KEY_BACKSPACE) closeEarly();
}

void SimulatedAdDialog::finish(int state) {
    // Set before anything else, so a close or an update that arrives during the dismissal returns
    // at once.
    finished_ = true;
    unscheduleUpdate();
    // Held: dismissing may drop the manager's reference.
    eng::RefPtr<SimulatedAdDialog> hold(this);
    // The callback is moved to a local and called last, after dismiss, so it does not depend on
    // the dialog's members while it runs. An empty callback is allowed.
    Finished done = std::move(onFinished_);
    dismiss();
    if (done) done(state);
}
