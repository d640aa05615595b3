// What clearing looks like on the play screen: the floating points and the
// praise pictures, the decorations of the special gems, the bomb's explosion
// and blast, the lightning of a line gem and of a colour strike, the sparks
// of cleared gems and the stars of the experience bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "App/BaseLayer.h"
#include "App/MyApp.h"
#include "App/MySprite.h"
#include "App/ResIds.h"
#include "Board/BoardTypes.h"
#include "Board/DiaMice.h"
#include "Effects/StormEfx.h"
#include "Effects/StormEfxHozirontal.h"
#include "Effects/StormEfxVertical.h"
#include "engine/core/Random.h"
#include "engine/scene/ClipNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleSystem.h"
#include "tests/support/PlayHarness.h"

namespace {

using test::place;
using test::PlayTest;
using test::STUCK_BOARD;

// One move (B at (0, 2) up makes row 1 blue), nothing to clear.
std::vector<std::string> oneMove() { return place(STUCK_BOARD, {{1, 0}, {1, 1}, {0, 2}}, 'B'); }

class ClearingLooks : public PlayTest {
protected:
    // The layer's children that `is` picks, in draw order.
    template <class T>
    std::vector<T*> onLayer(const std::function<bool(T*)>& is = [](T*) { return true; }) const {
        std::vector<T*> out;
        for (eng::Node* n : play->getLayer()->getChildren())
            if (auto* t = dynamic_cast<T*>(n); t && is(t)) out.push_back(t);
        return out;
    }
    std::vector<eng::ParticleSystem*> burstsAt(int z) const {
        return onLayer<eng::ParticleSystem>([z](eng::ParticleSystem* p) { return p->getLocalZOrder() == z; });
    }
    std::vector<eng::Node*> floating() const {
        return onLayer<eng::Node>([](eng::Node* n) { return n->getLocalZOrder() == board::Z_FLOATING; });
    }
    template <class T>
    static std::vector<T*> childrenOf(const eng::Node* n) {
        std::vector<T*> out;
        for (eng::Node* c : n->getChildren())
            if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
        return out;
    }
};

TEST_F(ClearingLooks, PointsFloatUpInRedAndPraiseAsAPicture) {
    struct Case {
        const char* what;
        int kind, value;
        const char* number;  // the label shown, or null
        int picture;         // the picture shown, or -1
    };
    const Case cases[] = {
        {"no gems, no points", KIND_POINTS, 0, nullptr, -1},
        {"a group of three", KIND_POINTS, 3, "15", -1},
        {"good, whatever the value", KIND_GOOD, 0, nullptr, ResId::IMG_GOOD},
        {"excellent", KIND_EXCELLENT, 7, nullptr, ResId::IMG_EXCELLENT},
        {"level complete", KIND_LEVEL_COMPLETE, 1, nullptr, ResId::IMG_LEVEL_COMPLETE},
        {"nice", KIND_NICE, 1, nullptr, ResId::IMG_NICE},
    };
    startWith(oneMove());
    ASSERT_TRUE(settle());
    const eng::Vec2 at(200.f, 400.f);
    for (const Case& c : cases) {
        const size_t before = floating().size();
        play->aniPlusExp(at, c.kind, c.value, false);
        const std::vector<eng::Node*> now = floating();
        if (!c.number && c.picture < 0) {
            EXPECT_EQ(now.size(), before) << c.what;
            continue;
        }
        ASSERT_EQ(now.size(), before + 1) << c.what;
        eng::Node* shown = now.back();
        EXPECT_EQ(shown->getPosition(), at) << c.what;
        EXPECT_FLOAT_EQ(shown->getScale(), 0.2f) << c.what;
        EXPECT_EQ(shown->getOpacity(), 100) << c.what;
        if (c.number) {
            auto* label = dynamic_cast<eng::Label*>(shown);
            ASSERT_NE(label, nullptr) << c.what;
            EXPECT_EQ(label->getString(), c.number);
            EXPECT_EQ(label->getTextColor(), eng::Color4B(255, 0, 0, 255));
        } else {
            auto* sprite = dynamic_cast<eng::Sprite*>(shown);
            ASSERT_NE(sprite, nullptr) << c.what;
            EXPECT_EQ(sprite->getTexture(), MySprite::getTexttureCacle(c.picture)) << c.what;
        }
    }
}

TEST_F(ClearingLooks, AFloatingNumberAddsItsPointsOnceRisesAndGoes) {
    startWith(oneMove());
    ASSERT_TRUE(settle());
    const int score = app->currentScore;
    const double exp = play->state().levelExp;
    const eng::Vec2 at(300.f, 500.f);
    const size_t before = floating().size();
    play->aniPlusExp(at, KIND_POINTS, 4, false);
    EXPECT_EQ(app->currentScore, score + 30);
    EXPECT_DOUBLE_EQ(play->state().levelExp, exp + 30.0);
    ASSERT_EQ(floating().size(), before + 1);
    eng::RefPtr<eng::Node> shown(floating().back());

    step(25);  // 0.5 s: grown in
    EXPECT_FLOAT_EQ(shown->getScale(), 1.f);
    EXPECT_EQ(shown->getOpacity(), 255);
    step(50);  // 1.5 s: it starts to fade
    EXPECT_EQ(shown->getOpacity(), 255);
    EXPECT_NEAR(shown->getPositionY(), at.y + 112.5f, 0.5f);
    step(20);
    EXPECT_LT(shown->getOpacity(), 100);
    ASSERT_TRUE(stepUntil([&]() { return shown->getParent() == nullptr; }, 10)) << "gone after 2 s";
    EXPECT_NEAR(shown->getPositionY(), at.y + 150.f, 0.5f);
    EXPECT_EQ(shown->getPositionX(), at.x);
    // Its end adds nothing more.
    step(10);
    EXPECT_EQ(app->currentScore, score + 30);
    EXPECT_DOUBLE_EQ(play->state().levelExp, exp + 30.0);
}

TEST_F(ClearingLooks, EachSpecialGemWearsOneSetOfDecorationsHoweverOftenItIsDecorated) {
    auto rows = place(oneMove(), {{5, 5}}, 'b');
    rows = place(rows, {{3, 6}}, '3');
    rows = place(rows, {{6, 1}}, '*');
    startWith(rows);
    ASSERT_TRUE(settle());
    DiaMice* bomb = play->state().board[5][5].dia;
    DiaMice* line = play->state().board[3][6].dia;
    DiaMice* colour = play->state().board[6][1].dia;
    // Decorated again, as a reshuffle or the start of a level does.
    play->ani5l(play->getLayer(), play->state().board[3][6]);
    play->ani5I(play->state().board[6][1]);
    step(200);  // long past the frame that drained the flames' own references

    // The bomb: its border, a square of the border strip in its colour, on its middle.
    ASSERT_EQ(bomb->getChildrenCount(), 1u);
    auto* border = dynamic_cast<eng::Sprite*>(bomb->getChildren()[0]);
    ASSERT_NE(border, nullptr);
    EXPECT_EQ(border->getTexture(), MySprite::getTexttureCacle(ResId::IMG_BORDER));
    EXPECT_EQ(border->getTextureRect(), DiaMice::stripRect(bomb->type));
    EXPECT_EQ(border->getPosition(), eng::Vec2(45.f, 45.f));

    // The line gem: one emitter behind its picture, following it, and one flame.
    const auto sparks = childrenOf<eng::ParticleSystem>(line);
    ASSERT_EQ(sparks.size(), 1u) << "decorating twice leaves one emitter";
    EXPECT_EQ(line->lazerParticles, sparks[0]);
    EXPECT_LT(sparks[0]->getLocalZOrder(), 0);
    EXPECT_EQ(sparks[0]->getPosition(), eng::Vec2(45.f, 45.f));
    EXPECT_EQ(sparks[0]->config().positionType, eng::PositionType::Relative);
    EXPECT_EQ(sparks[0]->getTotalParticles(), 80);
    EXPECT_GT(sparks[0]->particleCount(), 40) << "it sparkles";
    EXPECT_EQ(line->getChildrenCount(), 2u) << "the sparks and one flame";

    // Both flames still loop: their animations are held by the gems.
    for (DiaMice* gem : {line, colour}) {
        BaseAction* flame = gem == line ? gem->lazerAnim.get() : gem->sameColorAnim.get();
        ASSERT_NE(flame, nullptr);
        eng::Sprite* sprite = flame->getSprite();
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getParent(), gem);
        EXPECT_EQ(sprite->getPosition(), eng::Vec2(45.f, 45.f));
        const eng::Rect shownNow = sprite->getTextureRect();
        step(8);  // past one frame of 0.15 s
        EXPECT_FALSE(sprite->getTextureRect() == shownNow) << "the flame plays on";
    }
    EXPECT_FLOAT_EQ(line->lazerAnim->getSprite()->getScale(), 1.f);
    EXPECT_FLOAT_EQ(colour->sameColorAnim->getSprite()->getScale(), 1.2f);
    EXPECT_EQ(colour->getChildrenCount(), 1u) << "one flame";
    EXPECT_EQ(colour->getTexture(), MySprite::getTexttureCacle(ResId::IMG_SAME_COLOR));

