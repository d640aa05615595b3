// Partial redraws on the software renderer in a real X11 window: a busy scene
// played twice from the same seed, once redrawing only what changed and once
// drawing every frame whole, must show the same pixels in every frame.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/actions/Fades.h"
#include "engine/actions/Motion.h"
#include "engine/actions/RippleAction.h"
#include "engine/actions/Sequences.h"
#include "engine/core/Engine.h"
#include "engine/core/Scheduler.h"
#include "engine/platform/TextureCache.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/ClipNode.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/GridNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteDrawList.h"
#include "engine/scene/SpriteFrame.h"
#include "tests/support/X11Fixture.h"

using eng::Color4B;
using eng::Engine;
using eng::SdlRenderer;
using eng::Sprite;
using eng::Vec2;

namespace {

constexpr const char* SANS = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
constexpr int W = 360, H = 600;
constexpr int FRAMES = 200;

using Pixels = std::vector<uint8_t>;

// A picture with detail everywhere, so that a picture drawn a pixel off, or
// sampled differently, shows: stripes, a soft round edge, a colour of its own.
Pixels pattern(int w, int h, uint8_t r, uint8_t g, uint8_t b, bool round) {
    Pixels px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            const bool stripe = ((x + 2 * y) / 3) % 2 == 0;
            p[0] = static_cast<uint8_t>(stripe ? r : r / 2);
            p[1] = static_cast<uint8_t>(stripe ? g : 255 - g / 2);
            p[2] = static_cast<uint8_t>((b + x * 7 + y * 3) & 0xff);
            float a = 1.f;
            if (round) {
                const float dx = (static_cast<float>(x) + 0.5f) / static_cast<float>(w) - 0.5f;
                const float dy = (static_cast<float>(y) + 0.5f) / static_cast<float>(h) - 0.5f;
                a = std::max(0.f, std::min(1.f, (0.5f - std::sqrt(dx * dx + dy * dy)) * 8.f));
            }
            p[3] = static_cast<uint8_t>(a * 255.f);
        }
    return px;
}

// Pieces drawn by their owner from a pool, never joining the tree (the way
// an effect draws its many short-lived parts): they too must be redrawn
// where they move.
class PooledPieces : public eng::Node {
public:
    static PooledPieces* create(eng::Texture* t) {
        auto* p = eng::autoreleased(new PooledPieces());
        for (int k = 0; k < 3; ++k) {
            eng::RefPtr<Sprite> s(Sprite::createWithTexture(t));
            p->pool_.push_back(s);
        }
        p->scheduleUpdate();
        return p;
    }
    void update(float) override {
        ++frame_;
        list_.clear();
        // One, two or three pieces, at places that move.
        for (int k = 0; k <= frame_ % 3; ++k) {
            Sprite* s = pool_[static_cast<size_t>(k)].get();
            s->setPosition(static_cast<float>(40 * k + (frame_ * 7) % 120), static_cast<float>(30 * k));
            s->setRotation(static_cast<float>(frame_ * 5 * (k + 1)));
            list_.add(s);
        }
    }
    void draw(eng::Renderer& r, const eng::Affine& nodeToWorld, float opacity) const override {
        list_.draw(r, nodeToWorld, opacity);
    }

private:
    PooledPieces() : list_(3) {}
    std::vector<eng::RefPtr<Sprite>> pool_;
    eng::SpriteDrawList list_;
    int frame_ = 0;
};

// One play of the scene: the hash of every frame's pixels, how each frame
// reached the window, and (when asked) the pixels of one frame.
struct Play {
    std::vector<uint64_t> hashes;
    std::vector<SdlRenderer::FrameKind> kinds;
    std::vector<std::string> rects;
    Pixels kept;
};

uint64_t hashOf(const Pixels& px) {
    uint64_t h = 1469598103934665603ull;
    for (uint8_t b : px) h = (h ^ b) * 1099511628211ull;
    return h;
}

class PartialRedrawTest : public test::X11Test {
protected:
    void SetUp() override {
        X11Test::SetUp();
        if (started_) {
            ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        }
    }
    void closeWindow() override {
        X11Test::closeWindow();
        sdl_ = nullptr;
    }

