// The lightning strip cut into its frames, in row-major order (index = row x
// columns + column), each frame with its own pool of sprites. Every effect
// makes its own, so two effects on the same picture never share sprites.
#pragma once

#include <vector>

#include "engine/core/Ref.h"

namespace eng {
class Sprite;
class Texture;
}  // namespace eng
class iTemStorm;

class ListStorm : public eng::Ref {
public:
    // The strip of an image id, cut into columns x rows frames (note the
    // order). None, with a log line, when the picture is missing or cannot be
    // cut that way (no rows or columns, or fewer pixels than frames).
    static ListStorm* create(int imageId, int columns, int rows);
    static ListStorm* createWithTexture(eng::Texture* texture, int columns, int rows);

    // A sprite showing frame `index`, from that frame's pool; when that
    // frame has none free, an idle sprite of another frame is turned to this
    // one before a new sprite is made. So the strip holds no more sprites
    // than the busiest layout needed, and once an effect has laid out its
    // longest path, drawing makes no new sprites.
    eng::Sprite* get(int index);
    // Every frame takes its sprites back.
    void clear();

    int frameCount() const { return static_cast<int>(frames_.size()); }
    iTemStorm* frame(int index) const;
    eng::Texture* texture() const { return texture_.get(); }
    int columns() const { return columns_; }
    int rows() const { return rows_; }
    // Sprites made by all the frames so far, for tests.
    int spriteCount() const;

protected:
    ListStorm() = default;
    ~ListStorm() override;

    std::vector<eng::RefPtr<iTemStorm>> frames_;
    eng::RefPtr<eng::Texture> texture_;
    int columns_ = 0, rows_ = 0;
};
