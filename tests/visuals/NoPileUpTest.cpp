// A long stretch of play leaves nothing behind: every node and object that
// the clears, the specials and the shows make (sparks, floating points,
// lightning, explosions, the reshuffle's copies, a level's grid node and
// backgrounds) goes again once it has played.
#include <gtest/gtest.h>

#include "App/MyApp.h"
#include "App/MySprite.h"
#include "App/ResIds.h"
#include "App/ResTables.h"
#include "Board/BoardTypes.h"
#include "Board/DiaMice.h"
#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/scene/GridNode.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "tests/support/PlayHarness.h"

namespace {

using test::place;
using test::PlayTest;
using test::STUCK_BOARD;

// A plain board with one move, the same at every count.
std::vector<std::string> plainBoard() { return place(STUCK_BOARD, {{1, 0}, {1, 1}, {0, 2}}, 'B'); }

struct Census {
    int nodes = 0;
    int grids = 0;
    int emitters = 0;
    int64_t objects = 0;
};

void countNodes(const eng::Node* n, Census& c) {
    ++c.nodes;
    if (dynamic_cast<const eng::GridNode*>(n)) ++c.grids;
    if (dynamic_cast<const eng::ParticleSystem*>(n)) ++c.emitters;
    for (const eng::Node* child : n->getChildren()) countNodes(child, c);
}

class NoPileUp : public PlayTest {
protected:
    bool atRestInPlay() const { return play->state().gameState == NewPlay::Playing && play->isAtRest(); }
    // The board set plain and at rest, every effect played out, then counted.
    Census census() {
        EXPECT_TRUE(stepUntil([this]() { return atRestInPlay(); }, 3000));
        EXPECT_TRUE(play->setBoardFromText(plainBoard()));
        EXPECT_TRUE(stepUntil([this]() { return atRestInPlay(); }, 3000));
        step(150);  // the last floating number, burst and bolt are gone
        play->removeHint();
        Census c;
        countNodes(eng::Engine::instance().runningScene(), c);
        c.objects = eng::Ref::liveCount();
        return c;
    }
    // One move as a player makes it, then play on until the board is at rest
    // in play again (through cascades, specials, a reshuffle or a new level).
    bool move() {
        if (!stepUntil([this]() { return atRestInPlay(); }, 3000)) return false;
        // The clock stands still: the test plays, not races.
        test::edit(*play).timeDrain = 0.f;
        Vec2I a, b;
        if (!test::findSwap(*play, a, b)) return false;
        tap(a);
        tap(b);
        return stepUntil([this]() { return atRestInPlay(); }, 3000);
    }
};

TEST_F(NoPileUp, AHundredMovesLeaveTheNodesAndObjectsWhereTheyWere) {
    startGame(MODE_TIMING);
    // Every picture loaded once: the cache keeps them, and that is no leak.
    for (int id = 0; id < ResDefault::IMG_COUNT; ++id) MySprite::getTexttureCacle(id);
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(move()) << "warm-up move " << i;
    const Census before = census();
    const int levelBefore = play->state().level;

    int specials = 0;
    for (int i = 0; i < 100; ++i) {
        for (const auto& row : play->state().board)
            for (const ContainDia& cell : row) specials += cell.dia->bonnus != BonnusNone ? 1 : 0;
        ASSERT_TRUE(move()) << "move " << i << "\n" << play->boardToText();
    }
    const Census after = census();
    EXPECT_GT(play->state().level, levelBefore) << "the moves took in a level's end";
    EXPECT_GT(specials, 0) << "and special gems";
    EXPECT_EQ(after.nodes, before.nodes);
    EXPECT_EQ(after.objects, before.objects);
    EXPECT_EQ(after.grids, 1) << "one grid node holds the background";
    EXPECT_EQ(after.emitters, before.emitters) << "the experience bar's stars and nothing else";
}

}  // namespace
