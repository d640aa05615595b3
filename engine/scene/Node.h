// The scene graph node. Holds a reference to each child; the child keeps a
// plain back-pointer to its parent. Children are kept in draw order: local z,
// then order of arrival. Adding or removing children while the tree is being
// walked (visit, touch dispatch, actions, callbacks) is safe.
//
// Coordinates: design units, origin bottom left, y up. Rotation in degrees,
// clockwise. The anchor point is a fraction of the content size; the node's
// position is where its anchor sits in the parent's space.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/core/Scheduler.h"

namespace eng {

class Action;
class Renderer;

class Node : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    static Node* create();
    virtual bool init();

    // ---- transform -------------------------------------------------------
    virtual void setPosition(const Vec2& p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }

    virtual void setAnchorPoint(const Vec2& a);
    const Vec2& getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const { return {anchor_.x * size_.width, anchor_.y * size_.height}; }

    virtual void setContentSize(const Size& s);
    const Size& getContentSize() const { return size_; }

    virtual void setScale(float s);  // both axes
    virtual void setScaleX(float s);
    virtual void setScaleY(float s);
    void setScale(float sx, float sy) {
        setScaleX(sx);
        setScaleY(sy);
    }
    float getScale() const { return scaleX_; }  // the X scale, as callers expect of a uniform scale
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    virtual void setRotation(float degreesClockwise);
    float getRotation() const { return rotation_; }

    // ---- look --------------------------------------------------------------
    // Opacity 0-255. Displayed opacity multiplies down the tree (a faded
    // parent fades its children).
    virtual void setOpacity(uint8_t o);
    virtual uint8_t getOpacity() const { return opacity_; }
    virtual void setColor(const Color3B& c);
    const Color3B& getColor() const { return color_; }
    virtual void setVisible(bool v);
    bool isVisible() const { return visible_; }

    // ---- identity and order ---------------------------------------------
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& n) { name_ = n; }
    const std::string& getName() const { return name_; }
    // Changing z re-sorts the parent's children (stable for equal z).
    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return z_; }

    // ---- children ----------------------------------------------------------
    // Adding a node that has a parent detaches it from that parent first
    // (without clean-up). A child added to a running node enters at once.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int z);
    virtual void addChild(Node* child, int z, int tag);
    // With clean-up the child's actions and callbacks (and its subtree's) are
    // stopped for good.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeAllChildren();  // with clean-up
    void removeAllChildrenWithCleanup(bool cleanup);
    void removeFromParent();  // with clean-up
    void removeFromParentAndCleanup(bool cleanup);
    Node* getChildByTag(int tag) const;  // first child in draw order with the tag
    const std::vector<Node*>& getChildren() const { return children_; }
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }

    // ---- space conversion ------------------------------------------------
    // Local space = origin at the node's bottom-left corner (anchor applied).
    Affine nodeToParentTransform() const;
    Affine nodeToWorldTransform() const;
    Affine worldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // The node's (0,0,w,h) box in its parent's space (axis-aligned bounds).
    Rect getBoundingBox() const;

    // ---- life cycle --------------------------------------------------------
    // onEnter runs when the node joins the running scene (parents before
    // children), onExit when it leaves it (children first). Overrides must call
    // the base. A node that is not running has its actions and callbacks paused.
    virtual void onEnter();
    virtual void onExit();
    bool isRunning() const { return running_; }
    // One observer each for joining and leaving the running scene (a picture
    // loader watching its sprite): run at the end of onEnter / onExit, after
    // the children. Setting one replaces the one before; an empty function
    // clears it. A callback may clear or replace itself while it runs.
    void setOnEnterCallback(std::function<void()> fn) { onEnterCallback_ = std::move(fn); }
    void setOnExitCallback(std::function<void()> fn) { onExitCallback_ = std::move(fn); }
    // Stops every action and callback of this node and its subtree.
    virtual void cleanup();

    // ---- actions -----------------------------------------------------------
    // Returns the action.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);      // the first one with the tag
    void stopAllActionsByTag(int tag);  // every one with the tag
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // ---- callbacks -------------------------------------------------------
    // Per-frame update(dt), virtual, once scheduled.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt);
    // Interval callback (see Scheduler::schedule).
    void schedule(TickFn fn, float interval, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();

    // ---- drawing ---------------------------------------------------------
    // Walks the subtree: children with z < 0, then this node's draw, then the
    // others. Invisible nodes and their subtrees are skipped. `parentOpacity`
    // is the displayed opacity of the parent, 0-1.
    virtual void visit(Renderer& r, const Affine& parentToWorld, float parentOpacity) const;
    // Draws this node alone. `nodeToWorld` maps local space to the design space.
    virtual void draw(Renderer& r, const Affine& nodeToWorld, float opacity) const;

    // Order index from the last touch-priority walk (larger = drawn later).
    // Used by the event dispatcher.
    int drawOrderIndex() const { return drawOrder_; }
    void setDrawOrderIndex(int i) { drawOrder_ = i; }

protected:
    Node();
    ~Node() override;

    // Keeps children_ sorted by (z, arrival) after a z change or insertion.
    void sortChildren();

    std::vector<Node*> children_;  // retained
    Node* parent_ = nullptr;       // not owned: the parent owns this node

private:
    Vec2 position_;
    Vec2 anchor_;
    Size size_;
    float scaleX_ = 1.f, scaleY_ = 1.f;
    float rotation_ = 0.f;
    uint8_t opacity_ = 255;
    Color3B color_;
    bool visible_ = true;
    int tag_ = INVALID_TAG;
    std::string name_;
    int z_ = 0;
    uint64_t arrival_ = 0;
    bool running_ = false;
    int drawOrder_ = 0;
    std::function<void()> onEnterCallback_;
    std::function<void()> onExitCallback_;
};

}  // namespace eng
