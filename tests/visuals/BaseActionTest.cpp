// Strip animations headless: the cutting of the shared frame list, two
// animations made back to back, a run played once (with and without its
// delay), a looping run and the object that holds it, and a run cut short.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "App/MySprite.h"
#include "App/ResIds.h"
#include "Effects/Ani4.h"
#include "Effects/AniBomb.h"
#include "Effects/BaseAction.h"
#include "engine/core/Engine.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "tests/visuals/EffectsFixture.h"

namespace {

// A BaseAction of any strip, as a test cuts it.
class Strip : public BaseAction {
public:
    static Strip* make() { return eng::autoreleased(new Strip()); }
};

class BaseActionTest : public test::EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        // Cached before any count of live objects.
        ASSERT_NE(MySprite::getTexttureCacle(ResId::IMG_FIRE), nullptr);
        ASSERT_NE(MySprite::getTexttureCacle(ResId::IMG_EXPLOSION), nullptr);
    }
    static std::vector<eng::Rect> rects(const std::vector<eng::RefPtr<eng::SpriteFrame>>& frames) {
        std::vector<eng::Rect> out;
        for (const auto& f : frames) out.push_back(f->getRect());
        return out;
    }
};

TEST_F(BaseActionTest, CuttingFillsTheSharedListRowByRowAndAddAppends) {
    Strip* a = Strip::make();
    ASSERT_TRUE(a->init(ResId::IMG_EXPLOSION, 2, 3, 100, 75));
    const std::vector<eng::Rect> grid = {{0, 0, 100, 75},  {100, 0, 100, 75},  {200, 0, 100, 75},
                                         {0, 75, 100, 75}, {100, 75, 100, 75}, {200, 75, 100, 75}};
    EXPECT_EQ(rects(BaseAction::sharedFrames()), grid);
    EXPECT_EQ(rects(a->frames()), grid);

    ASSERT_TRUE(a->add(ResId::IMG_FIRE, 1, 2, 90, 90));
    std::vector<eng::Rect> both = grid;
    both.push_back({0, 0, 90, 90});
    both.push_back({90, 0, 90, 90});
    EXPECT_EQ(rects(BaseAction::sharedFrames()), both);
    EXPECT_EQ(rects(a->frames()), both);
    EXPECT_EQ(a->frames().back()->getTexture(), MySprite::getTexttureCacle(ResId::IMG_FIRE));

    // A new cut empties the list first.
    Strip* b = Strip::make();
    ASSERT_TRUE(b->init(ResId::IMG_FIRE, 1, 1, 90, 90));
    EXPECT_EQ(BaseAction::sharedFrames().size(), 1u);

    // A missing picture cuts nothing and says so.
    errors.clear();
    EXPECT_FALSE(Strip::make()->init(ResId::IMG_NONE, 1, 8, 90, 90));
    EXPECT_FALSE(errors.empty());
}

TEST_F(BaseActionTest, TwoAnimationsMadeBackToBackEachPlayTheirOwnStrip) {
    struct Case {
        const char* what;
        BaseAction* animation;
        int image;
        float size;
    };
    // Both are made before either runs: the second cut refills the shared list.
    Ani4* flame = Ani4::create();
    AniBomb* blast = AniBomb::create();
    ASSERT_TRUE(flame && blast);
    const Case cases[] = {{"flame", flame, ResId::IMG_FIRE, 90.f},
                          {"explosion", blast, ResId::IMG_EXPLOSION, 150.f}};
    std::vector<eng::Sprite*> sprites;
    for (const Case& c : cases) sprites.push_back(c.animation->runAc(scene(), {360, 600}, 1, 0.1f, 1.f, 0.f));
    for (int frame = 0; frame < 8; ++frame) {
        for (size_t i = 0; i < 2; ++i) {
            const Case& c = cases[i];
            SCOPED_TRACE(std::string(c.what) + " frame " + std::to_string(frame));
            EXPECT_EQ(sprites[i]->getTexture(), MySprite::getTexttureCacle(c.image));
            EXPECT_EQ(sprites[i]->getTextureRect(),
                      eng::Rect(c.size * static_cast<float>(frame), 0, c.size, c.size));
        }
        step(5);  // 0.1 s a frame
    }
}