    // The same start every time: engine, clock, chance, window, renderer.
    void open(bool partial) {
        closeWindow();
        HeadlessTest::TearDown();
        HeadlessTest::SetUp();
        window_ = SDL_CreateWindow("partial redraw", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, W, H, 0);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        auto r = SdlRenderer::create(window_, true);
        ASSERT_NE(r, nullptr);
        sdl_ = r.get();
        sdl_->setDrawOnlyChanges(true);
        sdl_->setPartialRedraw(partial);
        ASSERT_EQ(sdl_->isPartialRedraw(), partial);
        Engine::instance().setRenderer(std::move(r));
        Engine::instance().setFrameSize(eng::Size(W, H));
    }

    eng::Texture* texture(int w, int h, uint8_t r, uint8_t g, uint8_t b, bool round) {
        const Pixels px = pattern(w, h, r, g, b, round);
        return sdl_->createTexture(w, h, px.data());
    }

    // A board-like screen: an opaque background and rows of resting gems,
    // with everything that changes a frame among them: gems that fall, fade,
    // turn, grow, change picture and order, come and go; bobbing arrows,
    // particles from a moving emitter, stars in a clip, pieces drawn from a pool, a score
    // that counts up, a clipped strip, a rippling picture, and a stretch
    // where all stands still.
    void buildScene() {
        eng::Scene* scene = Engine::instance().runningScene();
        Sprite* bg = Sprite::createWithTexture(texture(48, 80, 40, 60, 90, false));
        bg->setAnchorPoint(Vec2(0, 0));
        bg->setScale(15.f);
        scene->addChild(bg, -10);

        eng::Texture* gemA = texture(40, 40, 230, 40, 40, true);
        eng::Texture* gemB = texture(40, 40, 40, 200, 60, true);
        eng::Texture* strip = texture(80, 40, 250, 220, 30, true);
        std::vector<Sprite*> gems;
        for (int row = 0; row < 6; ++row)
            for (int col = 0; col < 6; ++col) {
                Sprite* g = Sprite::createWithTexture((row + col) % 2 ? gemA : gemB);
                g->setPosition(110.f + static_cast<float>(col) * 100.f,
                               200.f + static_cast<float>(row) * 100.f);
                g->setScale(2.f);
                scene->addChild(g);
                gems.push_back(g);
            }
        // Falling, eased, then at rest.
        for (int k = 0; k < 3; ++k) {
            Sprite* g = Sprite::createWithTexture(gemA);
            g->setPosition(110.f + static_cast<float>(k) * 200.f, 1150.f);
            g->setScale(1.7f);
            g->runAction(
                eng::Sequence::create(eng::Delay::create(0.1f * static_cast<float>(k)),
                                      eng::EaseOut::create(eng::MoveBy::create(0.8f, Vec2(0, -400)), 2.f)));
            scene->addChild(g, 2);
        }
        // Hint arrows around one gem, bobbing, under a parent that leaves.
        arrows_ = eng::Node::create();
        scene->addChild(arrows_, 3);
        for (int k = 0; k < 4; ++k) {
            Sprite* a = Sprite::createWithTexture(strip);
            a->setScale(0.5f);
            a->setRotation(90.f * static_cast<float>(k));
            const Vec2 dir(k == 1 ? 1.f : k == 3 ? -1.f : 0.f, k == 0 ? 1.f : k == 2 ? -1.f : 0.f);
            a->setPosition(Vec2(310.f, 500.f) + dir * 60.f);
            a->runAction(eng::RepeatForever::create(eng::Sequence::create(
                eng::MoveBy::create(0.16f, dir * 9.f), eng::MoveBy::create(0.16f, dir * -9.f))));
            arrows_->addChild(a);
        }
        // Fading and growing gems.
        gems[8]->runAction(eng::RepeatForever::create(
            eng::Sequence::create(eng::FadeTo::create(0.3f, 40), eng::FadeTo::create(0.3f, 255))));
        gems[20]->runAction(eng::RepeatForever::create(
            eng::Sequence::create(eng::ScaleTo::create(0.25f, 2.6f), eng::ScaleTo::create(0.25f, 1.4f))));
        gems[27]->setBlendMode(eng::BlendMode::Additive);
        // Particles from an emitter that moves (free particles stay behind).
        eng::ParticleConfig pc;
        pc.totalParticles = 60;
        pc.emissionRate = 40.f;
        pc.life = 0.6f;
        pc.lifeVar = 0.3f;
        pc.speed = 120.f;
        pc.speedVar = 40.f;
        pc.angleVar = 180.f;
        pc.startSize = 24.f;
        pc.endSize = 6.f;
        pc.startColor = {1.f, 0.6f, 0.2f, 1.f};
        pc.endColor = {0.4f, 0.1f, 0.8f, 0.f};
        pc.additive = true;
        particles_ = eng::ParticleSystem::create(pc, nullptr);
        particles_->setPosition(200.f, 900.f);
        particles_->runAction(eng::MoveBy::create(2.f, Vec2(300.f, -200.f)));
        scene->addChild(particles_, 4);
        // Stars spread along a strip far wider than its clip, as the
        // experience bar's are: most lie outside it, some across its edges,
        // each fading in a colour of its own.
        eng::ClipNode* bar = eng::ClipNode::create(eng::Size(260.f, 40.f));
        bar->setPosition(60.f, 1040.f);
        eng::ParticleConfig sc;
        sc.totalParticles = 120;
        sc.emissionRate = 100.f;
        sc.life = 1.2f;
        sc.lifeVar = 0.5f;
        sc.gravity = Vec2(0.f, 90.f);
        sc.angleVar = 360.f;
        sc.speed = 0.5f;
        sc.startSize = 30.f;
        sc.startSizeVar = 5.f;
        sc.posVar = Vec2(600.f, 0.f);
        sc.startColor = {1.f, 0.96f, 0.76f, 1.f};
        sc.startColorVar = {1.f, 0.96f, 0.76f, 0.5f};
        sc.endColor = {0.f, 0.f, 0.f, 0.f};
        sc.positionType = eng::PositionType::Relative;
        stars_ = eng::ParticleSystem::create(sc, texture(16, 16, 250, 240, 200, true));
        bar->addChild(stars_);
        scene->addChild(bar, 5);
        // The score.
        score_ = eng::Label::create("SCORE: 0", SANS, 40);
        score_->setPosition(360.f, 1120.f);
        scene->addChild(score_, 5);
        // A strip that slides through a clip's edge.
        eng::ClipNode* clip = eng::ClipNode::create(eng::Size(300.f, 80.f));
        clip->setPosition(210.f, 60.f);
        Sprite* slider = Sprite::createWithTexture(strip);
        slider->setPosition(-60.f, 40.f);
        slider->runAction(eng::MoveBy::create(2.4f, Vec2(420.f, 0)));
        clip->addChild(slider);
        scene->addChild(clip, 5);
        // A picture under a grid that ripples for a while.
        grid_ = eng::GridNode::create();
        Sprite* under = Sprite::createWithTexture(texture(64, 64, 90, 200, 250, false));
        under->setPosition(600.f, 1000.f);
        under->setScale(1.5f);
        grid_->addChild(under);
        scene->addChild(grid_, 1);

        // Pieces drawn from a pool by their owner, until the scene rests.
        pieces_ = PooledPieces::create(strip);
        pieces_->setPosition(420.f, 820.f);
        scene->addChild(pieces_, 4);

        gems_ = gems;
        gemB_ = gemB;
        Engine::instance().scheduler().scheduleUpdate(scene, [this](float) { script(); });
    }

