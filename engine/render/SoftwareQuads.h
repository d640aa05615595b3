// How SDL's software renderer reads triangles, and how to hand it ours so
// that it draws them right.
//
// SDL (2.26) reads every two consecutive triangles that share two corners
// and make an upright rectangle of one colour as one rectangle copy: the
// picture between the texture coordinates of its top-left and bottom-right
// corners (flipped where they run backwards), at those corners' positions
// cut to whole pixels. That is many times faster than two triangles, and
// right for an upright picture on whole texels. It is wrong for anything
// else such a pair can hold: a picture turned by 90 or 270 degrees comes
// out mirrored, tiles that do not start on whole pixels leave a crack
// between them, a region of less than a texel is filled with the plain
// colour, a plain additive rectangle is blended as a normal one.
//
// prepare() puts the corners of a call on whole pixels, splits the quads
// that SDL copies rightly along the diagonal it copies, and keeps SDL from
// reading any other pair as a rectangle (a triangle of no area between the
// two), so that those are drawn as the triangles they are.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <vector>

namespace eng::swquads {

// Two consecutive triangles as SDL reads them: corners by vertex index, `a`
// the top-left, `b` the bottom-right, `c` the third corner of the second
// triangle and `c2` that of the first.
struct RectRead {
    size_t second;  // index of the second triangle's first index
    int a, b, c, c2;
};

// The pairs of triangles SDL reads as rectangles among `count` indices
// (whole triangles), in its order.
std::vector<RectRead> rectReads(const SDL_Vertex* v, const int* idx, size_t count);

// Whether SDL's rectangle copy of `r` draws what its two triangles draw.
// `texW` x `texH` is the texture's size, 0 x 0 for none; `blend` the
// SDL_BlendMode the call is drawn with.
bool copyIsExact(const SDL_Vertex* v, const RectRead& r, int texW, int texH, int blend);

// Prepares the triangles just added for SDL: vertices [firstVertex, end) of
// `v` (positions in pixels), indices [firstIndex, end) of `idx`. May add
// vertices and indices at the ends.
void prepare(std::vector<SDL_Vertex>& v, std::vector<int>& idx, size_t firstVertex, size_t firstIndex,
             int texW, int texH, int blend);

}  // namespace eng::swquads
