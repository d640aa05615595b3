/*
 * Turns the progress of an interval action into a frame index and hands that frame to the target
 * when the index changes. The Animation holds the frames, delay and loop count and can be shared
 * by several actions, while each FrameAnimation keeps its own place in it.
 */
#include "engine/actions/FrameAnimation.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/ActionSupport.h"
#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/SpriteFrame.h"

namespace eng {

// ---- Animation --------------------------------------------------------------

Animation* Animation::create(const std::vector<SpriteFrame*>& frames, float delayPerFrame, int loops) {
    auto* a = new Animation();
    for (SpriteFrame* f : frames) {
        if (!f) {
            logError("Animation: a null frame was left out");
            continue;
        }
        a->frames_.emplace_back(f);
    }
    if (delayPerFrame <= 0.f) {
        logError("Animation: delay %g per frame is not positive, using 0.1 s",
                 static_cast<double>(delayPerFrame));
        // Keeps the delay above zero, since update() divides by it.
        delayPerFrame = 0.1f;
    }
    a->delay_ = delayPerFrame;
    a->loops_ = std::max(1, loops);
    return autoreleased(a);
}

Animation::~Animation() = default;

// ---- FrameAnimation ---------------------------------------------------------

FrameAnimation* FrameAnimation::create(Animation* animation) {
    ENG_ASSERT(animation, "FrameAnimation needs an animation");
    auto* a = new FrameAnimation();
    a->initWithDuration(animation->duration());
    a->animation_ = animation;
    return autoreleased(a);
}

void FrameAnimation::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    lastFrame_ = -1;
}

void FrameAnimation::update(float t) {
    const auto& frames = animation_->frames();
    // An empty animation has zero duration and still gets an update at t = 1; leaving here avoids
    // the modulo by zero below.
    if (frames.empty()) return;
    auto* display = dynamic_cast<FrameDisplay*>(target_);
    if (!display) return;
    const int total = static_cast<int>(frames.size()) * animation_->loops();
    int index = total - 1;
    if (t < 1.f) {
        // Time, not t, decides the frame: t * duration / delay lands a hair
        // under a whole number exactly on a frame boundary.
        double time = static_cast<double>(t) * duration_ + ACTION_TIME_EPSILON;
        // With 4 frames, 2 loops and a 0.1 s delay, t = 0.625 gives 0.5001 s, index 5, so frame 1
        // of the second loop. At t = 1 the index stays 7, the last frame.
        index = std::min(total - 1, static_cast<int>(std::floor(time / animation_->delayPerFrame())));
    }
    const int frame = index % static_cast<int>(frames.size());
    // Compares the index counted across loops, so a new loop sets its frame again even when there
    // is only one.
    if (index == lastFrame_) return;
    lastFrame_ = index;
    display->setSpriteFrame(frames[static_cast<size_t>(frame)].get());
}

Action* FrameAnimation::clone() const { return FrameAnimation::create(animation_.get()); }

}  // namespace eng
