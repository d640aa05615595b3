// The root of the tree the engine runs; content size = the design size.
#pragma once

#include "engine/scene/Node.h"

namespace eng {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
    // A frame the renderer skips (nothing on screen would change) is not
    // walked: a still screen costs no visit of its tree.
    void visit(Renderer& r, const Affine& parentToWorld, float parentOpacity) const override;

protected:
    Scene() = default;
};

}  // namespace eng