    // Taken off, every piece goes.
    line->removeDecorations();
    EXPECT_EQ(line->getChildrenCount(), 0u);
    EXPECT_EQ(line->lazerParticles, nullptr);
    EXPECT_FALSE(line->lazerAnim);
}

TEST_F(ClearingLooks, ABombExplodesAndLiftsTheGemsAboveItMostInItsOwnColumn) {
    struct Case {
        const char* what;
        Vec2I bomb;
        std::vector<int> columns;  // lifted, from row bomb.x + 1 up
    };
    const Case cases[] = {
        {"in the middle", {3, 3}, {2, 3, 4}},
        {"at the left edge", {2, 0}, {0, 1}},
        {"at the right edge", {5, 7}, {6, 7}},
        {"in the top row", {7, 4}, {}},
    };
    for (const Case& c : cases) {
        startWith(oneMove());
        ASSERT_TRUE(settle());
        play->aniBomb(c.bomb);
        const auto explosions = onLayer<eng::Sprite>([this](eng::Sprite* s) {
            return s->getTexture() == MySprite::getTexttureCacle(ResId::IMG_EXPLOSION);
        });
        ASSERT_EQ(explosions.size(), 1u) << c.what;
        eng::RefPtr<eng::Sprite> explosion(explosions[0]);
        EXPECT_EQ(explosion->getPosition(), play->gemCentre(c.bomb)) << c.what;
        EXPECT_FLOAT_EQ(explosion->getScale(), 2.3f) << c.what;
        EXPECT_EQ(explosion->getLocalZOrder(), 21) << c.what;

        step(25);  // the 0.23 s wait and the 0.22 s lift
        for (int x = 0; x < board::ROWS; ++x) {
            for (int y = 0; y < board::COLS; ++y) {
                const ContainDia& cell = play->state().board[x][y];
                const bool lifted =
                    x > c.bomb.x && std::find(c.columns.begin(), c.columns.end(), y) != c.columns.end();
                const float lift = !lifted ? 0.f : (y == c.bomb.y ? 65.f : 40.f);
                EXPECT_FLOAT_EQ(cell.dia->getPositionY(), static_cast<float>(cell.posOriginY) + lift)
                    << c.what << ": " << x << "," << y;
                EXPECT_FLOAT_EQ(cell.dia->getPositionX(), static_cast<float>(cell.posOriginX));
            }
        }
        // Eight frames of 0.085 s, then the explosion takes itself away.
        EXPECT_NE(explosion->getParent(), nullptr) << c.what;
        step(10);
        EXPECT_EQ(explosion->getParent(), nullptr) << c.what;
        freshApp();
    }
}

