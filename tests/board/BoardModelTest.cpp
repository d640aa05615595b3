// Cells, gems and the busy count: the small operations everything else uses.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <type_traits>

#include "App/BaseLayer.h"
#include "App/MyApp.h"
#include "Board/BoardTypes.h"
#include "Board/DiaMice.h"
#include "engine/actions/Action.h"
#include "engine/actions/Motion.h"
#include "engine/actions/Sequences.h"
#include "engine/scene/Sprite.h"
#include "tests/support/PlayHarness.h"

namespace {

using test::PlayTest;
using test::STUCK_BOARD;

class BoardModel : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        startWith(STUCK_BOARD);
    }
    ContainDia& cell(int x, int y) { return test::edit(*play).board[x][y]; }
};

TEST_F(BoardModel, PointToCellTruncatesTowardZero) {
    struct Case {
        eng::Vec2 p;
        Vec2I cell;
    };
    // The results fit x / 90 and (y - 195) / 90 with the fraction cut off: (400, 555) gives 4.44
    // and 4.0, so 4 and 4. At x = -50 the quotient -0.56 becomes 0, while -91 gives -1.01 and so
    // -1. A 0 is therefore no proof that the point lies on the board.
    const Case cases[] = {
        {{45.f, 240.f}, {0, 0}},    {{90.f, 285.f}, {1, 1}},  {{719.9f, 914.9f}, {7, 7}},
        {{-50.f, 150.f}, {0, 0}},  // up to a cell below or left of the board still reads 0
        {{-91.f, 100.f}, {-1, -1}}, {{400.f, 555.f}, {4, 4}},
    };
    for (const Case& c : cases) EXPECT_EQ(play->point2Idx(c.p), c.cell) << c.p.x << "," << c.p.y;
}

TEST_F(BoardModel, EqsComparesTheFirstStateAndEachPresentAlternative) {
    struct Case {
        int state;
        int a, b, c, d;
        bool expected;
    };
    // The first state is compared in every case; the other three count only when they are not
    // -100. The last case has its gap in the middle, so an absent alternative must not end the
    // comparison.
    const Case cases[] = {
        {Idle, Idle, -100, -100, -100, true},
        {Falling, Idle, Falling, WaitFree, -100, true},
        {WaitFree, Idle, Falling, WaitFree, -100, true},
        {Eating, Idle, Falling, WaitFree, -100, false},
        // -100 marks an absent alternative, never a state.
        {Eating, Idle, -100, -100, -100, false},
        {Swapping, Eating, WaitUp, -100, Swapping, true},
    };
    for (const Case& c : cases) {
        // The state is written past changeState, so the busy count does not move, and the plain
        // write back to Idle after the loop leaves the two in agreement.
        cell(0, 0).dia->state = c.state;
        EXPECT_EQ(cell(0, 0).eqs(c.a, c.b, c.c, c.d), c.expected) << "state " << c.state;
    }
    cell(0, 0).dia->state = Idle;
}

TEST_F(BoardModel, ChangeStateKeepsTheBusyCount) {
    test::edit(*play).checkAuto = -1;
    ContainDia& a = cell(2, 3);
    ContainDia& b = cell(5, 6);
    a.dia->state = WaitUp;  // as a cleared gem leaves it
    a.dia->fallSpeed = 900;

    // The first gem to move after a handled rest restarts the count at 1.
    a.changeState(Falling);
    EXPECT_EQ(play->state().checkAuto, 1);
    EXPECT_EQ(a.dia->fallSpeed, 700);
    b.changeState(Eating);
    EXPECT_EQ(play->state().checkAuto, 2);
    // Between two busy states, and to the same state, nothing changes.
    b.changeState(Eating);
    b.changeState(WaitUp);
    EXPECT_EQ(play->state().checkAuto, 2);

    a.dia->setPosition(10.f, 1000.f);
    a.dia->setScale(0.3f);
    a.changeState(Idle);
    b.changeState(Idle);
    EXPECT_EQ(play->state().checkAuto, 0);
    // Coming to rest snaps the gem home, at scale 1 and normal speed.
    EXPECT_EQ(a.dia->getPosition(), eng::Vec2(3 * 90 + 45, 2 * 90 + 195));
    EXPECT_FLOAT_EQ(a.dia->getScale(), 1.f);
}

