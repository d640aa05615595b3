// What every lightning node shares: the strip's frame pool, the segment
// sprites it draws itself, the per-frame update (a new path every few
// frames, fresh frames on it every frame) and the lifetime rule.
//
// The node stays at the origin of the layer it is added to, unscaled and
// unturned, so every position is in that layer's space. Segments are pooled
// sprites drawn by the node, never added to the tree, and paths live in fixed
// arrays: a running effect makes no node, and once its pool has covered its
// longest path it allocates nothing.
//
// Lifetime: the update that finds the remaining lifetime below zero removes
// the node (with clean-up), so the node is still drawn in the frame in which
// the lifetime crosses zero. A lifetime set below zero removes the node at
// its first update.
#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Node.h"
#include "engine/scene/SpriteDrawList.h"

class ListStorm;

class StormNode : public eng::Node {
public:
    // Every caller cuts the lightning strip into one row of 8 frames.
    static constexpr int STRIP_ROWS = 1;
    static constexpr int STRIP_COLUMNS = 8;

    void setLifeTime(float seconds) { lifeTime_ = seconds; }
    // New paths (the node calls it itself, every few frames).
    virtual void generateRandomStorm() = 0;

    void update(float dt) override;
    void draw(eng::Renderer& r, const eng::Affine& nodeToWorld, float opacity) const override;

    // What it holds, for tests and callers.
    float lifeTime() const { return lifeTime_; }
    float jitter() const { return jitter_; }
    float frameHeight() const { return frameHeight_; }
    ListStorm* framePool() const { return frames_.get(); }
    const eng::SpriteDrawList& segments() const { return segments_; }

protected:
    explicit StormNode(size_t segmentCapacity);
    ~StormNode() override;
    // Loads the strip and cuts it; false (logged, `what` names the effect)
    // when the picture is missing or cannot be cut into rows x columns.
    bool initWithImage(int imageId, int rows, int columns, const char* what);
    // Stores the walk's settings; the jitter held to [jitterMin, 2].
    void setWalk(float jitter, float jitterMin, float step, int framesPerPath, float stopDistance);
    // Takes every sprite back and covers the paths again with fresh frames.
    void layoutSegments();
    // Appends the segments of every path to segments_ (through StormPath::layout).
    virtual void layoutPaths() = 0;

    const float widthFactor_ = 1.f;
    eng::RefPtr<ListStorm> frames_;
    int framesUntilNext_ = 1;
    int framesBetween_ = 1;
    float lifeTime_ = 2.f;
    int rows_ = 0, columns_ = 0;
    float frameHeight_ = 0.f;
    float step_ = 1.f;
    float stopDistance_ = 0.f;
    float jitter_ = 1.f;
    eng::SpriteDrawList segments_;
};
