// Nine-slice frames: corners keep their size, edges stretch along one axis,
// the centre along both, and a frame squeezed below its borders shrinks them.
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/Sprite.h"
#include "tests/support/Headless.h"
#include "tests/support/UiTestSupport.h"

using eng::NineSliceSprite;
using eng::Rect;
using eng::Size;

namespace {

class NineSliceTest : public test::HeadlessTest {
protected:
    // 100 x 60 picture; insets (20, 10, 60, 30): borders left 20, right 20,
    // top 10, bottom 20.
    NineSliceSprite* frame() {
        eng::Texture* t = eng::Engine::instance().renderer().createTexture(100, 60, nullptr);
        return NineSliceSprite::create(t, Rect(20.f, 10.f, 60.f, 30.f));
    }
};

void expectRect(const Rect& got, const Rect& want, const char* which) {
    EXPECT_FLOAT_EQ(got.minX(), want.minX()) << which;
    EXPECT_FLOAT_EQ(got.minY(), want.minY()) << which;
    EXPECT_FLOAT_EQ(got.size.width, want.size.width) << which;
    EXPECT_FLOAT_EQ(got.size.height, want.size.height) << which;
}

TEST_F(NineSliceTest, CornersKeepTheirSizeAndEdgesStretch) {
    struct Case {
        Size content;
        float cols[3];      // left, centre, right widths
        float rowsDown[3];  // top, middle, bottom heights
    };
    const Case cases[] = {
        {Size(100, 60), {20, 60, 20}, {10, 30, 20}},     // the picture's own size
        {Size(300, 200), {20, 260, 20}, {10, 170, 20}},  // grown
        {Size(40, 30), {20, 0, 20}, {10, 0, 20}},        // exactly the borders
        {Size(30, 15), {15, 0, 15}, {5, 0, 10}},         // squeezed: borders shrink in proportion
        {Size(0, 0), {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.content.width << " x " << c.content.height);
        NineSliceSprite* s = frame();
        s->setContentSize(c.content);
        Rect r[9];
        s->sliceRects(r);
        const float x[3] = {0.f, c.cols[0], c.cols[0] + c.cols[1]};
        float top = c.content.height;
        for (int row = 0; row < 3; ++row) {
            const float h = c.rowsDown[row];
            for (int col = 0; col < 3; ++col)
                expectRect(r[row * 3 + col], Rect(x[col], top - h, c.cols[col], h), "slice");
            top -= h;
        }
    }
}

TEST_F(NineSliceTest, EachSliceShowsItsPartOfThePicture) {
    NineSliceSprite* s = frame();
    s->setContentSize(Size(300.f, 200.f));
    s->setAnchorPoint(eng::Vec2(0.f, 0.f));
    test::RecordingRenderer rec;
    s->draw(rec, eng::Affine::identity(), 1.f);
    ASSERT_EQ(rec.batches.size(), 9u);
    // Slice 0 is the top-left corner: picture pixels (0..20, 0..10), drawn
    // at the top-left of the frame at its own size.
    const auto& tl = rec.batches[0].vertices;
    EXPECT_FLOAT_EQ(tl[0].u, 0.f);
    EXPECT_FLOAT_EQ(tl[0].v, 0.f);
    EXPECT_FLOAT_EQ(tl[2].u, 0.2f);
    EXPECT_FLOAT_EQ(tl[2].v, 10.f / 60.f);
    EXPECT_FLOAT_EQ(tl[0].y, 200.f);
    EXPECT_FLOAT_EQ(tl[2].y, 190.f);
    // Slice 8, bottom-right: pixels (80..100, 40..60) at the frame's corner.
    const auto& br = rec.batches[8].vertices;
    EXPECT_FLOAT_EQ(br[0].u, 0.8f);
    EXPECT_FLOAT_EQ(br[0].v, 40.f / 60.f);
    EXPECT_FLOAT_EQ(br[2].u, 1.f);
    EXPECT_FLOAT_EQ(br[2].v, 1.f);
    EXPECT_FLOAT_EQ(br[2].x, 300.f);
    EXPECT_FLOAT_EQ(br[2].y, 0.f);
}

TEST_F(NineSliceTest, InsetsFromASpriteRegionAndDefaults) {
    // A sprite showing the (10, 10, 60, 30) region: the frame uses that region.
    eng::Texture* t = eng::Engine::instance().renderer().createTexture(100, 60, nullptr);
    eng::Sprite* part = eng::Sprite::createWithTexture(t, Rect(10.f, 10.f, 60.f, 30.f));
    NineSliceSprite* s = NineSliceSprite::createWithSprite(part, Rect(10.f, 5.f, 40.f, 20.f));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(60.f, 30.f));
    test::RecordingRenderer rec;
    s->draw(rec, eng::Affine::identity(), 1.f);
    ASSERT_EQ(rec.batches.size(), 9u);
    EXPECT_FLOAT_EQ(rec.batches[0].vertices[0].u, 0.1f);  // region's left edge, not the picture's

    // No insets: the middle third stretches.
    NineSliceSprite* thirds = NineSliceSprite::create(t, Rect());
    thirds->setContentSize(Size(300.f, 300.f));
    Rect r[9];
    thirds->sliceRects(r);
    EXPECT_FLOAT_EQ(r[0].size.width, 100.f / 3.f);
    EXPECT_FLOAT_EQ(r[0].size.height, 20.f);

    // Insets past the picture are clamped, with a log line.
    test::ErrorLog log;
    NineSliceSprite* wide = NineSliceSprite::create(t, Rect(20.f, 10.f, 500.f, 30.f));
    EXPECT_TRUE(log.mentions("cap insets"));
    EXPECT_FLOAT_EQ(wide->getCapInsets().maxX(), 100.f);

    EXPECT_EQ(NineSliceSprite::create(nullptr, Rect()), nullptr);
    EXPECT_EQ(NineSliceSprite::createWithSprite(eng::Sprite::create(), Rect()), nullptr);
}

}  // namespace