TEST_F(BoardModel, ComingToRestStopsTheBlastLiftButNotOtherActions) {
    DiaMice* gem = cell(1, 1).dia;
    cell(1, 1).changeState(Falling);
    // Left running, this move would drag the gem to (0, 0) after it had been put home. It is found
    // by its tag, which is why the plain delay survives and the count falls from two to one.
    gem->runActionEBomd(eng::MoveTo::create(1.f, eng::Vec2(0.f, 0.f)));
    gem->runAction(eng::Delay::create(1.f));
    EXPECT_EQ(gem->getNumberOfRunningActions(), 2u);
    cell(1, 1).changeState(Idle);
    EXPECT_EQ(gem->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(gem->getActionByTag(board::TAG_BOMB_BLAST), nullptr);
}

TEST_F(BoardModel, SetOverTremblesWithoutCountingTheGemBusy) {
    test::edit(*play).checkAuto = -1;
    std::set<float> delays;
    for (int y = 0; y < 8; ++y) {
        cell(0, y).setOver();
        EXPECT_EQ(cell(0, y).getState(), OverWaiting);
        EXPECT_GE(cell(0, y).overDelay, 1.f);
        EXPECT_LT(cell(0, y).overDelay, 2.f);
        delays.insert(cell(0, y).overDelay);
    }
    EXPECT_EQ(play->state().checkAuto, -1);
    EXPECT_GT(delays.size(), 1u);
}

// The board's rest, the one definition that the bot, the harness, the soaks
// and the bench wait on: every gem at home and the rest judged, and nothing
// clearing, striking or waiting to end the level.
TEST_F(BoardModel, TheBoardIsAtRestOnceItsRestIsJudgedAndWhileNothingMoves) {
    struct Case {
        const char* what;
        std::function<void(NewPlay&)> change;
        bool atRest;
    };
    const Case cases[] = {
        {"judged and still", [](NewPlay&) {}, true},
        {"loaded again, not yet judged", [](NewPlay& p) { test::edit(p).checkAuto = 0; }, false},
        {"a gem falling", [](NewPlay& p) { test::edit(p).board[5][5].changeState(Falling); }, false},
        // Game over's trembling is not counted busy.
        {"a gem trembling", [](NewPlay& p) { test::edit(p).board[0][0].setOver(); }, false},
        {"a special's show", [](NewPlay& p) { test::edit(p).isSpecialRunning = true; }, false},
        {"a colour strike", [](NewPlay& p) { test::edit(p).sameColorCell = Vec2I(2, 2); }, false},
        {"the level's end waiting", [](NewPlay& p) { test::edit(p).levelCompletePending = true; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshApp();
        startWith(STUCK_BOARD);
        step(1);
        ASSERT_EQ(play->state().checkAuto, -1) << "the rest is judged";
        c.change(*play);
        EXPECT_EQ(play->isAtRest(), c.atRest);
    }
}

// A cell is counted: it stays in its board, and whatever works on a cell
// takes it by reference.
static_assert(!std::is_copy_constructible_v<ContainDia> && !std::is_copy_assignable_v<ContainDia>,
              "a cell is never copied");

// A second play screen beside the harness's: its layer in the running scene
// and its tick given by the test, since the screen manager ticks only the
// screen in front.
class SideBoard {
public:
    explicit SideBoard(eng::Node* scene) : play_(NewPlay::create(false, 1, MODE_CLASSIC)) {
        play_->onCreate();
        BaseLayer* layer = play_->onCreateLayer();
        play_->setLayer(layer);
        scene->addChild(layer);
        play_->onLayerCreated();
    }
    ~SideBoard() {
        // The layer leaves while the screen is still there to hear it.
        if (BaseLayer* layer = play_->getLayer()) layer->removeFromParent();
        play_->setLayer(nullptr);
    }
    NewPlay& operator*() const { return *play_; }
    NewPlay* operator->() const { return play_.get(); }

private:
    eng::RefPtr<NewPlay> play_;
};

TEST_F(BoardModel, TwoBoardsSideBySideEachCountTheirOwnBusyGems) {
    SideBoard side(app);
    // Both boards tick: the harness's through the screen manager, the other by hand.
    const auto tick = [&]() {
        step(1);
        side->onUpdate(test::STEP);
    };
    for (int i = 0; i < 500 && side->state().gameState != NewPlay::Playing; ++i) tick();
    ASSERT_EQ(side->state().gameState, NewPlay::Playing);
    // The same board on both, with a move: a game of the harness's own,
    // since the fixture's board, without one, has ended its game.
    const auto rows = test::place(STUCK_BOARD, {{0, 0}, {0, 1}, {1, 2}}, 'B');
    startWith(rows);
    ASSERT_TRUE(side->setBoardFromText(rows));
    tick();
    ASSERT_EQ(play->state().checkAuto, -1);
    ASSERT_EQ(side->state().checkAuto, -1);

    // A swap on one board makes two of its gems busy and none of the other's.
    play->swapDiamond1({1, 2}, {0, 2});
    EXPECT_EQ(play->state().checkAuto, 2);
    EXPECT_EQ(side->state().checkAuto, -1);

    // Halfway through the first board's clear the other board swaps too; on
    // every tick each count is its own board's busy gems.
    bool sideSwapped = false;
    int ticks = 0;
    for (; ticks < 600; ++ticks) {
        tick();
        for (const NewPlay* board : {play, &*side}) {
            if (board->state().checkAuto >= 0) {
                ASSERT_EQ(board->state().checkAuto, test::busyGems(*board)) << "tick " << ticks << "\n"
                                                                            << board->statesToText();
            }
        }
        if (!sideSwapped && ticks == 15) {
            ASSERT_GT(play->state().checkAuto, 0) << "the first board is still clearing";
            ASSERT_EQ(side->state().checkAuto, -1);
            side->swapDiamond1({1, 2}, {0, 2});
            sideSwapped = true;
        }
        if (sideSwapped && play->state().checkAuto == -1 && side->state().checkAuto == -1) break;
    }
    EXPECT_LT(ticks, 600) << "both boards came to rest";
    EXPECT_EQ(test::busyGems(*play), 0);
    EXPECT_EQ(test::busyGems(*side), 0);
    EXPECT_EQ(test::boardFault(*side), "");
}

TEST_F(BoardModel, RandomRecolourGivesEveryColourAndDropsTheSpecial) {
    DiaMice* gem = cell(3, 3).dia;
    std::set<int> seen;
    for (int i = 0; i < 300; ++i) {
        gem->bonnus = Bomb;
        gem->keptBonnus = Bomb;
        gem->addChild(eng::Sprite::create());
        gem->setOpacity(0);
        gem->nextType(-1, 6);
        seen.insert(gem->type);
        ASSERT_EQ(gem->bonnus, BonnusNone);
        ASSERT_EQ(gem->keptBonnus, Bomb);  // a reshuffle gives it back
        ASSERT_EQ(gem->getChildrenCount(), 0u);
        ASSERT_EQ(gem->getOpacity(), 255);
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3, 4, 5, 6}));
    // The picture follows the colour: square `type` of the strip.
    EXPECT_EQ(gem->getTextureRect().origin.x, static_cast<float>(gem->type) * 90.f);
}

TEST_F(BoardModel, BoardTextRoundTripsEverySpecial) {
    const std::vector<std::string> rows = {
        "RObgYPW0", "123456RO", "*ROYGBPW", "rygbpwoR", "YGROYGRO", "ROYGROYG", "YGROYGRO", "ROYGROY*",
    };
    ASSERT_TRUE(play->setBoardFromText(rows));
    EXPECT_EQ(play->boardToText(), test::joined(rows));
    EXPECT_EQ(cell(7, 2).dia->bonnus, Bomb);
    EXPECT_EQ(cell(7, 2).dia->type, 4);
    EXPECT_EQ(cell(6, 0).dia->bonnus, Lazer);
    EXPECT_EQ(cell(6, 0).dia->type, 1);
    EXPECT_EQ(cell(5, 0).dia->bonnus, SameColor);
    EXPECT_EQ(cell(5, 0).dia->type, -1);
    // Bombs wear their border from the start.
    EXPECT_EQ(cell(7, 2).dia->getChildrenCount(), 1u);
    EXPECT_EQ(play->state().checkAuto, 0);
}

TEST_F(BoardModel, BadBoardTextIsRefusedAndChangesNothing) {
    const std::string before = play->boardToText();
    std::vector<std::string> shortBoard(STUCK_BOARD.begin(), STUCK_BOARD.begin() + 7);
    std::vector<std::string> badChar = STUCK_BOARD;
    // The bad letter is in the fourth string, so a loader that placed gems while still reading
    // would already have changed three rows.
    badChar[3][4] = 'X';
    std::vector<std::string> longRow = STUCK_BOARD;
    longRow[0] += "R";
    for (const auto& rows : {shortBoard, badChar, longRow}) {
        EXPECT_FALSE(play->setBoardFromText(rows));
        EXPECT_EQ(play->boardToText(), before);
    }
}

}  // namespace

TEST_F(BoardModel, MisusedBoardContractsStopTheGameInEveryBuild) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* what;
        std::function<void()> misuse;
        const char* message;
    };
    const Case cases[] = {
        {"a gem of no colour", []() { DiaMice::create(7); }, "no such gem colour"},
        {"a four gathering outside itself",
         [this]() {
             play->eat4(1, {7, 7}, {{0, 0}, {0, 1}, {0, 2}, {0, 3}});
         },
         "gathers into one of its own cells"},
        {"a five without its other cells",
         [this]() {
             play->checkBonnustype({{0, 0}});
         },
         "at least two other cells"},
        {"a Bomb for an empty group",
         [this]() {
             play->getIdxBunnus({-1, -1}, {});
         },
         "no place for a Bomb"},
        {"a gem moving in a cell of no board",
         []() {
             ContainDia loose;
             loose.init(0, board::MAX_TYPE);
             loose.changeState(Falling);
         },
         "belongs to no board"},
    };
    for (const Case& c : cases) EXPECT_DEATH(c.misuse(), c.message) << c.what;
}
