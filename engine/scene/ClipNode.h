// Draws its children only inside its own (0, 0, width, height) box. The clip
// is the box's axis-aligned bounds in design space; nested clips intersect.
#pragma once

#include "engine/scene/Node.h"

namespace eng {

class ClipNode : public Node {
public:
    static ClipNode* create();
    static ClipNode* create(const Size& size);
    void setClippingEnabled(bool on) {
        enabled_ = on;
        markDirtyForClip();
    }
    bool isClippingEnabled() const { return enabled_; }
    void visit(Renderer& r, const Affine& parentToWorld, float parentOpacity) const override;

protected:
    ClipNode() = default;
    bool enabled_ = true;
    void markDirtyForClip();
};

}  // namespace eng