    // What the game does by itself on given frames.
    void script() {
        ++frame_;
        eng::Scene* scene = Engine::instance().runningScene();
        if (frame_ < 120) {
            if (frame_ % 9 == 0) score_->setString("SCORE: " + std::to_string(frame_ * 25));
            if (frame_ % 7 == 0) gems_[14]->setTexture(frame_ % 14 ? gemB_.get() : gems_[13]->getTexture());
            gems_[3]->setRotation(static_cast<float>(frame_) * 6.f);
        }
        if (frame_ == 30) score_->setTextColor(Color4B(255, 220, 90, 255));
        if (frame_ == 40) {
            Sprite* extra = Sprite::createWithTexture(gemB_.get());
            extra->setPosition(360.f, 640.f);
            extra->setScale(2.4f);
            scene->addChild(extra, 1);
        }
        if (frame_ == 55) gems_[21]->setLocalZOrder(1);  // now over its neighbours
        if (frame_ == 60) gems_[22]->setPosition(gems_[21]->getPosition() + Vec2(30.f, 10.f));
        if (frame_ == 70) gems_[22]->setLocalZOrder(2);  // and back under the other one
        if (frame_ == 80) gems_[33]->removeFromParent();
        if (frame_ == 90)
            grid_->runAction(eng::RippleAction::create(0.4f, eng::Size(12, 12), Vec2(600, 1000), 200, 2, 40));
        if (frame_ == 120) {
            // Everything comes to rest.
            arrows_->removeFromParent();
            pieces_->removeFromParent();
            particles_->stopSystem();
            stars_->stopSystem();
            for (Sprite* g : {gems_[8], gems_[20]}) g->stopAllActions();
        }
        if (frame_ == 150) gems_[0]->setVisible(false);
    }