TEST_F(ClearingLooks, ALineGemFiresBandsAcrossAndDownThenSparksOnEveryGemItClears) {
    // Row 1 turns blue with a blue line gem in it.
    startWith(place(oneMove(), {{1, 1}}, '4'));
    ASSERT_TRUE(settle());
    const eng::Vec2 gem = play->cellAt({1, 1}).dia->getPosition();
    tap({0, 2});
    tap({1, 2});
    ASSERT_TRUE(stepUntil([this]() { return play->state().isSpecialRunning; }, 30));
    const auto across = onLayer<StormEfxHozirontal>();
    const auto down = onLayer<StormEfxVertical>();
    ASSERT_EQ(across.size(), 1u);
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(across[0]->getLocalZOrder(), 20);
    EXPECT_EQ(down[0]->getLocalZOrder(), 20);
    // Through the gem's middle, the whole board wide and high.
    EXPECT_FLOAT_EQ(across[0]->lineStart(1).y, gem.y + 45.f);
    EXPECT_FLOAT_EQ(across[0]->lineStart(1).x, 0.f);
    EXPECT_FLOAT_EQ(across[0]->lineEnd(1).x, 720.f);
    EXPECT_FLOAT_EQ(down[0]->lineStart(1).x, gem.x);
    EXPECT_FLOAT_EQ(down[0]->lineStart(1).y, 195.f);
    EXPECT_FLOAT_EQ(down[0]->lineEnd(1).y, 915.f);
    EXPECT_TRUE(burstsAt(board::Z_GEM).empty()) << "the gems wait for the lightning";

    // The bands live 0.75 s; the show ends at 0.825 s with sparks on each gem.
    ASSERT_TRUE(stepUntil([this]() { return !play->state().isSpecialRunning; }, 60));
    EXPECT_TRUE(onLayer<StormEfxHozirontal>().empty());
    EXPECT_TRUE(onLayer<StormEfxVertical>().empty());
    int cleared = 0;
    for (const auto& row : play->state().board)
        for (const ContainDia& cell : row) cleared += cell.getState() == Eating ? 1 : 0;
    EXPECT_EQ(cleared, 15) << "its row and its column";
    EXPECT_EQ(static_cast<int>(burstsAt(board::Z_GEM).size()), cleared) << "a small burst on each";
    EXPECT_GE(static_cast<int>(burstsAt(board::Z_BURST).size()), cleared) << "and the sparks of each clear";
    ASSERT_TRUE(settle());
    step(150);
    EXPECT_TRUE(burstsAt(board::Z_GEM).empty()) << "bursts take themselves away";
    EXPECT_TRUE(burstsAt(board::Z_BURST).empty());
}

