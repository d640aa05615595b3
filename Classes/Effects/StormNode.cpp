/*
 * Drives a lightning effect frame by frame. initWithImage cuts the strip and starts the updates,
 * and setWalk stores the path settings. Each update within the lifetime then makes new paths when
 * the countdown runs out, lays fresh sprites along them and takes dt off the lifetime. draw shows
 * the sprites of the last layout.
 */
#include "Effects/StormNode.h"

#include <algorithm>

#include "App/MySprite.h"
#include "Effects/ListStorm.h"
#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/render/Texture.h"

namespace {
constexpr float JITTER_MAX = 2.f;
}

StormNode::StormNode(size_t segmentCapacity) : segments_(segmentCapacity) {}

StormNode::~StormNode() = default;

bool StormNode::initWithImage(int imageId, int rows, int columns, const char* what) {
    if (!Node::init()) return false;
    eng::Texture* texture = MySprite::getTexttureCacle(imageId);
    if (!texture) {
        eng::logError("%s: picture %d is missing; the effect is skipped", what, imageId);
        return false;
    }
    frames_ = ListStorm::createWithTexture(texture, columns, rows);
    if (!frames_) {
        eng::logError("%s: the effect is skipped", what);
        return false;
    }
    rows_ = rows;
    columns_ = columns;
    frameHeight_ = static_cast<float>(texture->height()) / static_cast<float>(rows);
    scheduleUpdate();
    return true;
}

void StormNode::setWalk(float jitter, float jitterMin, float step, int framesPerPath, float stopDistance) {
    ENG_ASSERT(step > 0.f, "a lightning walk needs a positive step");
    // jitterMin must not exceed 2, as std::clamp needs ordered bounds. With a minimum of 0.5, a
    // jitter of 3 becomes 2 and one of 0.1 becomes 0.5.
    jitter_ = std::clamp(jitter, jitterMin, JITTER_MAX);
    step_ = step;
    framesBetween_ = framesPerPath;
    stopDistance_ = stopDistance;
    // Zero makes the next update count down to -1, so new paths come at once.
    framesUntilNext_ = 0;
}

void StormNode::layoutSegments() {
    frames_->clear();
    segments_.clear();
    layoutPaths();
}

void StormNode::update(float dt) {
    if (lifeTime_ < 0.f) {
        // The parent may hold the last reference, and we are inside our own update.
        retain();
        unscheduleUpdate();
        removeFromParent();
        autorelease();
        return;
    }
    // With framesBetween_ at 3, new paths come on every third update.
    if (--framesUntilNext_ < 1) {
        framesUntilNext_ = framesBetween_;
        generateRandomStorm();
    }
    // The path holds for a few frames; the frames along it change every frame.
    layoutSegments();
    lifeTime_ -= dt;
}

void StormNode::draw(eng::Renderer& r, const eng::Affine& nodeToWorld, float opacity) const {
    segments_.draw(r, nodeToWorld, opacity);
}
