// The SDL renderer on the software back end: clips, blending, batching,
// render targets, skipped frames, screenshots and textures that outlive it.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/actions/Action.h"
#include "engine/actions/Motion.h"
#include "engine/actions/Sequences.h"
#include "engine/platform/Files.h"
#include "engine/platform/Image.h"
#include "engine/render/NullRenderer.h"
#include "engine/scene/ClipNode.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/GridNode.h"
#include "engine/scene/Sprite.h"
#include "tests/support/SoftwareCanvas.h"

using eng::ClipNode;
using eng::Color4B;
using eng::ColorLayer;
using eng::Rect;
using eng::Size;
using eng::Sprite;
using eng::Vec2;

namespace {

class SdlRendererTest : public test::SoftwareCanvasTest {
protected:
    // How far the last frame's colours are from `before`: the pixels whose
    // channel moved by more than `far`, and the mean move of a channel.
    struct Difference {
        size_t far = 0;
        double mean = 0.0;
    };
    Difference differenceFrom(const std::vector<uint8_t>& before, int far) const {
        Difference d;
        double total = 0.0;
        for (size_t i = 0; i < before.size(); i += 4)
            for (int ch = 0; ch < 3; ++ch) {
                const int move = std::abs(before[i + ch] - pixels_[i + ch]);
                total += move;
                if (move > far) ++d.far;
            }
        d.mean = total / static_cast<double>(before.size() / 4 * 3);
        return d;
    }

