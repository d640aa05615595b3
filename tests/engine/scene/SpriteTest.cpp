// Sprites: content size and texture coordinates come from the texture rect.
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "tests/support/Headless.h"
#include "tests/support/UiTestSupport.h"

using eng::Rect;
using eng::Size;
using eng::Sprite;

namespace {

class SpriteTest : public test::HeadlessTest {
protected:
    // No pixels are passed, because these tests look only at sizes, regions and vertices.
    eng::Texture* texture(int w, int h) {
        return eng::Engine::instance().renderer().createTexture(w, h, nullptr);
    }
};

TEST_F(SpriteTest, ContentSizeIsTheTextureRect) {
    eng::Texture* t = texture(200, 100);
    struct Case {
        const char* name;
        Sprite* sprite;
        Size size;
    };
    // In the partly outside case the region would reach (250, 150) on a 200 x 100 texture, so 50
    // is cut from each side and 50 x 50 is left.
    const Case cases[] = {
        {"whole texture", Sprite::createWithTexture(t), Size(200, 100)},
        {"region", Sprite::createWithTexture(t, Rect(10, 20, 30, 40)), Size(30, 40)},
        {"frame", Sprite::createWithSpriteFrame(eng::SpriteFrame::create(t, Rect(100, 0, 90, 90))),
         Size(90, 90)},
        {"region partly outside: the inside part", Sprite::createWithTexture(t, Rect(150, 50, 100, 100)),
         Size(50, 50)},
        {"no texture", Sprite::create(), Size()},
    };
    for (const Case& c : cases) {
        // Stops here on a null sprite, before the checks below read through it.
        ASSERT_NE(c.sprite, nullptr) << c.name;
        EXPECT_EQ(c.sprite->getContentSize(), c.size) << c.name;
        EXPECT_EQ(c.sprite->getAnchorPoint(), eng::Vec2(0.5f, 0.5f)) << c.name;
    }
}

TEST_F(SpriteTest, RegionAndTextureChanges) {
    eng::Texture* strip = texture(720, 90);
    Sprite* s = Sprite::createWithTexture(strip, Rect(90, 0, 90, 90));
    // A new picture with room for the region keeps it ...
    s->setTexture(texture(400, 100));
    // The region ends at x 180 and is 90 high, which fits into 400 x 100.
    EXPECT_EQ(s->getTextureRect(), Rect(90, 0, 90, 90));
    // ... one without room shows whole.
    s->setTexture(texture(50, 50));
    // On a 50 x 50 texture the region would start at x 90, beyond the right edge, so the rect
    // falls back to the full picture and the content size follows it.
    EXPECT_EQ(s->getTextureRect(), Rect(0, 0, 50, 50));
    EXPECT_EQ(s->getContentSize(), Size(50, 50));

    s->setSpriteFrame(eng::SpriteFrame::create(strip, Rect(180, 0, 90, 90)));
    // The sprite was showing the 50 x 50 texture until now, so this proves that a frame brings its
    // texture along with its region.
    EXPECT_EQ(s->getTexture(), strip);
    EXPECT_EQ(s->getContentSize(), Size(90, 90));
}

TEST_F(SpriteTest, DrawsItsRegionThroughItsTransform) {
    eng::Texture* strip = texture(400, 100);
    Sprite* s = Sprite::createWithTexture(strip, Rect(100, 0, 100, 50));
    s->setPosition(300.f, 200.f);
    s->setScale(2.f, 3.f);
    s->setRotation(90.f);
    s->setOpacity(128);
    s->setColor(eng::Color3B(255, 0, 0));
    test::scene()->addChild(s);
    test::RecordingRenderer rec;
    test::drawScene(rec);
    ASSERT_EQ(rec.batches.size(), 1u);
    const auto& v = rec.batches[0].vertices;
    ASSERT_EQ(v.size(), 4u);
    // Top-left vertex shows the region's top-left texel.
    EXPECT_FLOAT_EQ(v[0].u, 0.25f);
    EXPECT_FLOAT_EQ(v[0].v, 0.f);
    // Vertex 2 is the corner opposite vertex 0: the region ends at x 200 of 400 and y 50 of 100,
    // so both coordinates are 0.5. The vertex order is thus part of what is checked.
    EXPECT_FLOAT_EQ(v[2].u, 0.5f);
    EXPECT_FLOAT_EQ(v[2].v, 0.5f);
    // 100 x 50 scaled 2 x 3 = 200 x 150, turned a quarter clockwise: the
    // local top-left corner (-100, +75 from the centre) lands at (+75, +100).
    EXPECT_NEAR(v[0].x, 375.f, 1e-3);
    // With y pointing up, a clockwise quarter turn takes (x, y) to (y, -x). Added to the position
    // (300, 200), the corner offset (75, 100) gives (375, 300).
    EXPECT_NEAR(v[0].y, 300.f, 1e-3);
    EXPECT_EQ(v[0].r, 255);
    EXPECT_EQ(v[0].g, 0);
    // Opacity travels in the vertex alpha, apart from the tint, which fills the colour channels.
    EXPECT_EQ(v[0].a, 128);
}

TEST_F(SpriteTest, AMissingPictureGivesNoSprite) {
    // The log has to exist before the load, so that the error is there to be found afterwards.
    test::ErrorLog log;
    EXPECT_EQ(Sprite::create("no/such/picture.png"), nullptr);
    EXPECT_TRUE(log.mentions("no/such/picture.png"));
}

}  // namespace
