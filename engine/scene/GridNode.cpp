#include "engine/scene/GridNode.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Assert.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace eng {

namespace {

// However fine a grid is asked for, the mesh drawn has at most this many
// cells a side: a 200 x 200 ripple looks the same at 40 x 40 on a phone
// screen and costs 25 times less to deform and draw.
constexpr int MAX_MESH_CELLS = 40;
// Largest render target side, so that a huge window cannot ask for a
// texture the renderer refuses.
constexpr int MAX_TARGET_SIDE = 4096;

// Distance from the eye to the screen plane for a 60 degree vertical view,
// the usual 3-D camera of a 2-D scene: depth moves points towards or away
// from the screen centre.
float eyeDistance(const Size& design) { return design.height / 1.1566f; }

}  // namespace

GridNode* GridNode::create() {
    auto* g = new GridNode();
    g->init();
    return autoreleased(g);
}

void GridNode::setGrid(int cols, int rows) {
    if (cols <= 0 || rows <= 0) {
        logError("GridNode: a grid of %d x %d cells makes no sense; no grid", cols, rows);
        clearGrid();
        return;
    }
    cols_ = std::min(cols, MAX_MESH_CELLS);
    rows_ = std::min(rows, MAX_MESH_CELLS);
    const Size design = Engine::instance().designSize();
    original_.assign(static_cast<size_t>((cols_ + 1) * (rows_ + 1)), Vertex3{0.f, 0.f, 0.f});
    for (int j = 0; j <= rows_; ++j) {
        for (int i = 0; i <= cols_; ++i) {
            original_[static_cast<size_t>(j * (cols_ + 1) + i)] =
                Vertex3{design.width * static_cast<float>(i) / static_cast<float>(cols_),
                        design.height * static_cast<float>(j) / static_cast<float>(rows_), 0.f};
        }
    }
    current_ = original_;
    Engine::markDirty();
}

void GridNode::clearGrid() {
    if (cols_ == 0 && rows_ == 0 && !target_) return;
    cols_ = rows_ = 0;
    original_.clear();
    current_.clear();
    target_ = nullptr;
    Engine::markDirty();
}

GridNode::Vertex3 GridNode::originalVertex(int i, int j) const {
    ENG_ASSERT(hasGrid() && i >= 0 && i <= cols_ && j >= 0 && j <= rows_, "GridNode vertex out of the grid");
    return original_[static_cast<size_t>(j * (cols_ + 1) + i)];
}

GridNode::Vertex3 GridNode::vertex(int i, int j) const {
    ENG_ASSERT(hasGrid() && i >= 0 && i <= cols_ && j >= 0 && j <= rows_, "GridNode vertex out of the grid");
    return current_[static_cast<size_t>(j * (cols_ + 1) + i)];
}

void GridNode::setVertex(int i, int j, const Vertex3& v) {
    ENG_ASSERT(hasGrid() && i >= 0 && i <= cols_ && j >= 0 && j <= rows_, "GridNode vertex out of the grid");
    current_[static_cast<size_t>(j * (cols_ + 1) + i)] = v;
    Engine::markDirty();
}

void GridNode::visit(Renderer& r, const Affine& parentToWorld, float parentOpacity) const {
    if (!isVisible()) return;
    if (!hasGrid()) {
        Node::visit(r, parentToWorld, parentOpacity);
        return;
    }
    const Engine& engine = Engine::instance();
    const Size design = engine.designSize();
    // The picture is taken at window resolution so that the flat parts of the
    // grid look exactly like the scene without it.
    const int tw =
        std::clamp(static_cast<int>(std::lround(design.width * engine.viewScaleX())), 1, MAX_TARGET_SIDE);
    const int th =
        std::clamp(static_cast<int>(std::lround(design.height * engine.viewScaleY())), 1, MAX_TARGET_SIDE);
    if (!target_ || target_->width() != tw || target_->height() != th) target_ = r.createRenderTarget(tw, th);
    if (!target_) {
        Node::visit(r, parentToWorld, parentOpacity);
        return;
    }

    const Affine world = parentToWorld * nodeToParentTransform();
    const float opacity = parentOpacity * static_cast<float>(getOpacity()) / 255.f;
    {
        std::vector<RefPtr<Node>> children(children_.begin(), children_.end());
        r.beginRenderTarget(target_.get(), Rect(0.f, 0.f, design.width, design.height));
        // Children go into the picture at full strength; the grid's own
        // opacity applies once, when the picture is drawn.
        for (const RefPtr<Node>& child : children) child->visit(r, world, 1.f);
        r.endRenderTarget();
    }

    const float eye = eyeDistance(design);
    const Vec2 centre(design.width * 0.5f, design.height * 0.5f);
    const auto a = static_cast<uint8_t>(std::lround(std::clamp(opacity, 0.f, 1.f) * 255.f));
    std::vector<Vertex> verts;
    verts.reserve(current_.size());
    // Where the grid rests, its vertices lie on whole pixels of the picture
    // (and so of the window): a flat cell shows its part of the picture
    // one to one, and a renderer that copies flat cells as rectangles
    // copies them whole, with no seam between two.
    auto onPixel = [](float v, float extent, int pixels) {
        return std::round(v / extent * static_cast<float>(pixels)) / static_cast<float>(pixels);
    };
    for (size_t k = 0; k < current_.size(); ++k) {
        const Vertex3& p = current_[k];
        const Vertex3& o = original_[k];
        const float u = onPixel(o.x, design.width, tw), v = onPixel(o.y, design.height, th);
        const Vec2 rest(u * design.width, v * design.height);
        // Perspective: a point raised towards the eye spreads away from the
        // centre, one pushed back gathers towards it.
        const float scale = eye / std::max(eye - p.z, eye * 0.1f);
        const Vec2 shown = centre + (rest + Vec2(p.x - o.x, p.y - o.y) - centre) * scale;
        verts.push_back(Vertex{shown.x, shown.y, 255, 255, 255, a, u, 1.f - v});
    }
    std::vector<int> indices;
    indices.reserve(static_cast<size_t>(cols_ * rows_ * 6));
    for (int j = 0; j < rows_; ++j) {
        for (int i = 0; i < cols_; ++i) {
            const int bl = j * (cols_ + 1) + i, br = bl + 1, tl = bl + cols_ + 1, tr = tl + 1;
            indices.insert(indices.end(), {tl, bl, br, tl, br, tr});
        }
    }
    r.drawTriangles(target_.get(), BlendMode::Normal, verts.data(), static_cast<int>(verts.size()),
                    indices.data(), static_cast<int>(indices.size()));
}

}  // namespace eng