TEST_F(BaseActionTest, ARunPlaysItsStripOnceThenCallsBackRemovesItsSpriteAndLetsGo) {
    struct Case {
        const char* what;
        float delay;
        int hiddenFrames;  // steps of 0.02 s before the strip shows
    };
    const Case cases[] = {
        {"no delay", 0.f, 0}, {"a delay too short to count", 0.009f, 0}, {"a delay", 0.2f, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int64_t before = eng::Ref::liveCount();
        int calls = 0;
        {
            AniBomb* blast = AniBomb::create();
            ASSERT_NE(blast, nullptr);
            blast->setTag(77);
            eng::Sprite* s =
                blast->runAcWithCb(scene(), {200, 300}, 1, 0.1f, 2.3f, c.delay, [&calls] { ++calls; });
            ASSERT_EQ(s->getParent(), scene());
            EXPECT_EQ(s->getLocalZOrder(), BaseAction::Z_ORDER);
            EXPECT_EQ(s->getPosition(), eng::Vec2(200, 300));
            EXPECT_FLOAT_EQ(s->getScale(), 2.3f);
            EXPECT_EQ(s->getTag(), 77);
            EXPECT_EQ(s->isVisible(), c.hiddenFrames == 0);
            if (c.hiddenFrames > 0) {
                step(c.hiddenFrames - 1);
                EXPECT_FALSE(s->isVisible());
                step(1);
                EXPECT_TRUE(s->isVisible());
            }
            // Eight frames of 0.1 s: 40 steps, still there on the 39th.
            step(39);
            EXPECT_EQ(calls, 0);
            EXPECT_EQ(scene()->getChildrenCount(), 1u);
        }
        step(1);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(scene()->getChildrenCount(), 0u);
        step(1);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(eng::Ref::liveCount(), before) << "the finished animation was not freed";
    }
}

TEST_F(BaseActionTest, ALoopingRunPlaysUntilStoppedWhateverHoldsItsObject) {
    eng::Sprite* gem = eng::Sprite::create();
    scene()->addChild(gem);

    // Held by nobody: the object goes with the frame, the flame plays on.
    Ani4* loose = Ani4::create();
    ASSERT_NE(loose, nullptr);
    eng::RefPtr<eng::Sprite> looseFlame = loose->runAc(gem, {45, 45}, -1, 0.15f, 1.2f, 0.f);
    // Held the way a gem keeps its decoration.
    eng::RefPtr<BaseAction> held = Ani4::create();
    ASSERT_TRUE(held);
    eng::Sprite* heldFlame = held->runAc(gem, {45, 45}, -1, 0.15f, 1.f, 0.f);

    step(8 * 15 * 3);  // three turns of the strip
    EXPECT_EQ(looseFlame->getParent(), gem);
    EXPECT_EQ(heldFlame->getParent(), gem);
    EXPECT_EQ(held->getSprite(), heldFlame);
    EXPECT_EQ(looseFlame->getNumberOfRunningActions(), 1u);
    const eng::Rect shown = heldFlame->getTextureRect();
    step(8);  // 0.16 s: the next frame
    EXPECT_FALSE(heldFlame->getTextureRect() == shown);

    held->stop();
    EXPECT_EQ(held->getSprite(), nullptr);
    EXPECT_EQ(gem->getChildrenCount(), 1u);
    EXPECT_EQ(gem->getChildren()[0], looseFlame.get());
}

TEST_F(BaseActionTest, ARunCutShortByItsParentNeverCallsBackAndFreesEverything) {
    const int64_t before = eng::Ref::liveCount();
    int calls = 0;
    {
        eng::Node* layer = eng::Node::create();
        scene()->addChild(layer);
        for (int i = 0; i < 3; ++i) {
            AniBomb* blast = AniBomb::create();
            ASSERT_NE(blast, nullptr);
            blast->runAcWithCb(layer, {100.f * static_cast<float>(i), 300}, 1, 0.085f, 2.3f,
                               0.1f * static_cast<float>(i), [&calls] { ++calls; });
        }
        step(10);
        layer->removeFromParent();  // the screen goes
    }
    step(60);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(eng::Ref::liveCount(), before) << "an animation cut short was kept alive";
}

}  // namespace
