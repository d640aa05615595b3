// A clipped view onto a larger container that a drag scrolls, horizontally or
// vertically, bounded at both ends. Touch handling can be turned off.
#pragma once

#include "engine/scene/ClipNode.h"

namespace eng {

enum class ScrollDirection { Horizontal, Vertical };

class ScrollView : public ClipNode {
public:
    static ScrollView* create(const Size& viewSize, Node* container = nullptr);
    void setDirection(ScrollDirection d) { direction_ = d; }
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

protected:
    ScrollView() = default;
    Node* container_ = nullptr;  // child
    ScrollDirection direction_ = ScrollDirection::Horizontal;
    bool touchEnabled_ = true;
    bool dragging_ = false;
    bool moved_ = false;
    Vec2 lastPoint_, startPoint_;
    Ref* listener_ = nullptr;  // not owned: the event dispatcher holds it
    void clampOffset();
};

}  // namespace eng
