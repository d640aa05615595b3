/*
 * Plays a strip picture as a frame animation on a sprite made for the run. init and add cut the
 * strip through a list shared by the class, and the object copies that list, so a strip has to be
 * cut before getFirst, getAnimate or a run. runAcWithCb puts the first frame on a sprite and gives
 * that sprite the actions. A single play ends in onFinisAni and an early end goes through stop;
 * both let the sprite go.
 */
#include "Effects/BaseAction.h"

#include <utility>

#include "App/MySprite.h"
#include "engine/actions/Action.h"
#include "engine/actions/FrameAnimation.h"
#include "engine/actions/Sequences.h"
#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"

namespace {
// A shorter delay than this starts the strip at once.
constexpr float MIN_DELAY = 0.01f;
constexpr int LOOP_FOREVER = -1;
}  // namespace

std::vector<eng::RefPtr<eng::SpriteFrame>> BaseAction::mList;

BaseAction::BaseAction() = default;
BaseAction::~BaseAction() = default;

void BaseAction::releaseSharedFrames() { mList.clear(); }

bool BaseAction::init(int image, int rows, int columns, float width, float height) {
    mList.clear();
    return cut(image, rows, columns, width, height);
}

// The copy taken in cut is the whole shared list, not just the new strip, so an add has to follow
// its own init with no other cut or release between them.
bool BaseAction::add(int image, int rows, int columns, float width, float height) {
    return cut(image, rows, columns, width, height);
}

bool BaseAction::cut(int image, int rows, int columns, float width, float height) {
    ENG_ASSERT(rows > 0 && columns > 0 && width > 0.f && height > 0.f,
               "BaseAction: a strip has at least one frame of some size");
    eng::Texture* texture = MySprite::getTexttureCacle(image);
    if (!texture) {
        eng::logError("BaseAction: strip picture %d is missing; no animation", image);
        return false;
    }
    const int n = rows * columns;
    for (int f = 0; f < n; ++f) {
        // The remainder picks the column and the whole-number division the row: with 2 rows of 4
        // columns at 90 x 90, frame 5 is column 1, row 1, at (90, 90).
        const eng::Rect rect(width * static_cast<float>(f % columns),
                             height * static_cast<float>(f / columns), width, height);
        mList.emplace_back(eng::SpriteFrame::create(texture, rect));
    }
    // Our own copy: the next strip cut refills the shared list, and this
    // animation must still play the strip it was made with.
    frames_ = mList;
    return true;
}

eng::FrameAnimation* BaseAction::getAnimate(float delayPerFrame) const {
    ENG_ASSERT(!frames_.empty(), "BaseAction: no strip has been cut");
    std::vector<eng::SpriteFrame*> frames;
    frames.reserve(frames_.size());
    for (const auto& f : frames_) frames.push_back(f.get());
    return eng::FrameAnimation::create(eng::Animation::create(frames, delayPerFrame, 1));
}

eng::Sprite* BaseAction::getFirst() const {
    ENG_ASSERT(!frames_.empty(), "BaseAction: no strip has been cut");
    return eng::Sprite::createWithSpriteFrame(frames_.front().get());
}

eng::Sprite* BaseAction::runAcWithCb(eng::Node* parent, const eng::Vec2& position, int loops,
                                     float delayPerFrame, float scale, float delay,
                                     std::function<void()> completion) {
    ENG_ASSERT(parent, "BaseAction: no parent to run on");
    // Nothing sets started_ back, not even stop(), so a stopped object cannot be run again.
    ENG_ASSERT(!started_, "BaseAction: an animation runs once; make another");
    started_ = true;
    completion_ = std::move(completion);
    eng::Sprite* sprite = getFirst();
    sprite_ = sprite;
    sprite->setPosition(position);
    sprite->setScale(scale);
    // The tag is read here once: a setTag after the run has started changes this object but not
    // its sprite.
    sprite->setTag(tag_);
    parent->addChild(sprite, Z_ORDER);

    if (loops == LOOP_FOREVER) {
        // A looping run uses neither the delay nor the finish call, so it does not reach the
        // completion by itself.
        sprite->runAction(eng::RepeatForever::create(getAnimate(delayPerFrame)));
        return sprite;
    }
    // The actions hold the object until they end or are dropped with the
    // sprite, so a show cut short (its layer torn down) frees it as well.
    eng::RefPtr<BaseAction> self(this);
    eng::Call* finish = eng::Call::create([self]() { self->onFinisAni(); });
    if (delay >= MIN_DELAY) {
        sprite->setVisible(false);
        sprite->runAction(eng::Sequence::create(eng::Delay::create(delay),
                                                eng::Call::create([self]() { self->onAfterDelay(); }),
                                                getAnimate(delayPerFrame), finish));
    } else {
        sprite->runAction(eng::Sequence::create(getAnimate(delayPerFrame), finish));
    }
    return sprite;
}

void BaseAction::onAfterDelay() {
    if (sprite_) sprite_->setVisible(true);
}

void BaseAction::onFinisAni() {
    // Makes the completion run at most once, and not at all after stop(), which sets the same
    // flag.
    if (finished_) return;
    finished_ = true;
    // The completion or the removal may drop the last other reference.
    eng::RefPtr<BaseAction> hold(this);
    // Moved to a local first, so a completion that calls stop() clears only the member and not the
    // function being run. That stop() also empties sprite_, hence the test after the call.
    std::function<void()> completion = std::move(completion_);
    completion_ = nullptr;
    if (completion) completion();
    if (sprite_) sprite_->removeFromParent();
    sprite_.reset();
}

void BaseAction::stop() {
    finished_ = true;
    // Removing the sprite can drop the actions, and with them the last reference to this object,
    // while sprite_ is still to be reset.
    eng::RefPtr<BaseAction> hold(this);
    completion_ = nullptr;
    if (sprite_) sprite_->removeFromParent();
    sprite_.reset();
}
