// Plays a list of sprite frames on a node that can show a frame (a Sprite).
#pragma once

#include <vector>

#include "engine/actions/Action.h"

namespace eng {

class SpriteFrame;

// Something that shows one sprite frame at a time. Sprite implements it.
class FrameDisplay {
public:
    virtual ~FrameDisplay() = default;
    virtual void setSpriteFrame(SpriteFrame* frame) = 0;
};

// Frames with a fixed delay between them, played `loops` times (>= 1).
class Animation : public Ref {
public:
    static Animation* create(const std::vector<SpriteFrame*>& frames, float delayPerFrame, int loops = 1);
    const std::vector<RefPtr<SpriteFrame>>& frames() const { return frames_; }
    float delayPerFrame() const { return delay_; }
    int loops() const { return loops_; }
    float duration() const {
        return delay_ * static_cast<float>(frames_.size()) * static_cast<float>(loops_);
    }

protected:
    ~Animation() override;  // out of line: SpriteFrame is only declared here
    std::vector<RefPtr<SpriteFrame>> frames_;
    float delay_ = 0.1f;
    int loops_ = 1;
};

// Frame k shows from k * delay to (k + 1) * delay; the last frame stays at the end.
// The target must implement FrameDisplay; otherwise the action only takes time.
class FrameAnimation : public IntervalAction {
public:
    static FrameAnimation* create(Animation* animation);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override;
    Animation* getAnimation() const { return animation_.get(); }

protected:
    RefPtr<Animation> animation_;
    int lastFrame_ = -1;
};

}  // namespace eng
