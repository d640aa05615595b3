// What SDL's software renderer is handed: after swquads::prepare, every
// pair of triangles SDL reads as a rectangle copy must be one it copies
// exactly, and the quads it can copy exactly must still reach it as copies
// (they are many times cheaper than triangles).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/render/SoftwareQuads.h"

namespace {

using eng::swquads::copyIsExact;
using eng::swquads::prepare;
using eng::swquads::rectReads;

constexpr int TEX = 64;

// A call as the renderer makes it: one quad of a sprite drawn as the engine
// draws it (corners top-left, bottom-left, bottom-right, top-right; split
// along top-left to bottom-right of the picture), turned, scaled (negative
// flips) and placed in pixels, y down.
struct Call {
    std::vector<SDL_Vertex> v;
    std::vector<int> idx;
};

void addQuad(Call& call, float cx, float cy, float w, float h, float degrees, float sx, float sy,
             const float uv[4], SDL_Color colour = {255, 255, 255, 255}, bool otherDiagonal = false) {
    const float rad = degrees * static_cast<float>(M_PI) / 180.f;
    const float lx[4] = {-w / 2, -w / 2, w / 2, w / 2}, ly[4] = {-h / 2, h / 2, h / 2, -h / 2};
    const float us[4] = {uv[0], uv[0], uv[2], uv[2]}, vs[4] = {uv[1], uv[3], uv[3], uv[1]};
    const int base = static_cast<int>(call.v.size());
    for (int k = 0; k < 4; ++k) {
        const float x = lx[k] * sx, y = ly[k] * sy;
        SDL_Vertex out;
        out.position.x = cx + x * std::cos(rad) - y * std::sin(rad);
        out.position.y = cy + x * std::sin(rad) + y * std::cos(rad);
        out.color = colour;
        out.tex_coord.x = us[k];
        out.tex_coord.y = vs[k];
        call.v.push_back(out);
    }
    const int main[6] = {0, 1, 2, 0, 2, 3}, other[6] = {0, 1, 3, 1, 2, 3};
    for (int i : otherDiagonal ? other : main) call.idx.push_back(base + i);
}

size_t exactReads(const Call& c, int tex, int blend, size_t& reads) {
    const auto found = rectReads(c.v.data(), c.idx.data(), c.idx.size());
    reads = found.size();
    size_t exact = 0;
    for (const auto& r : found)
        if (copyIsExact(c.v.data(), r, tex, tex, blend)) ++exact;
    return exact;
}

TEST(SoftwareQuadsTest, OnlyExactCopiesReachSdlAsRectangles) {
    const float whole[4] = {0.f, 0.f, 1.f, 1.f};
    const float part[4] = {16.f / TEX, 8.f / TEX, 48.f / TEX, 40.f / TEX};
    const float subTexel[4] = {10.1f / TEX, 0.f, 10.6f / TEX, 1.f};
    struct Case {
        const char* name;
        float degrees, sx, sy;
        const float* uv;
        bool otherDiagonal;
        int blend;
        bool textured;
        size_t copies;  // rectangle copies SDL should make of each quad
    };
    const Case cases[] = {
        {"upright", 0.f, 1.f, 1.f, whole, false, SDL_BLENDMODE_BLEND, true, 1},
        {"upright, split the other way", 0.f, 1.f, 1.f, whole, true, SDL_BLENDMODE_BLEND, true, 1},
        {"a region, scaled", 0.f, 1.7f, 0.6f, part, false, SDL_BLENDMODE_BLEND, true, 1},
        {"mirrored", 0.f, -1.f, 1.f, whole, false, SDL_BLENDMODE_BLEND, true, 1},
        {"upside down", 0.f, 1.f, -1.f, part, true, SDL_BLENDMODE_BLEND, true, 1},
        {"half a turn", 180.f, 1.f, 1.f, whole, false, SDL_BLENDMODE_ADD, true, 1},
        {"a quarter turn", 90.f, 1.f, 1.f, whole, false, SDL_BLENDMODE_BLEND, true, 0},
        {"a quarter turn, split the other way", 90.f, 1.f, 1.f, part, true, SDL_BLENDMODE_BLEND, true, 0},
        {"three quarters", 270.f, 1.f, 1.f, whole, false, SDL_BLENDMODE_BLEND, true, 0},
        {"three quarters, other way", 270.f, 1.f, 1.f, whole, true, SDL_BLENDMODE_BLEND, true, 0},
        {"back a quarter, mirrored", -90.f, -1.f, 1.f, whole, true, SDL_BLENDMODE_BLEND, true, 0},
        {"turned a little", 30.f, 1.f, 1.f, whole, false, SDL_BLENDMODE_BLEND, true, 0},
        {"less than a texel across", 0.f, 1.f, 1.f, subTexel, false, SDL_BLENDMODE_BLEND, true, 0},
        {"plain", 0.f, 1.f, 1.f, whole, true, SDL_BLENDMODE_BLEND, false, 1},
        {"plain and additive", 0.f, 1.f, 1.f, whole, false, SDL_BLENDMODE_ADD, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (float at : {0.f, 0.3f, 0.5f, 0.77f}) {
            SCOPED_TRACE(at);
            Call call;
            addQuad(call, 100.f + at, 80.f + at, 40.f, 24.f, c.degrees, c.sx, c.sy, c.uv,
                    {255, 255, 255, 255}, c.otherDiagonal);
            // A second quad in the same call, split the other way, so that
            // SDL's pairs run across quads too.
            addQuad(call, 160.3f, 50.6f, 20.f, 30.f, c.degrees, c.sx, c.sy, c.uv, {255, 255, 255, 200},
                    !c.otherDiagonal);
            const int tex = c.textured ? TEX : 0;
            prepare(call.v, call.idx, 0, 0, tex, tex, c.blend);
            size_t reads = 0;
            const size_t exact = exactReads(call, tex, c.blend, reads);
            EXPECT_EQ(exact, reads) << "a pair SDL copies wrongly";
            EXPECT_EQ(reads, 2 * c.copies) << "copies SDL makes";
            ASSERT_EQ(call.idx.size() % 3, 0u);
            for (int i : call.idx) ASSERT_TRUE(i >= 0 && i < static_cast<int>(call.v.size()));
            // Corners on whole pixels, texture coordinates within 0..1.
            for (const SDL_Vertex& v : call.v) {
                EXPECT_EQ(v.position.x, std::floor(v.position.x));
                EXPECT_EQ(v.position.y, std::floor(v.position.y));
                EXPECT_TRUE(v.tex_coord.x >= 0.f && v.tex_coord.x <= 1.f && v.tex_coord.y >= 0.f &&
                            v.tex_coord.y <= 1.f);
            }
        }
    }
}

TEST(SoftwareQuadsTest, AGridMeshIsCopiedWhereItIsFlatAndOnlyThere) {
    // A 6 x 6 mesh over a 60 x 60 picture at 1.5 pixels a texel, its cells
    // sharing corners; one vertex raised out of the plane.
    constexpr int N = 6;
    auto mesh = [](bool raised) {
        Call c;
        for (int j = 0; j <= N; ++j)
            for (int i = 0; i <= N; ++i) {
                SDL_Vertex v;
                v.position.x = 15.f * static_cast<float>(i) + 0.4f;
                v.position.y = 15.f * static_cast<float>(j) + 0.4f;
                if (raised && i == 3 && j == 3) v.position.x += 4.f, v.position.y -= 3.f;
                v.color = SDL_Color{255, 255, 255, 255};
                v.tex_coord.x = static_cast<float>(i) / N;
                v.tex_coord.y = static_cast<float>(j) / N;
                c.v.push_back(v);
            }
        for (int j = 0; j < N; ++j)
            for (int i = 0; i < N; ++i) {
                const int tl = j * (N + 1) + i, tr = tl + 1, bl = tl + N + 1, br = bl + 1;
                for (int k : {tl, bl, br, tl, br, tr}) c.idx.push_back(k);
            }
        return c;
    };
    for (bool raised : {false, true}) {
        SCOPED_TRACE(raised ? "one vertex raised" : "flat");
        Call c = mesh(raised);
        prepare(c.v, c.idx, 0, 0, 60, 60, SDL_BLENDMODE_BLEND);
        size_t reads = 0;
        EXPECT_EQ(exactReads(c, 60, SDL_BLENDMODE_BLEND, reads), reads);
        // The four cells round the raised vertex are no rectangles.
        EXPECT_EQ(reads, static_cast<size_t>(N * N - (raised ? 4 : 0)));
    }
}

}  // namespace
