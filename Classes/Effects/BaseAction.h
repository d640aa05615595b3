// A strip picture played as a frame animation on a sprite of its own: the
// flames round a line or colour gem (Ani4) and the bomb's explosion (AniBomb).
//
// Cutting a strip (init, add) refills one frame list shared by every
// animation, mList, and the animation keeps a copy of it: two animations
// built one right after the other each play their own strip, whenever they
// are run. The create functions let the shared list go once their strip is
// cut, so it holds no pictures between animations.
//
// Played once (loops other than -1), the animation holds itself until its
// sprite has played to the end, calls its completion function, removes the
// sprite and lets go: callers start it and forget it.
//
//     if (AniBomb* blast = AniBomb::create())
//         blast->runAc(layer, centre, 1, 0.085f, 2.3f, 0.f);
//
// Looping (loops -1), the sprite runs until it is removed, and nothing holds
// the animation object for it: an object that is only pointed at is freed
// when the frame ends. Whoever keeps it to reach it later holds it with an
// eng::RefPtr<BaseAction> (or keeps only the returned sprite, which its
// parent holds), and ends the loop with stop() or by removing the sprite.
//
//     gem->lazerAnim = Ani4::create();  // eng::RefPtr<BaseAction>
//     if (gem->lazerAnim) gem->lazerAnim->runAc(gem, centre, -1, 0.15f, 1.f, 0.f);
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

namespace eng {
class FrameAnimation;
class Node;
class Sprite;
class SpriteFrame;
}  // namespace eng

class BaseAction : public eng::Ref {
public:
    // Where the animation's sprite sits among its parent's children.
    static constexpr int Z_ORDER = 21;

    // Empties mList and cuts rows x columns frames of `width` x `height` from
    // the picture, row by row: frame f is (width * (f % columns), height *
    // (f / columns), width, height). False (logged) when the picture is
    // missing.
    bool init(int image, int rows, int columns, float width, float height);
    // The same, appending to mList.
    bool add(int image, int rows, int columns, float width, float height);

    // The frames cut for this animation, played once.
    eng::FrameAnimation* getAnimate(float delayPerFrame) const;
    // A new sprite showing the first frame.
    eng::Sprite* getFirst() const;

    eng::Sprite* runAc(eng::Node* parent, const eng::Vec2& position, int loops, float delayPerFrame,
                       float scale, float delay) {
        return runAcWithCb(parent, position, loops, delayPerFrame, scale, delay, nullptr);
    }
    // Adds the sprite to `parent` at z Z_ORDER, with the position, the scale
    // and this object's tag. Loops -1 plays forever; anything else plays the
    // strip once: after `delay` seconds (hidden until then) when the delay
    // is 0.01 s or more, then onFinisAni. One run per object. Returns the sprite.
    eng::Sprite* runAcWithCb(eng::Node* parent, const eng::Vec2& position, int loops, float delayPerFrame,
                             float scale, float delay, std::function<void()> completion);
    // Shows the sprite when its delay is over.
    void onAfterDelay();
    // The strip has played: calls the completion function, removes the sprite.
    void onFinisAni();
    // Ends a run early (a looping one, or before its end): removes the
    // sprite; the completion function is not called.
    void stop();

    eng::Sprite* getSprite() const { return sprite_.get(); }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    const std::vector<eng::RefPtr<eng::SpriteFrame>>& frames() const { return frames_; }
    // The shared list the last cut filled.
    static const std::vector<eng::RefPtr<eng::SpriteFrame>>& sharedFrames() { return mList; }

protected:
    BaseAction();
    ~BaseAction() override;
    bool cut(int image, int rows, int columns, float width, float height);
    static void releaseSharedFrames();
    // create() of a one-strip animation: the strip cut at once, or none.
    template <class Animation>
    static Animation* createCut(int image, int rows, int columns, float width, float height) {
        auto* a = new Animation();
        const bool cut = a->init(image, rows, columns, width, height);
        releaseSharedFrames();
        if (!cut) {
            a->release();
            return nullptr;
        }
        return eng::autoreleased(a);
    }

    static std::vector<eng::RefPtr<eng::SpriteFrame>> mList;

    std::vector<eng::RefPtr<eng::SpriteFrame>> frames_;  // this animation's strip, as cut
    // Held so that the object can always reach it; its parent holds it in the tree.
    eng::RefPtr<eng::Sprite> sprite_;
    std::function<void()> completion_;
    int tag_ = 0;
    bool started_ = false;
    bool finished_ = false;
};
