#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/input/EventDispatcher.h"
#include "engine/ui/HitTest.h"

namespace eng {

namespace {

// A finger moves a little even when it means to tap: below this distance
// (design units) a touch is still a tap, not a scroll.
constexpr float TAP_SLOP = 10.f;
// A flick glides on; the speed falls by e every 1/GLIDE_DECAY seconds.
constexpr float GLIDE_DECAY = 5.f;
constexpr float GLIDE_MIN_SPEED = 30.f;  // points per second
// A finger that rested this long before lifting does not fling.
constexpr int64_t FLING_WINDOW_MS = 100;

}  // namespace

ScrollView* ScrollView::create(const Size& viewSize, Node* container) {
    auto* v = new ScrollView();
    v->initView(viewSize, container);
    return autoreleased(v);
}

void ScrollView::initView(const Size& viewSize, Node* container) {
    init();
    setContentSize(viewSize);
    container_ = container ? container : Node::create();
    container_->setAnchorPoint(Vec2(0.f, 0.f));
    container_->setPosition(Vec2(0.f, 0.f));
    if (container_->getContentSize() == Size()) container_->setContentSize(viewSize);
    addChild(container_);
}

void ScrollView::setDirection(ScrollDirection d) { direction_ = d; }

void ScrollView::setContainerSize(const Size& s) {
    container_->setContentSize(s);
    setContentOffset(getContentOffset());
}

Vec2 ScrollView::getContentOffset() const { return container_->getPosition(); }

Vec2 ScrollView::minContainerOffset() const {
    const Size& view = getContentSize();
    const Size& c = container_->getContentSize();
    return Vec2(std::min(0.f, view.width - c.width * container_->getScaleX()),
                std::min(0.f, view.height - c.height * container_->getScaleY()));
}

Vec2 ScrollView::maxContainerOffset() const { return Vec2(0.f, 0.f); }

void ScrollView::setContentOffset(const Vec2& offset) {
    const Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
    container_->setPosition(
        Vec2(std::min(hi.x, std::max(lo.x, offset.x)), std::min(hi.y, std::max(lo.y, offset.y))));
}

void ScrollView::clampOffset() { setContentOffset(getContentOffset()); }

bool ScrollView::touchBegan(const Vec2& worldPoint) {
    if (!touchEnabled_ || !isShownInTree(this) || !worldBoxOf(this).containsPoint(worldPoint)) return false;
    // A finger put down on a gliding list stops it.
    stopGliding();
    dragging_ = true;
    moved_ = false;
    startPoint_ = lastPoint_ = worldPoint;
    startOffset_ = getContentOffset();
    lastMoveMs_ = Clock::nowMs();
    return true;
}

void ScrollView::touchMoved(const Vec2& worldPoint) {
    if (!dragging_) return;
    if (!touchEnabled_) {
        dragging_ = false;  // switched off under the finger
        return;
    }
    if (!moved_ && worldPoint.distance(startPoint_) < TAP_SLOP) return;
    moved_ = true;
    const bool horizontal = direction_ == ScrollDirection::Horizontal;
    // Measured in the view's own space (where the container's offset lives),
    // so a scaled panel still scrolls exactly under the finger.
    const Vec2 to = convertToNodeSpace(worldPoint);
    const Vec2 d = to - convertToNodeSpace(startPoint_);
    setContentOffset(startOffset_ + (horizontal ? Vec2(d.x, 0.f) : Vec2(0.f, d.y)));

    const int64_t now = Clock::nowMs();
    const float seconds = std::max(1.f / 60.f, static_cast<float>(now - lastMoveMs_) / 1000.f);
    const Vec2 step = to - convertToNodeSpace(lastPoint_);
    velocity_ = (horizontal ? step.x : step.y) / seconds;
    lastPoint_ = worldPoint;
    lastMoveMs_ = now;
}

void ScrollView::touchEnded(const Vec2& worldPoint) {
    if (!dragging_) return;
    if (worldPoint != lastPoint_) touchMoved(worldPoint);
    dragging_ = false;
    const bool recent = Clock::nowMs() - lastMoveMs_ <= FLING_WINDOW_MS;
    if (touchEnabled_ && moved_ && recent && std::fabs(velocity_) > GLIDE_MIN_SPEED) {
        gliding_ = true;
        scheduleUpdate();
    } else {
        velocity_ = 0.f;
    }
}

void ScrollView::touchCancelled() {
    dragging_ = false;
    velocity_ = 0.f;
}

void ScrollView::update(float dt) {
    if (!gliding_) return;
    const bool horizontal = direction_ == ScrollDirection::Horizontal;
    const Vec2 step = horizontal ? Vec2(velocity_ * dt, 0.f) : Vec2(0.f, velocity_ * dt);
    const Vec2 wanted = getContentOffset() + step;
    setContentOffset(wanted);
    velocity_ *= std::exp(-GLIDE_DECAY * dt);
    // Stop at an end (the offset was clamped) or when the glide has died down.
    if (getContentOffset() != wanted || std::fabs(velocity_) < GLIDE_MIN_SPEED) stopGliding();
}

void ScrollView::stopGliding() {
    if (gliding_) unscheduleUpdate();
    gliding_ = false;
    velocity_ = 0.f;
}

void ScrollView::onEnter() {
    ClipNode::onEnter();
    attachControlListener(this, listener_);
}

void ScrollView::onExit() {
    stopGliding();
    dragging_ = false;
    detachControlListener(listener_);
    ClipNode::onExit();
}

}  // namespace eng