    Play play(bool partial, int keepFrame = -1) {
        Play out;
        open(partial);
        if (HasFatalFailure()) return out;
        frame_ = 0;
        buildScene();
        Pixels px;
        int w = 0, h = 0;
        for (int f = 1; f <= FRAMES; ++f) {
            step(1);
            EXPECT_TRUE(sdl_->outputPixels(px, w, h));
            out.hashes.push_back(hashOf(px));
            out.kinds.push_back(sdl_->lastFrameKind());
            std::string rects;
            for (const eng::PixelRect& r : sdl_->lastFrameRects())
                rects += " " + std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) +
                         "x" + std::to_string(r.h);
            out.rects.push_back(rects);
            if (f == keepFrame) out.kept = px;
        }
        gems_.clear();
        gemB_ = nullptr;
        return out;
    }

    SdlRenderer* sdl_ = nullptr;  // not owned: the engine owns its renderer
    int frame_ = 0;
    std::vector<Sprite*> gems_;  // not owned: the scene holds them
    eng::RefPtr<eng::Texture> gemB_;
    eng::Node* arrows_ = nullptr;               // not owned: the scene holds it
    eng::ParticleSystem* particles_ = nullptr;  // not owned
    eng::ParticleSystem* stars_ = nullptr;      // not owned
    eng::Label* score_ = nullptr;               // not owned
    eng::GridNode* grid_ = nullptr;             // not owned
    eng::Node* pieces_ = nullptr;               // not owned
};

TEST_F(PartialRedrawTest, EveryFrameShowsWhatAFullRedrawShows) {
    const Play whole = play(false);
    ASSERT_EQ(whole.hashes.size(), static_cast<size_t>(FRAMES));
    const Play part = play(true);
    ASSERT_EQ(part.hashes.size(), static_cast<size_t>(FRAMES));

    int firstDiff = -1;
    for (int f = 0; f < FRAMES && firstDiff < 0; ++f)
        if (whole.hashes[static_cast<size_t>(f)] != part.hashes[static_cast<size_t>(f)]) firstDiff = f;
    if (firstDiff >= 0) {
        // Both again up to that frame, to say where they differ.
        const size_t f = static_cast<size_t>(firstDiff);
        const Pixels a = play(false, firstDiff + 1).kept, b = play(true, firstDiff + 1).kept;
        int x0 = W, y0 = H, x1 = -1, y1 = -1, count = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const size_t i = (static_cast<size_t>(y) * W + x) * 4;
                if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2]) {
                    ++count;
                    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
                }
            }
        ADD_FAILURE() << "frame " << firstDiff + 1 << " differs in " << count << " pixels within (" << x0
                      << "," << y0 << ")-(" << x1 << "," << y1 << "); that frame was "
                      << (part.kinds[f] == SdlRenderer::FrameKind::Partial ? "redrawn at"
                                                                           : "not redrawn in part:")
                      << part.rects[f] << "; the frame before:" << part.rects[f > 0 ? f - 1 : 0];
    }

    // The scene must have given the partial redraw work of every kind.
    int partial = 0, skipped = 0, full = 0;
    for (SdlRenderer::FrameKind k : part.kinds)
        (k == SdlRenderer::FrameKind::Partial   ? partial
         : k == SdlRenderer::FrameKind::Skipped ? skipped
                                                : full)++;
    EXPECT_GE(partial, FRAMES / 2) << "frames redrawn in part";
    EXPECT_GE(skipped, 10) << "still frames skipped";
    EXPECT_GE(full, 1) << "the first frame at least is drawn whole";
    for (SdlRenderer::FrameKind k : whole.kinds) EXPECT_NE(k, SdlRenderer::FrameKind::Partial);
}

}  // namespace
