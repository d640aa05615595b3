// A container whose children are drawn into a texture and shown through a
// deformable mesh. Without a grid effect it draws its children directly (no
// texture). RippleAction deforms the mesh.
#pragma once

#include <vector>

#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace eng {

class GridNode : public Node {
public:
    static GridNode* create();

    // Sets up a grid of cols x rows cells over the design space; vertices start flat.
    void setGrid(int cols, int rows);
    void clearGrid();
    bool hasGrid() const { return cols_ > 0; }
    int gridCols() const { return cols_; }
    int gridRows() const { return rows_; }
    // Vertex (i, j), i in 0..cols, j in 0..rows: original and displaced position
    // (x, y in design units, z depth; the drawn point is projected from z).
    struct Vertex3 {
        float x, y, z;
    };
    Vertex3 originalVertex(int i, int j) const;
    Vertex3 vertex(int i, int j) const;
    void setVertex(int i, int j, const Vertex3& v);

    void visit(Renderer& r, const Affine& parentToWorld, float parentOpacity) const override;

protected:
    GridNode() = default;
    int cols_ = 0, rows_ = 0;
    std::vector<Vertex3> original_, current_;
    mutable RefPtr<Texture> target_;
};

}  // namespace eng