    // A red layer far larger than the screen, placed so that it covers the
    // whole design space whatever its parent's position.
    void addCoveringRed(eng::Node* parent) {
        ColorLayer* red = ColorLayer::create(Color4B(255, 0, 0, 255), 4000.f, 4000.f);
        Vec2 origin = parent->convertToNodeSpace(Vec2(-1000.f, -1000.f));
        red->setPosition(origin);
        parent->addChild(red);
    }
    ClipNode* addClip(eng::Node* parent, const Rect& worldBox) {
        ClipNode* c = ClipNode::create(worldBox.size);
        c->setPosition(parent->convertToNodeSpace(worldBox.origin));
        parent->addChild(c);
        return c;
    }
};

TEST_F(SdlRendererTest, NestedClipsDrawOnlyInsideTheirIntersection) {
    struct Case {
        const char* name;
        Rect outer, inner;
        bool empty;
    };
    const Case cases[] = {
        {"overlapping", Rect(100, 100, 400, 400), Rect(300, 300, 400, 400), false},
        {"inner inside outer", Rect(100, 100, 500, 800), Rect(200, 300, 100, 100), false},
        {"disjoint", Rect(0, 0, 200, 200), Rect(400, 600, 200, 200), true},
        {"touching edges", Rect(0, 0, 200, 200), Rect(200, 0, 200, 200), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene()->removeAllChildren();
        ClipNode* inner = addClip(addClip(scene(), c.outer), c.inner);
        addCoveringRed(inner);
        drawFrame();
        Rect lit;
        if (c.empty) {
            // SDL reads an empty clip rectangle as "no clip at all".
            EXPECT_FALSE(litBounds(lit)) << "drew at " << lit.minX() << "," << lit.minY();
            continue;
        }
        ASSERT_TRUE(litBounds(lit));
        Rect expect = c.outer.intersection(c.inner);
        EXPECT_NEAR(lit.minX(), expect.minX(), 2.f);
        EXPECT_NEAR(lit.minY(), expect.minY(), 2.f);
        EXPECT_NEAR(lit.maxX(), expect.maxX(), 2.f);
        EXPECT_NEAR(lit.maxY(), expect.maxY(), 2.f);
        EXPECT_EQ(sdl_->lastFrameDrawCalls(), 1);
    }
}

TEST_F(SdlRendererTest, ClipEndsWithItsNodeAndSiblingsDrawEverywhere) {
    ClipNode* clip = addClip(scene(), Rect(0, 0, 100, 100));
    addCoveringRed(clip);
    ColorLayer* after = ColorLayer::create(Color4B(0, 255, 0, 255), 100.f, 100.f);
    after->setPosition(500.f, 900.f);
    scene()->addChild(after);
    drawFrame();
    EXPECT_EQ(at(50, 50).r, 255);
    EXPECT_EQ(at(300, 300).r, 0);
    EXPECT_EQ(at(550, 950).g, 255);
}

TEST_F(SdlRendererTest, BlendModesOverADarkBackground) {
    struct Case {
        eng::BlendMode mode;
        test::Rgba expect;
    };
    const Case cases[] = {{eng::BlendMode::Normal, {128, 0, 0, 255}},
                          {eng::BlendMode::Additive, {192, 64, 64, 255}}};
    for (const Case& c : cases) {
        scene()->removeAllChildren();
        scene()->addChild(ColorLayer::create(Color4B(64, 64, 64, 255)));
        Sprite* s = Sprite::createWithTexture(solidTexture(8, 8, {128, 0, 0, 255}));
        s->setScale(20.f);
        s->setPosition(360.f, 600.f);
        s->setBlendMode(c.mode);
        scene()->addChild(s);
        drawFrame();
        test::Rgba p = at(360, 600);
        EXPECT_NEAR(p.r, c.expect.r, 2);
        EXPECT_NEAR(p.g, c.expect.g, 2);
        EXPECT_NEAR(p.b, c.expect.b, 2);
    }
}

TEST_F(SdlRendererTest, SameTextureAndBlendGoToSdlInOneCall) {
    eng::RefPtr<eng::Texture> a(solidTexture(4, 4, {255, 0, 0, 255}));
    eng::RefPtr<eng::Texture> b(solidTexture(4, 4, {0, 255, 0, 255}));
    struct Case {
        const char* name;
        int alternateEvery;  // 0: all sprites share texture a
        bool additiveHalf;
        int expectCalls;
    };
    const Case cases[] = {
        {"one texture", 0, false, 1},
        {"two textures alternating", 1, false, 40},
        {"two textures in two runs", 20, false, 2},
        {"one texture, blend changes once", 0, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene()->removeAllChildren();
        for (int i = 0; i < 40; ++i) {
            bool useB = c.alternateEvery > 0 && (i / c.alternateEvery) % 2 == 1;
            Sprite* s = Sprite::createWithTexture(useB ? b.get() : a.get());
            s->setPosition(20.f + 15.f * static_cast<float>(i), 600.f);
            // Turned, so that none is drawn from a scaled copy of its own.
            s->setRotation(7.f * static_cast<float>(i) + 3.f);
            if (c.additiveHalf && i >= 20) s->setBlendMode(eng::BlendMode::Additive);
            scene()->addChild(s);
        }
        drawFrame();
        EXPECT_EQ(sdl_->lastFrameDrawCalls(), c.expectCalls);
        EXPECT_EQ(sdl_->lastFrameQuadCount(), 40);
    }
}

TEST_F(SdlRendererTest, QuadsSplitAlongEitherDiagonalDrawTheSamePicture) {
    // A picture with a gradient, so a bent or mirrored mapping shows.
    std::vector<uint8_t> rgba(16 * 16 * 4);
    for (int i = 0; i < 16 * 16; ++i) {
        rgba[i * 4] = static_cast<uint8_t>(i % 16 * 16), rgba[i * 4 + 1] = static_cast<uint8_t>(i / 16 * 16);
        rgba[i * 4 + 2] = 90, rgba[i * 4 + 3] = 200;
    }
    eng::RefPtr<eng::Texture> t(sdl_->createTexture(16, 16, rgba.data()));
    auto frameOf = [&](const int* order, float turn) {
        // Corners top-left, top-right, bottom-left, bottom-right of a
        // 300 x 200 quad around (360, 600), turned by `turn` radians.
        const float cx[4] = {-150, 150, -150, 150}, cy[4] = {100, 100, -100, -100};
        const float u[4] = {0, 1, 0, 1}, v[4] = {0, 0, 1, 1};
        eng::Vertex q[4];
        for (int k = 0; k < 4; ++k) {
            const float x = cx[k] * std::cos(turn) - cy[k] * std::sin(turn);
            const float y = cx[k] * std::sin(turn) + cy[k] * std::cos(turn);
            q[k] = eng::Vertex{360.f + x, 600.f + y, 255, 255, 255, 255, u[k], v[k]};
        }
        sdl_->captureNextFrame();
        sdl_->beginFrame(Color4B(0, 0, 0, 255));
        sdl_->drawTriangles(t.get(), eng::BlendMode::Normal, q, 4, order, 6);
        sdl_->endFrame();
        std::vector<uint8_t> px;
        int w = 0, h = 0;
        EXPECT_TRUE(sdl_->framePixels(px, w, h));
        return px;
    };
    const int mainDiagonal[6] = {0, 1, 3, 0, 3, 2};
    const int otherDiagonal[6] = {0, 1, 2, 2, 1, 3};
    for (float turn : {0.f, 0.3f}) {
        SCOPED_TRACE(turn);
        const std::vector<uint8_t> a = frameOf(mainDiagonal, turn), b = frameOf(otherDiagonal, turn);
        size_t differ = 0;
        for (size_t i = 0; i < a.size(); i += 4)
            if (std::abs(a[i] - b[i]) > 24 || std::abs(a[i + 1] - b[i + 1]) > 24) ++differ;
        EXPECT_LT(differ, a.size() / 4 / 200);
    }
}

TEST_F(SdlRendererTest, DrawsOnlyFramesWhereSomethingChanged) {
    sdl_->setDrawOnlyChanges(true);
    Sprite* s = Sprite::createWithTexture(solidTexture(8, 8, {255, 255, 255, 255}));
    s->setPosition(100.f, 100.f);
    scene()->addChild(s);
    step(1);
    const uint64_t first = sdl_->framesDrawn();
    step(5);
    EXPECT_EQ(sdl_->framesDrawn(), first) << "a still scene must not be drawn again";

    s->setPosition(200.f, 100.f);
    step(1);
    EXPECT_EQ(sdl_->framesDrawn(), first + 1) << "a change is drawn in the frame that made it";

    // A running action makes the frame be looked at, but one that changes
    // nothing on screen draws nothing: the frame's calls are the last ones.
    s->runAction(eng::Delay::create(0.1f));
    step(3);
    EXPECT_EQ(sdl_->framesDrawn(), first + 1);
    EXPECT_EQ(sdl_->lastFrameKind(), eng::SdlRenderer::FrameKind::Skipped);
    s->runAction(eng::MoveBy::create(0.1f, Vec2(50.f, 0.f)));
    step(3);
    EXPECT_EQ(sdl_->framesDrawn(), first + 4) << "a moving sprite is drawn in every frame";
    step(10);  // the move ends, the scene is still again
    const uint64_t settled = sdl_->framesDrawn();
    step(5);
    EXPECT_EQ(sdl_->framesDrawn(), settled);

    sdl_->forceNextDraw();
    step(1);
    EXPECT_EQ(sdl_->framesDrawn(), settled + 1);
}

// Counts how often the tree reaches it.
class VisitCounter : public eng::Node {
public:
    static VisitCounter* create() { return eng::autoreleased(new VisitCounter()); }
    void visit(eng::Renderer& r, const eng::Affine& parentToWorld, float parentOpacity) const override {
        ++visits;
        Node::visit(r, parentToWorld, parentOpacity);
    }
    mutable int visits = 0;
};

TEST_F(SdlRendererTest, AStillScreenIsNotWalked) {
    sdl_->setDrawOnlyChanges(true);
    VisitCounter* counter = VisitCounter::create();
    scene()->addChild(counter);
    step(1);
    const int drawn = counter->visits;
    EXPECT_EQ(drawn, 1);
    step(10);
    EXPECT_EQ(counter->visits, drawn) << "no change, no walk";
    counter->setPosition(10.f, 10.f);
    step(1);
    EXPECT_EQ(counter->visits, drawn + 1);
    // A headless renderer walks every frame (labels lay out, tests look).
    eng::Engine::instance().setRenderer(std::make_unique<eng::NullRenderer>());
    sdl_ = nullptr;
    step(3);
    EXPECT_EQ(counter->visits, drawn + 4);
}

TEST_F(SdlRendererTest, UprightPicturesComeFromScaledCopiesThatLookTheSame) {
    // Stripes and a soft edge, so that a shifted or differently sampled
    // picture shows.
    std::vector<uint8_t> rgba(40 * 40 * 4);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            uint8_t* p = &rgba[(y * 40 + x) * 4];
            p[0] = (x / 3) % 2 ? 230 : 40, p[1] = static_cast<uint8_t>(y * 6), p[2] = 120;
            p[3] = static_cast<uint8_t>(
                std::min(255, (std::min(std::min(x, 39 - x), std::min(y, 39 - y)) + 1) * 40));
        }
    eng::RefPtr<eng::Texture> t(sdl_->createTexture(40, 40, rgba.data()));
    scene()->addChild(ColorLayer::create(Color4B(30, 60, 90, 255)));
    // Corners on whole pixels (two design units each), so that both ways
    // put the picture on the same pixels.
    struct Case {
        const char* name;
        float scale;
        uint8_t opacity;
        eng::Color3B tint;
    };
    const Case cases[] = {{"scaled up", 1.5f, 255, {255, 255, 255}},
                          {"scaled down, faded", 0.8f, 150, {255, 255, 255}},
                          {"tinted", 1.f, 255, {255, 160, 60}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sprite* s = Sprite::createWithTexture(t.get());
        s->setAnchorPoint(Vec2(0, 0));
        s->setPosition(300.f, 500.f);
        s->setScale(c.scale);
        s->setOpacity(c.opacity);
        s->setColor(c.tint);
        scene()->addChild(s);
        sdl_->setScaledCopies(false);
        drawFrame();
        const std::vector<uint8_t> direct = pixels_;
        sdl_->setScaledCopies(true);
        drawFrame();
        EXPECT_EQ(sdl_->scaledCopyCount(), 1u);
        const Difference d = differenceFrom(direct, 40);
        EXPECT_LT(d.far, 20u) << "pixels far from SDL's own scaling";
        EXPECT_LT(d.mean, 0.5) << "mean change";
        s->removeFromParent();
    }

    // A moving picture keeps its one copy; a growing one makes a copy for
    // each size, and the ones it has left go within the budget.
    sdl_->setScaledCopies(false);
    sdl_->setScaledCopies(true);
    Sprite* s = Sprite::createWithTexture(t.get());
    s->setScale(1.3f);
    scene()->addChild(s);
    for (int f = 0; f < 20; ++f) {
        s->setPosition(100.f + 7.f * static_cast<float>(f), 300.f);
        drawFrame();
    }
    EXPECT_EQ(sdl_->scaledCopyCount(), 1u);
    for (int f = 0; f < 200; ++f) {
        s->setScale(1.f + 0.05f * static_cast<float>(f));
        drawFrame();
        const size_t inUse = static_cast<size_t>(std::ceil(40 * s->getScale() / 2 + 1) *
                                                 std::ceil(40 * s->getScale() / 2 + 1)) *
                             4;
        ASSERT_LE(sdl_->scaledCopyBytes(), eng::SdlRenderer::COPY_BUDGET_BYTES + inUse) << "frame " << f;
    }
}

// Quads drawn in one call, each with a colour of its own, the way an
// emitter draws its particles.
class QuadList : public eng::Node {
public:
    struct Quad {
        Vec2 centre;
        float size;
        Color4B color;
    };
    static QuadList* create(eng::Texture* t, std::vector<Quad> quads, eng::BlendMode blend) {
        auto* q = eng::autoreleased(new QuadList());
        q->init();
        q->texture_ = t;
        q->quads_ = std::move(quads);
        q->blend_ = blend;
        return q;
    }
    void draw(eng::Renderer& r, const eng::Affine& toWorld, float) const override {
        std::vector<eng::Vertex> v;
        std::vector<int> idx;
        for (const Quad& q : quads_) {
            const int base = static_cast<int>(v.size());
            const float h = q.size / 2;
            const float cx[4] = {-h, h, -h, h}, cy[4] = {h, h, -h, -h}, u[4] = {0, 1, 0, 1},
                        w[4] = {0, 0, 1, 1};
            for (int k = 0; k < 4; ++k) {
                const Vec2 p = toWorld.apply(q.centre + Vec2(cx[k], cy[k]));
                v.push_back({p.x, p.y, q.color.r, q.color.g, q.color.b, q.color.a, u[k], w[k]});
            }
            for (int k : {0, 1, 2, 2, 1, 3}) idx.push_back(base + k);
        }
        r.drawTriangles(texture_.get(), blend_, v.data(), static_cast<int>(v.size()), idx.data(),
                        static_cast<int>(idx.size()));
    }

private:
    eng::RefPtr<eng::Texture> texture_;
    std::vector<Quad> quads_;
    eng::BlendMode blend_ = eng::BlendMode::Normal;
};

TEST_F(SdlRendererTest, QuadListsComeFromCopiesTintedAsTheyAreDrawn) {
    // A soft round star, as the particles' pictures are.
    std::vector<uint8_t> rgba(24 * 24 * 4);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
            uint8_t* p = &rgba[(y * 24 + x) * 4];
            const float d = std::hypot(static_cast<float>(x) - 11.5f, static_cast<float>(y) - 11.5f) / 12.f;
            p[0] = 255, p[1] = static_cast<uint8_t>(200 + x * 2), p[2] = static_cast<uint8_t>(100 + y * 6);
            p[3] = static_cast<uint8_t>(255.f * std::max(0.f, 1.f - d));
        }
    eng::RefPtr<eng::Texture> star(sdl_->createTexture(24, 24, rgba.data()));
    scene()->addChild(ColorLayer::create(Color4B(30, 60, 90, 255)));
    ClipNode* clip = addClip(scene(), Rect(200.f, 400.f, 300.f, 100.f));
    // Inside the clip, across its edges, and outside it; sizes that fall on
    // whole pixels and between them, faded and tinted.
    const std::vector<QuadList::Quad> quads = {
        {{300.f, 450.f}, 40.f, {255, 255, 255, 255}}, {{380.f, 440.f}, 33.f, {255, 200, 120, 180}},
        {{440.f, 460.f}, 47.5f, {90, 255, 200, 90}},  {{205.f, 450.f}, 36.f, {255, 240, 190, 255}},
        {{350.f, 498.f}, 30.f, {200, 200, 255, 200}}, {{600.f, 700.f}, 40.f, {255, 255, 255, 255}},
        {{60.f, 450.f}, 40.f, {255, 255, 255, 255}},
    };
    for (eng::BlendMode blend : {eng::BlendMode::Normal, eng::BlendMode::Additive}) {
        SCOPED_TRACE(blend == eng::BlendMode::Normal ? "normal" : "additive");
        QuadList* list = QuadList::create(star.get(), quads, blend);
        list->setPosition(clip->convertToNodeSpace(Vec2()));
        clip->addChild(list);
        sdl_->setScaledCopies(false);
        drawFrame();
        const std::vector<uint8_t> direct = pixels_;
        sdl_->setScaledCopies(true);
        drawFrame();
        EXPECT_GE(sdl_->scaledCopyCount(), 3u) << "a copy for each size inside the clip";
        // The same pixels where SDL scales whole quads; across the clip's
        // edges SDL scales only the part inside, sampled a little apart.
        const Difference d = differenceFrom(direct, 40);
        EXPECT_LT(d.far, 20u) << "pixels far from SDL's own scaling";
        EXPECT_LT(d.mean, 0.2) << "mean change";
        for (const Vec2& p : {Vec2(202.f, 450.f), Vec2(350.f, 497.f)})
            EXPECT_GT(at(p.x, p.y).r, 60) << "a quad across the clip's edge shows inside it at " << p.x;
        for (const Vec2& p : {Vec2(600.f, 700.f), Vec2(60.f, 450.f), Vec2(195.f, 450.f)}) {
            const test::Rgba c = at(p.x, p.y);
            EXPECT_EQ(c.r, 30) << "nothing outside the clip at " << p.x;
            EXPECT_EQ(c.g, 60);
        }
        list->removeFromParent();
    }
}

TEST_F(SdlRendererTest, FlatGridShowsTheSamePictureAsNoGrid) {
    // A picture with detail: four coloured quarters.
    std::vector<uint8_t> rgba(64 * 64 * 4);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            uint8_t* p = &rgba[(y * 64 + x) * 4];
            p[0] = x < 32 ? 255 : 0, p[1] = y < 32 ? 255 : 0, p[2] = (x + y) % 2 ? 255 : 40, p[3] = 255;
        }
    eng::GridNode* grid = eng::GridNode::create();
    Sprite* pic = Sprite::createWithTexture(sdl_->createTexture(64, 64, rgba.data()));
    pic->setPosition(360.f, 600.f);
    pic->setScale(8.f, 12.f);
    grid->addChild(pic);
    scene()->addChild(grid);

    drawFrame();
    const std::vector<uint8_t> direct = pixels_;
    grid->setGrid(10, 10);
    drawFrame();
    // Filtering may differ by a shade where the picture is drawn through
    // the target; a flipped, shifted or stretched picture differs a lot.
    const Difference flat = differenceFrom(direct, 64);
    EXPECT_LT(flat.far, direct.size() / 4 / 200) << "pixels changed through a flat grid";
    EXPECT_LT(flat.mean, 4.0) << "mean change through a flat grid";

    // Raising a vertex towards the eye pushes it away from the screen's
    // centre, and the picture around it with it.
    grid->setVertex(3, 3, {216.f, 360.f, 500.f});
    drawFrame();
    size_t differ = 0;
    for (size_t i = 0; i < direct.size(); i += 4)
        if (std::abs(direct[i + 2] - pixels_[i + 2]) > 64) ++differ;
    EXPECT_GT(differ, direct.size() / 4 / 100);
}

TEST_F(SdlRendererTest, ScreenshotHoldsTheDrawnFrame) {
    ColorLayer* l = ColorLayer::create(Color4B(10, 200, 30, 255), 360.f, 1200.f);
    scene()->addChild(l);
    drawFrame();
    const std::string path = dataDir() + "shot.png";
    ASSERT_TRUE(sdl_->saveScreenshot(path));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(eng::Files::readAll(path, bytes));
    eng::DecodedImage img;
    ASSERT_TRUE(eng::decodeImage(bytes.data(), bytes.size(), img, path));
    EXPECT_EQ(img.width, W);
    EXPECT_EQ(img.height, H);
    EXPECT_EQ(img.rgba, pixels_);
    EXPECT_EQ(img.rgba[1], 200);              // left half green
    EXPECT_EQ(img.rgba[(W - 1) * 4 + 1], 0);  // right half black

    EXPECT_FALSE(sdl_->saveScreenshot(dataDir() + "no/such/folder/shot.png"));
}

TEST_F(SdlRendererTest, ForeignTexturesDrawNothing) {
    // A texture of the headless renderer has no pixels: drawing it here
    // must not paint a white box.
    eng::NullRenderer headless;
    eng::RefPtr<eng::Texture> foreign(headless.createTexture(16, 16, nullptr));
    Sprite* s = Sprite::createWithTexture(foreign.get());
    s->setScale(10.f);
    s->setPosition(360.f, 600.f);
    scene()->addChild(s);
    drawFrame();
    eng::Rect lit;
    EXPECT_FALSE(litBounds(lit, 10));
}

TEST_F(SdlRendererTest, TexturesMayOutliveTheirRenderer) {
    eng::RefPtr<eng::Texture> kept(solidTexture(4, 4, {255, 255, 255, 255}));
    ASSERT_NE(kept->nativeHandle(), nullptr);
    // The SDL renderer goes (its SDL textures with it); the texture object
    // stays, forgets its handle and is freed later without touching SDL.
    eng::Engine::instance().setRenderer(std::make_unique<eng::NullRenderer>());
    sdl_ = nullptr;
    EXPECT_EQ(kept->nativeHandle(), nullptr);
    EXPECT_EQ(kept->width(), 4);
    kept.reset();
}

}  // namespace