TEST_F(ClearingLooks, AColourStrikeJumpsItsBoltFromEachStruckGemToTheNext) {
    // The colour gem swapped with its right neighbour strikes every gem of that colour.
    startWith(place(STUCK_BOARD, {{4, 4}}, '*'));
    ASSERT_TRUE(settle());
    const int colour = play->cellAt({4, 5}).dia->type;
    int targets = 0;
    for (const auto& row : play->state().board)
        for (const ContainDia& cell : row) targets += cell.dia->type == colour ? 1 : 0;

    tap({4, 4});
    tap({4, 5});
    // A strike every 0.08 s; each bolt lives at least 0.5 s.
    std::vector<eng::RefPtr<StormEfx>> bolts;
    for (int t = 0; t < 150; ++t) {
        step(1);
        for (StormEfx* b : onLayer<StormEfx>()) {
            const bool known = std::any_of(bolts.begin(), bolts.end(),
                                           [b](const eng::RefPtr<StormEfx>& k) { return k.get() == b; });
            if (!known) bolts.emplace_back(b);
        }
    }
    ASSERT_EQ(static_cast<int>(bolts.size()), targets) << "one bolt per struck gem";
    // After the swap the colour gem stands at (4, 5); each bolt leaves from
    // the gem struck before, half a cell up.
    EXPECT_EQ(bolts[0]->start(), play->homeOf({4, 5}) + eng::Vec2(0.f, 45.f));
    for (size_t i = 1; i < bolts.size(); ++i)
        EXPECT_EQ(bolts[i]->start(), bolts[i - 1]->end())
            << "bolt " << i << " starts where the last one struck";
    for (const auto& b : bolts) EXPECT_EQ(b->getLocalZOrder(), StormEfx::Z_STRIKE);
    EXPECT_TRUE(onLayer<StormEfx>().empty()) << "every bolt has run out";
    // The strike's end: a small burst on every struck gem and the colour gem.
    EXPECT_EQ(static_cast<int>(burstsAt(board::Z_GEM).size()), targets + 1);
    ASSERT_TRUE(settle());
}

TEST_F(ClearingLooks, StarsDriftAlongTheExperienceBar) {
    startWith(oneMove());
    ASSERT_TRUE(settle());
    const auto stars = childrenOf<eng::ParticleSystem>(play->state().expBar);
    ASSERT_EQ(stars.size(), 1u);
    EXPECT_EQ(stars[0]->getTexture(), MySprite::getTexttureCacle(ResId::IMG_STARS));
    EXPECT_EQ(stars[0]->config().positionType, eng::PositionType::Relative);
    EXPECT_EQ(stars[0]->getPosition(), eng::Vec2(0.f, 0.f));
    step(50);
    EXPECT_GT(stars[0]->particleCount(), 0);
}

TEST_F(ClearingLooks, SparksAndLightningNeverDrawFromTheGamesGenerator) {
    // A line gem sparkling, lightning and bursts over a board at rest: the
    // game's next draws are what they would have been without them.
    startWith(place(oneMove(), {{3, 6}}, '3'));
    ASSERT_TRUE(settle());
    play->aniLazer({3, 6});
    for (int y = 0; y < 4; ++y) play->aniEndEat(play->homeOf({5, y}));
    play->smallSunBurst(play->homeOf({6, 6}));
    eng::Random::seed(4242);
    step(120);
    EXPECT_EQ(eng::Random::nextU32(), eng::RandomGenerator(4242).nextU32());
}

}  // namespace
