// The picture of a panel that waits mostly off the screen with only its edge
// showing (the menu's mode panel, the play screen's settings panel): while
// the panel is closed it holds only the rows of its picture that show, as a
// small picture of their own; the whole picture is decoded when the panel
// starts to move, and let go a little after it is closed again. The node is
// as big as the whole picture either way, so it is placed, turned and
// measured as a sprite of that picture would be (anchor in its middle).
#pragma once

#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace eng {
class Sprite;
}

class PanelPicture : public eng::Node {
public:
    // The picture of `imageId`, showing its last `edgeRows` rows (those at
    // its bottom edge, where the closed panel shows). Null when the picture
    // cannot be had (logged).
    static PanelPicture* create(int imageId, int edgeRows);

    // The whole picture (the panel moves or is open), or only its edge.
    void showWhole(bool whole);
    bool showsWhole() const { return whole_; }

private:
    PanelPicture() = default;
    bool initWithImage(int imageId, int edgeRows);

    int imageId_ = -1;
    bool whole_ = false;
    eng::RefPtr<eng::Texture> edge_;
    eng::Sprite* sprite_ = nullptr;  // not owned: a child of this node
};
