// Sprites drawn by their owner: placed exactly as children would be, kept
// out of the tree, in the order listed, and never more than the list holds.
#include <gtest/gtest.h>

#include "engine/scene/SpriteDrawList.h"
#include "tests/support/Headless.h"
#include "tests/support/UiTestSupport.h"

namespace {

// A node that draws a list of pooled sprites in its own draw.
class Owner : public eng::Node {
public:
    static Owner* create() { return eng::autoreleased(new Owner()); }
    void draw(eng::Renderer& r, const eng::Affine& nodeToWorld, float opacity) const override {
        // The list is no node and has no place of its own, so the owner's world transform and
        // opacity reach the sprites only through these arguments.
        list.draw(r, nodeToWorld, opacity);
    }
    // Room for three entries: the order test fills it to the brim and the misuse test tries a
    // fourth.
    eng::SpriteDrawList list{3};
};

using SpriteDrawListTest = test::HeadlessTest;

// The same sprite is recorded twice, first as a child and then listed, under nodes placed alike,
// and the two recordings are compared vertex by vertex.
TEST_F(SpriteDrawListTest, AListedSpriteDrawsAsItWouldAsAChildAndStaysOutOfTheTree) {
    auto place = [](eng::Node* n) {
        n->setPosition(300.f, 200.f);
        n->setScale(2.f);
        n->setRotation(30.f);
        n->setOpacity(128);
    };
    eng::RefPtr<eng::Sprite> piece = test::sizedSprite(32, 100);
    piece->setPosition(40.f, -10.f);
    piece->setScale(0.5f, 1.5f);
    piece->setRotation(75.f);

    // As a child.
    eng::Node* parent = eng::Node::create();
    place(parent);
    parent->addChild(piece.get());
    test::scene()->addChild(parent);
    test::RecordingRenderer asChild;
    test::drawScene(asChild);
    parent->removeFromParent();
    // The sprite has to be parentless before it can be listed, since add() dies on one that sits
    // in the tree. The RefPtr keeps it alive between the two drawings.
    piece->removeFromParentAndCleanup(false);
    ASSERT_EQ(piece->getParent(), nullptr);

    // Listed by an owner in the same place.
    Owner* owner = Owner::create();
    place(owner);
    owner->list.add(piece.get());
    test::scene()->addChild(owner);
    test::RecordingRenderer listed;
    test::drawScene(listed);

    ASSERT_EQ(asChild.batches.size(), 1u);
    ASSERT_EQ(listed.batches.size(), 1u);
    const auto& a = asChild.batches[0].vertices;
    const auto& b = listed.batches[0].vertices;
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        // Positions are allowed a rounding difference from the transform arithmetic, while opacity
        // and texture coordinates must match exactly.
        EXPECT_NEAR(a[i].x, b[i].x, 1e-3) << "vertex " << i;
        EXPECT_NEAR(a[i].y, b[i].y, 1e-3) << "vertex " << i;
        EXPECT_EQ(a[i].a, b[i].a) << "the owner's opacity carries down";
        EXPECT_EQ(a[i].u, b[i].u);
    }
    // The piece sets no opacity itself, so the 128 set by place() has to come down from the owner.
    EXPECT_EQ(b[0].a, 128);
    EXPECT_EQ(piece->getParent(), nullptr);
    EXPECT_EQ(owner->getChildrenCount(), 0u);
}

TEST_F(SpriteDrawListTest, SpritesDrawInTheOrderListedUntilCleared) {
    Owner* owner = Owner::create();
    test::scene()->addChild(owner);
    eng::RefPtr<eng::Sprite> pieces[3] = {test::sizedSprite(10, 10), test::sizedSprite(20, 20),
                                          test::sizedSprite(30, 30)};
    for (auto& p : pieces) owner->list.add(p.get());
    EXPECT_EQ(owner->list.size(), 3u);
    test::RecordingRenderer rec;
    test::drawScene(rec);
    ASSERT_EQ(rec.batches.size(), 3u);
    // One batch per sprite lets the texture of batch i tell which sprite was drawn i-th.
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(rec.batches[i].texture, pieces[i]->getTexture());

    owner->list.clear();
    test::drawScene(rec);
    // The recorder is the one that held three batches above, so an empty result also shows that a
    // new drawing does not add to the old record.
    EXPECT_TRUE(rec.batches.empty());
    // A hidden sprite is skipped, as a hidden child would be.
    pieces[1]->setVisible(false);
    for (auto& p : pieces) owner->list.add(p.get());
    test::drawScene(rec);
    EXPECT_EQ(rec.batches.size(), 2u);
}

TEST_F(SpriteDrawListTest, AFullListOrASpriteInTheTreeIsMisuse) {
    Owner* owner = Owner::create();
    eng::RefPtr<eng::Sprite> piece = test::sizedSprite(10, 10);
    // The same sprite three times still fills the list: duplicates count as separate entries.
    for (int i = 0; i < 3; ++i) owner->list.add(piece.get());
    EXPECT_DEATH(owner->list.add(piece.get()), "the list is full");
    // EXPECT_DEATH runs its statement in a child process, so this list still holds three entries.
    // It must be emptied, or the next add would die of the full list and not of the sprite's
    // parent.
    owner->list.clear();
    test::scene()->addChild(piece.get());
    EXPECT_DEATH(owner->list.add(piece.get()), "sits in the tree");
}

}  // namespace
