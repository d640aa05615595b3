// The grid effect and the level-complete ripple, headless.
#include <cmath>

#include "engine/actions/RippleAction.h"
#include "engine/core/Engine.h"
#include "engine/scene/GridNode.h"
#include "engine/scene/Sprite.h"
#include "tests/support/Headless.h"
#include "tests/support/UiTestSupport.h"

using eng::GridNode;
using eng::RippleAction;

namespace {

// Runs the grid node and the ripple action frame by frame and checks them from two sides: the
// depth of the grid's vertices, and the batches a recording renderer receives. The ripple gives
// its target a grid by the first step and takes it away when it ends or is stopped. A two-second
// ripple is expected to be over within about a hundred steps, and the step counts in the tests
// rest on that. The fixture puts a single sprite under the grid, so drawing without a grid gives
// exactly one batch.
class GridNodeTest : public test::HeadlessTest {
protected:
    GridNode* grid = nullptr;  // not owned: the scene holds it
    void SetUp() override {
        HeadlessTest::SetUp();
        grid = GridNode::create();
        grid->addChild(test::sizedSprite(64, 64));
        test::scene()->addChild(grid);
    }
    // Largest |z| at distance below / above `r` from the centre.
    void depths(const eng::Vec2& centre, float r, float& inside, float& outside) const {
        inside = outside = 0.f;
        // The bounds are inclusive because n cells have n + 1 vertices along a side: a 40 x 40
        // grid has 41 x 41.
        for (int j = 0; j <= grid->gridRows(); ++j)
            for (int i = 0; i <= grid->gridCols(); ++i) {
                GridNode::Vertex3 v = grid->vertex(i, j);
                // Distance is taken in the x-y plane only; a vertex exactly at `r` counts as
                // outside.
                float d = eng::Vec2(v.x, v.y).distance(centre);
                (d < r ? inside : outside) = std::fmax(d < r ? inside : outside, std::fabs(v.z));
            }
    }
};

TEST_F(GridNodeTest, AFineGridIsDrawnWithACheapMesh) {
    // Asking for 200 cells a side gives 40, the most the mesh takes here.
    grid->setGrid(200, 200);
    EXPECT_EQ(grid->gridCols(), 40);
    EXPECT_EQ(grid->gridRows(), 40);
    // The mesh still spans the whole design space.
    EXPECT_FLOAT_EQ(grid->originalVertex(40, 40).x, 720.f);
    EXPECT_FLOAT_EQ(grid->originalVertex(40, 40).y, 1200.f);
    grid->setGrid(8, 4);
    EXPECT_EQ(grid->gridCols(), 8);
    // One cell is the design size over the count: 720 / 8 = 90 wide and 1200 / 4 = 300 high.
    EXPECT_FLOAT_EQ(grid->originalVertex(1, 1).x, 90.f);
    EXPECT_FLOAT_EQ(grid->originalVertex(1, 1).y, 300.f);
    {
        test::ErrorLog log;
        // A size with a zero in it also removes the 8 x 4 grid set above, rather than keeping the
        // old one.
        grid->setGrid(0, 10);
        EXPECT_FALSE(grid->hasGrid());
        EXPECT_TRUE(log.mentions("grid"));
    }
}

TEST_F(GridNodeTest, RippleWavesInsideItsRadiusThenGoesFlatAndAway) {
    const eng::Vec2 centre(360.f, 600.f);
    grid->runAction(RippleAction::create(2.f, eng::Size(200, 200), centre, 500.f, 5, 460.f));
    step(1);
    ASSERT_TRUE(grid->hasGrid());
    float peak = 0.f;
    for (int f = 1; f < 99; ++f) {
        float inside, outside;
        depths(centre, 500.f, inside, outside);
        // Exactly zero, with no tolerance: vertices at the radius or beyond must not be moved in
        // depth at all.
        EXPECT_EQ(outside, 0.f) << "frame " << f;
        EXPECT_LE(inside, 460.f);
        peak = std::fmax(peak, inside);
        // Each frame draws the children into the target and the mesh.
        test::RecordingRenderer rec;
        test::drawScene(rec);
        ASSERT_FALSE(rec.batches.empty());
        // The mesh comes last, after the children that fill its target. The 200 x 200 asked for is
        // capped at 40 x 40 cells of two triangles, so 9600 indices.
        EXPECT_EQ(rec.batches.back().indexCount, 40 * 40 * 6);
        step(1);
    }
    // The limits in the loop would also hold for a grid that never moved; this shows that it did
    // wave.
    EXPECT_GT(peak, 200.f);
    // One step before the loop, 98 inside it and these two make 101, just past the ripple's end.
    step(2);
    EXPECT_FALSE(grid->hasGrid()) << "the grid goes when the ripple ends";
    EXPECT_EQ(grid->getNumberOfRunningActions(), 0u);
}

TEST_F(GridNodeTest, StoppingTheRippleEarlyLeavesNoGrid) {
    eng::Action* ripple =
        grid->runAction(RippleAction::create(2.f, eng::Size(20, 20), eng::Vec2(360, 600), 500.f, 5, 460.f));
    step(10);
    ASSERT_TRUE(grid->hasGrid());
    grid->stopAction(ripple);
    // No step in between: stopping the action clears the grid at once.
    EXPECT_FALSE(grid->hasGrid());
    // Without a grid the children are drawn straight, no picture in between.
    test::RecordingRenderer rec;
    test::drawScene(rec);
    ASSERT_EQ(rec.batches.size(), 1u);
    EXPECT_EQ(rec.batches[0].indexCount, 6);
}

TEST_F(GridNodeTest, ARippleNobodySeesKeepsItsTimeWithoutWaves) {
    // Set before the ripple starts, so that none of its steps runs with the scene drawn.
    eng::Engine::instance().setSceneDrawn(false);
    grid->runAction(RippleAction::create(2.f, eng::Size(20, 20), eng::Vec2(360, 600), 500.f, 5, 460.f));
    step(50);
    float inside, outside;
    depths(eng::Vec2(360, 600), 500.f, inside, outside);
    EXPECT_EQ(inside, 0.f) << "no waves are worked out";
    EXPECT_EQ(grid->getNumberOfRunningActions(), 1u) << "the ripple still takes its two seconds";
    // 50 + 52 = 102 steps, enough for the full two seconds.
    step(52);
    EXPECT_EQ(grid->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(grid->hasGrid());
}

}  // namespace
