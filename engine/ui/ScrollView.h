// A clipped view onto a larger container that a drag scrolls, horizontally or
// vertically, bounded at both ends. Touch handling can be turned off.
#pragma once

#include <cstdint>

#include "engine/scene/ClipNode.h"

namespace eng {

enum class ScrollDirection { Horizontal, Vertical };

class ScrollView : public ClipNode {
public:
    static ScrollView* create(const Size& viewSize, Node* container = nullptr);
    virtual void setDirection(ScrollDirection d);
    ScrollDirection getDirection() const { return direction_; }
    Node* getContainer() const { return container_; }
    void setContainerSize(const Size& s);
    // The container's offset (its position inside the view).
    virtual void setContentOffset(const Vec2& offset);
    Vec2 getContentOffset() const;
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const;
    void setTouchEnabled(bool e) { touchEnabled_ = e; }
    bool isTouchEnabled() const { return touchEnabled_; }
    void onEnter() override;
    void onExit() override;

    // Touch handling, public for tests.
    virtual bool touchBegan(const Vec2& worldPoint);
    virtual void touchMoved(const Vec2& worldPoint);
    virtual void touchEnded(const Vec2& worldPoint);
    virtual void touchCancelled();
    // Glides on after a flick until the speed dies away or an end is reached.
    void update(float dt) override;
    bool isGliding() const { return gliding_; }

protected:
    ScrollView() = default;
    Node* container_ = nullptr;  // child
    ScrollDirection direction_ = ScrollDirection::Horizontal;
    bool touchEnabled_ = true;
    bool dragging_ = false;
    bool moved_ = false;
    Vec2 lastPoint_, startPoint_;
    Vec2 startOffset_;      // the container's offset when the touch began
    float velocity_ = 0.f;  // points per second along the scroll direction
    int64_t lastMoveMs_ = 0;
    bool gliding_ = false;
    void initView(const Size& viewSize, Node* container);
    void stopGliding();
    Ref* listener_ = nullptr;  // not owned: the event dispatcher holds it
    void clampOffset();
};

}  // namespace eng
