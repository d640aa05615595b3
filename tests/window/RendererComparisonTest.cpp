// The software renderer must show what the accelerated one shows. Each scene
// is played twice from the same start (engine, clock, seed), once on SDL's
// software renderer on the window's surface, redrawing only what changed as
// the game does, once on SDL's accelerated renderer (OpenGL; Mesa under
// Xvfb), and the two windows are compared pixel by pixel at given moments.
//
// The tolerance is for filtering alone: OpenGL samples every picture
// bilinearly at pixel centres, SDL's software triangles take the nearest
// texel and its copies scale in their own way, so an edge may move by a
// pixel, a line one pixel thin may be sharp on one and spread over two on
// the other, and a shade may differ. Both pictures are first softened (each
// pixel the mean of the 3 x 3 around it); then a pixel matches when some
// pixel of the other picture within one pixel of it is within TOLERANCE in
// every channel, and at most MISMATCH_SHARE of a moment's pixels may miss.
// A sprite turned the wrong way or mirrored, a crack between the tiles of a
// grid, a fade to black miss by far more.
//
// Both pictures of every moment are written to the build tree
// (tests/renderer-comparison/), side by side with the misses in red.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "App/MyApp.h"
#include "App/MySprite.h"
#include "App/Res.h"
#include "App/ResIds.h"
#include "Board/BoardTypes.h"
#include "Play/NewPlay.h"
#include "Play/PlayStateAccess.h"
#include "engine/actions/Action.h"
#include "engine/actions/Fades.h"
#include "engine/actions/RippleAction.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/platform/TextureCache.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/ClipNode.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/GridNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/ShapeNode.h"
#include "engine/scene/Sprite.h"
#include "tests/support/X11Fixture.h"

using eng::Color4B;
using eng::Engine;
using eng::SdlRenderer;
using eng::Sprite;
using eng::Vec2;

namespace {

// The game's window: 0.6 pixels a design unit, so that little lands on
// whole pixels by luck.
constexpr int W = 432, H = 720;
constexpr float FRAME_STEP = 1.f / 60.f;
constexpr int TOLERANCE = 48;
constexpr double MISMATCH_SHARE = 0.0005;

using Pixels = std::vector<uint8_t>;

// A scene: builds itself on the running scene; returns what runs once a
// frame (may be empty).
using Build = std::function<std::function<void(int frame)>()>;

// A picture that shows which way it lies: red grows to the right, green
// downwards, a white notch near the top-left corner, a soft edge; not square.
Pixels orientedPicture(int w, int h) {
    Pixels px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            const bool notch = x < w / 3 && y < h / 4;
            p[0] = static_cast<uint8_t>(notch ? 255 : 40 + 215 * x / (w - 1));
            p[1] = static_cast<uint8_t>(notch ? 255 : 40 + 215 * y / (h - 1));
            p[2] = notch ? 255 : 90;
            const int edge = std::min(std::min(x, w - 1 - x), std::min(y, h - 1 - y));
            p[3] = static_cast<uint8_t>(std::min(255, 80 + edge * 60));
        }
    return px;
}

struct Difference {
    long long missed = 0;
    int x0 = W, y0 = H, x1 = -1, y1 = -1;
    Pixels misses;  // 1 where a pixel missed
};

// True when some pixel of `b` within one pixel of (x, y) is near `a`'s there.
bool nearSome(const Pixels& a, const Pixels& b, int x, int y) {
    const uint8_t* pa = &a[(static_cast<size_t>(y) * W + x) * 4];
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= W || ny >= H) continue;
            const uint8_t* pb = &b[(static_cast<size_t>(ny) * W + nx) * 4];
            if (std::abs(pa[0] - pb[0]) <= TOLERANCE && std::abs(pa[1] - pb[1]) <= TOLERANCE &&
                std::abs(pa[2] - pb[2]) <= TOLERANCE)
                return true;
        }
    return false;
}

// Each pixel the mean of the 3 x 3 pixels around it (fewer at the edges).
Pixels softened(const Pixels& px) {
    Pixels out(px.size());
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            for (int c = 0; c < 4; ++c) {
                int sum = 0, n = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= W || ny >= H) continue;
                        sum += px[(static_cast<size_t>(ny) * W + nx) * 4 + c];
                        ++n;
                    }
                out[(static_cast<size_t>(y) * W + x) * 4 + c] = static_cast<uint8_t>(sum / n);
            }
    return out;
}

// Pixels of the window, as a box.
struct Box {
    int x0 = 0, y0 = 0, x1 = W, y1 = H;  // x1, y1 past the end
    long long area() const { return static_cast<long long>(x1 - x0) * (y1 - y0); }
};

// The window's pixels under a design rectangle.
Box boxOf(const eng::Rect& r) {
    const eng::Size design = eng::Engine::DESIGN_SIZE;
    const float k = static_cast<float>(W) / design.width;
    Box b;
    b.x0 = std::max(0, static_cast<int>(r.minX() * k));
    b.x1 = std::min(W, static_cast<int>(std::ceil(r.maxX() * k)));
    b.y0 = std::max(0, static_cast<int>((design.height - r.maxY()) * k));
    b.y1 = std::min(H, static_cast<int>(std::ceil((design.height - r.minY()) * k)));
    return b;
}

Difference compare(const Pixels& sharpA, const Pixels& sharpB, const Box& box) {
    const Pixels a = softened(sharpA), b = softened(sharpB);
    Difference d;
    d.misses.assign(static_cast<size_t>(W) * H, 0);
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x) {
            if (nearSome(a, b, x, y) && nearSome(b, a, x, y)) continue;
            ++d.missed;
            d.misses[static_cast<size_t>(y) * W + x] = 1;
            d.x0 = std::min(d.x0, x), d.y0 = std::min(d.y0, y);
            d.x1 = std::max(d.x1, x), d.y1 = std::max(d.y1, y);
        }
    return d;
}

// Software | accelerated | the misses in red over the software picture.
void writeSideBySide(const std::string& path, const Pixels& soft, const Pixels& accel, const Difference& d) {
    Pixels out(static_cast<size_t>(W) * 3 * H * 4);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const size_t from = (static_cast<size_t>(y) * W + x) * 4;
            for (int k = 0; k < 3; ++k) {
                uint8_t* to = &out[(static_cast<size_t>(y) * W * 3 + static_cast<size_t>(k) * W + x) * 4];
                const Pixels& src = k == 1 ? accel : soft;
                for (int c = 0; c < 4; ++c) to[c] = src[from + c];
                to[3] = 255;
                if (k == 2) {
                    for (int c = 0; c < 3; ++c) to[c] = static_cast<uint8_t>(to[c] / 3);
                    if (d.misses[static_cast<size_t>(y) * W + x]) to[0] = 255, to[1] = 0, to[2] = 0;
                }
            }
        }
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(out.data(), W * 3, H, 32, W * 3 * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return;
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
}

class RendererComparisonTest : public test::X11Test {
protected:
    void SetUp() override {
        X11Test::SetUp();
        if (IsSkipped()) return;
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        std::error_code ec;
        std::filesystem::create_directories(ZAFIREL_COMPARISON_SHOTS, ec);
    }
    void closeWindow() override {
        MyApp::destroyInstance();
        X11Test::closeWindow();
        sdl_ = nullptr;
    }

    // A fresh start on one renderer: engine, clock, chance, a window of the
    // game's size with the flags that renderer needs, drawn as the game draws.
    void open(bool software) {
        closeWindow();
        HeadlessTest::TearDown();
        HeadlessTest::SetUp();
        window_ = SDL_CreateWindow("renderer comparison", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, W,
                                   H, software ? 0 : SDL_WINDOW_OPENGL);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        auto r = SdlRenderer::create(window_, software);
        ASSERT_NE(r, nullptr);
        // Never a comparison of the software renderer with itself.
        ASSERT_EQ(r->isSoftware(), software) << "SDL gave " << r->backendName();
        sdl_ = r.get();
        sdl_->setDrawOnlyChanges(true);
        sdl_->setPartialRedraw(software);
        Engine::instance().setRenderer(std::move(r));
        Engine::instance().setFrameSize(eng::Size(W, H));
        Res::getInstance()->initRes(0);
    }

    // Plays the scene on one renderer and keeps the window's pixels at the
    // moments (frame numbers, rising). The software window is read as it
    // stands, partial redraws and all; the accelerated one is read back
    // from the frame before it is presented.
    std::vector<Pixels> play(bool software, const Build& build, const std::vector<int>& moments) {
        std::vector<Pixels> out;
        open(software);
        if (HasFatalFailure()) return out;
        std::function<void(int)> script = build();
        if (HasFatalFailure()) return out;
        int frame = 0;
        for (int moment : moments) {
            while (frame < moment) {
                ++frame;
                if (script) script(frame);
                if (frame == moment && !software) sdl_->captureNextFrame();
                step(1, FRAME_STEP);
            }
            Pixels px;
            int w = 0, h = 0;
            EXPECT_TRUE(software ? sdl_->outputPixels(px, w, h) : sdl_->framePixels(px, w, h));
            EXPECT_EQ(w, W);
            EXPECT_EQ(h, H);
            if (w != W || h != H) return out;
            out.push_back(px);
        }
        return out;
    }

    // Both renderers through the same scene; every moment must match, in
    // the whole window or in the part of it the scene is about.
    void expectSamePictures(const std::string& name, const Build& build, const std::vector<int>& moments,
                            const Box& box = Box()) {
        SCOPED_TRACE(name);
        const std::vector<Pixels> soft = play(true, build, moments);
        if (HasFatalFailure()) return;
        const std::vector<Pixels> accel = play(false, build, moments);
        if (HasFatalFailure()) return;
        ASSERT_EQ(soft.size(), moments.size());
        ASSERT_EQ(accel.size(), moments.size());
        for (size_t k = 0; k < moments.size(); ++k) {
            const Difference d = compare(soft[k], accel[k], box);
            const std::string shot = std::string(ZAFIREL_COMPARISON_SHOTS) + "/" + name + "-" +
                                     std::to_string(moments[k]) + ".png";
            writeSideBySide(shot, soft[k], accel[k], d);
            EXPECT_LE(d.missed, static_cast<long long>(MISMATCH_SHARE * static_cast<double>(box.area())))
                << "frame " << moments[k] << ": " << d.missed << " pixels differ within (" << d.x0 << ","
                << d.y0 << ")-(" << d.x1 << "," << d.y1 << "); see " << shot;
        }
    }

    eng::Texture* texture(const Pixels& px, int w, int h) { return sdl_->createTexture(w, h, px.data()); }
    static eng::Scene* scene() { return Engine::instance().runningScene(); }

    SdlRenderer* sdl_ = nullptr;  // not owned: the engine owns its renderer
};

TEST_F(RendererComparisonTest, SpritesTurnedFlippedScaledTintedAndFaded) {
    struct Pose {
        float rotation, scaleX, scaleY;
        uint8_t opacity;
        eng::Color3B tint;
        eng::BlendMode blend;
    };
    const eng::Color3B plain(255, 255, 255);
    const Pose poses[] = {
        {0.f, 1.5f, 1.5f, 255, plain, eng::BlendMode::Normal},
        {90.f, 1.5f, 1.5f, 255, plain, eng::BlendMode::Normal},
        {180.f, 1.5f, 1.5f, 255, plain, eng::BlendMode::Normal},
        {270.f, 1.5f, 1.5f, 255, plain, eng::BlendMode::Normal},
        {-90.f, 1.5f, 1.5f, 255, plain, eng::BlendMode::Normal},
        {30.f, 1.5f, 1.5f, 255, plain, eng::BlendMode::Normal},
        {135.f, 1.5f, 1.5f, 255, plain, eng::BlendMode::Normal},
        {300.f, 1.2f, 1.8f, 255, plain, eng::BlendMode::Normal},
        {0.f, -1.5f, 1.5f, 255, plain, eng::BlendMode::Normal},
        {0.f, 1.5f, -1.5f, 255, plain, eng::BlendMode::Normal},
        {90.f, -1.5f, 1.5f, 255, plain, eng::BlendMode::Normal},
        {270.f, 1.5f, -1.5f, 255, plain, eng::BlendMode::Normal},
        {0.f, 0.7f, 0.7f, 255, plain, eng::BlendMode::Normal},
        {0.f, 2.6f, 1.9f, 255, plain, eng::BlendMode::Normal},
        {0.f, 1.5f, 1.5f, 255, {255, 120, 40}, eng::BlendMode::Normal},
        {90.f, 1.5f, 1.5f, 130, plain, eng::BlendMode::Normal},
        {0.f, 1.5f, 1.5f, 110, plain, eng::BlendMode::Normal},
        {270.f, 1.5f, 1.5f, 255, {120, 200, 255}, eng::BlendMode::Additive},
        {45.f, 1.5f, 1.5f, 200, plain, eng::BlendMode::Additive},
        {0.f, 1.5f, 1.5f, 255, plain, eng::BlendMode::Additive},
    };
    const Build build = [&]() -> std::function<void(int)> {
        scene()->addChild(eng::ColorLayer::create(Color4B(30, 40, 70, 255)));
        eng::Texture* pic = texture(orientedPicture(48, 64), 48, 64);
        constexpr int COLS = 4;
        int k = 0;
        for (const Pose& p : poses) {
            Sprite* s = Sprite::createWithTexture(pic);
            s->setPosition(95.f + 177.f * static_cast<float>(k % COLS),
                           1110.f - 211.f * static_cast<float>(k / COLS));
            s->setRotation(p.rotation);
            s->setScale(p.scaleX, p.scaleY);
            s->setOpacity(p.opacity);
            s->setColor(p.tint);
            s->setBlendMode(p.blend);
            scene()->addChild(s);
            ++k;
        }
        // The game's own hint arrow, turned the four ways the hint turns it.
        for (int turn = 0; turn < 4; ++turn) {
            Sprite* a = MySprite::create(ResId::IMG_ARROW);
            if (!a) continue;
            a->setPosition(420.f + 60.f * static_cast<float>(turn), 70.f);
            a->setRotation(90.f * static_cast<float>(turn));
            scene()->addChild(a);
        }
        return {};
    };
    expectSamePictures("sprites", build, {2});
}

TEST_F(RendererComparisonTest, NineSlicesLabelsShapesAndClips) {
    const Build build = [&]() -> std::function<void(int)> {
        scene()->addChild(eng::ColorLayer::create(Color4B(50, 20, 60, 255)));
        if (eng::NineSliceSprite* box =
                MySprite::createUiScale(eng::Rect(80.f, 80.f, 516.f, 478.f), ResId::IMG_POPUP_BG)) {
            box->setContentSize(eng::Size(600.f, 420.f));
            box->setPosition(360.f, 930.f);
            scene()->addChild(box);
        }
        if (eng::NineSliceSprite* frame =
                MySprite::createUiScale(eng::Rect(0.f, 77.f, 720.f, 720.f), ResId::IMG_FRAME)) {
            frame->setAnchorPoint(Vec2(0.f, 0.4913f));
            frame->setContentSize(eng::Size(720.f, 500.f));
            frame->setPosition(0.f, 430.f);
            frame->setOpacity(200);
            scene()->addChild(frame);
        }
        const struct {
            const char* text;
            const char* font;
            float size;
            Color4B colour;
            Vec2 at;
        } labels[] = {
            {"GAME OVER", ResId::FONT_ARIAL, 44.f, Color4B(255, 255, 255, 255), Vec2(360.f, 1010.f)},
            {"Your score: 12345", ResId::FONT_ARIAL, 40.f, Color4B(254, 253, 163, 255), Vec2(360.f, 930.f)},
            {"Score: 4815", ResId::FONT_COLOSSALIS, 32.f, Color4B(255, 255, 255, 255), Vec2(360.f, 850.f)},
            {"Lv.7", ResId::FONT_COLOSSALIS, 64.f, Color4B(120, 230, 255, 200), Vec2(360.f, 770.f)},
        };
        for (const auto& l : labels) {
            eng::Label* label = eng::Label::create(l.text, l.font, l.size);
            label->setTextColor(l.colour);
            label->setPosition(l.at);
            scene()->addChild(label);
        }
        eng::ShapeNode* shapes = eng::ShapeNode::create();
        shapes->drawSolidRect(Vec2(40.f, 60.f), Vec2(300.f, 200.f), eng::Color4F(0.2f, 0.8f, 0.3f, 1.f));
        shapes->drawSolidRect(Vec2(120.f, 120.f), Vec2(420.f, 260.f), eng::Color4F(1.f, 1.f, 1.f, 0.35f));
        shapes->drawSolidCircle(Vec2(560.f, 160.f), 90.f, eng::Color4F(0.9f, 0.5f, 0.1f, 0.8f));
        scene()->addChild(shapes);
        // A picture larger than its clip, turned a little.
        eng::ClipNode* clip = eng::ClipNode::create(eng::Size(300.f, 180.f));
        clip->setPosition(380.f, 250.f);
        if (Sprite* bg = MySprite::create(ResId::IMG_PLAY_BG_FIRST)) {
            bg->setRotation(12.f);
            bg->setScale(0.6f);
            clip->addChild(bg);
        }
        scene()->addChild(clip);
        return {};
    };
    expectSamePictures("frames-and-text", build, {2});
}

TEST_F(RendererComparisonTest, ParticlesAsTheyMove) {
    const Build build = [&]() -> std::function<void(int)> {
        scene()->addChild(eng::ColorLayer::create(Color4B(10, 20, 40, 255)));
        for (const Vec2& at : {Vec2(200.f, 800.f), Vec2(520.f, 400.f)}) {
            eng::ParticleSystem* sun = eng::ParticleSystem::createSun();
            if (!sun) continue;
            sun->setPosition(at);
            scene()->addChild(sun);
        }
        return {};
    };
    expectSamePictures("particles", build, {12, 40, 90});
}

// The level-complete change of background: what comes next waits under the
// old picture, which ripples in a grid while it fades away (or either).
Build backgroundChange(std::function<eng::Texture*()> oldPicture, std::function<eng::Node*()> next,
                       bool ripple, bool fade) {
    return [=]() -> std::function<void(int)> {
        eng::Scene* s = Engine::instance().runningScene();
        s->addChild(next(), 0);
        eng::GridNode* grid = eng::GridNode::create();
        Sprite* old = Sprite::createWithTexture(oldPicture());
        old->setPosition(360.f, 600.f);
        old->setScale(1.5f);
        grid->addChild(old, 0, 1);
        s->addChild(grid, 1);
        if (ripple)
            grid->runAction(eng::RippleAction::create(2.f, eng::Size(200.f, 200.f), board::SCREEN_CENTRE,
                                                      500.f, 5, 460.f));
        if (fade) old->runAction(eng::FadeOut::create(2.f));
        return {};
    };
}

// A background as the game shows it: centred, half as large again.
Sprite* backgroundSprite(eng::Texture* t) {
    Sprite* s = Sprite::createWithTexture(t);
    s->setPosition(360.f, 600.f);
    s->setScale(1.5f);
    return s;
}

eng::Texture* playBackground(int k) { return MySprite::getTexttureCacle(ResId::IMG_PLAY_BG_FIRST + k); }

TEST_F(RendererComparisonTest, TheGridRipplesWithoutCracks) {
    // Over a plain colour, so that a crack between the grid's tiles shows.
    expectSamePictures(
        "ripple",
        backgroundChange([] { return playBackground(0); },
                         [] { return eng::ColorLayer::create(Color4B(255, 0, 255, 255)); }, true, false),
        {15, 45, 75, 105});
}

TEST_F(RendererComparisonTest, OnePictureCrossFadesIntoTheNext) {
    expectSamePictures("cross-fade",
                       backgroundChange([] { return playBackground(1); },
                                        [] { return backgroundSprite(playBackground(2)); }, false, true),
                       {30, 60, 90});
    expectSamePictures("ripple-and-fade",
                       backgroundChange([] { return playBackground(3); },
                                        [] { return backgroundSprite(playBackground(4)); }, true, true),
                       {30, 60, 90});
}

// The real game: the play screen with its hint, and the change of
// background when a level is complete.
class GameComparisonTest : public RendererComparisonTest {
protected:
    // A classic game at rest with its board in play (the harness's way:
    // a new game pushed on a fresh app, stepped through its opening).
    NewPlay* startGame() {
        MyApp::destroyInstance();
        MyApp* app = MyApp::getInstance();
        Engine::instance().runWithScene(app);
        Res::getInstance()->initRes(0);
        eng::Random::seed(7);
        NewPlay* play = NewPlay::create(false, 1, MODE_CLASSIC);
        app->switchScreen(play);
        for (int i = 0;
             i < 2000 && !(play->state().gameState == NewPlay::Playing && play->state().checkAuto == -1); ++i)
            step(1, FRAME_STEP);
        EXPECT_EQ(play->state().gameState, NewPlay::Playing);
        return play;
    }
};

TEST_F(GameComparisonTest, TheHintPointsAtTheGemFromAllFourSides) {
    eng::Vec2 at;
    const Build build = [&]() -> std::function<void(int)> {
        NewPlay* play = startGame();
        at = play->state().hintPos;
        play->hint(at);
        return {};
    };
    // The whole screen, then the gem and its arrows at both ends of their bob.
    expectSamePictures("game-hint", build, {1, 30});
    const Box arrows = boxOf(eng::Rect(at.x - 110.f, at.y - 110.f, 220.f, 220.f));
    expectSamePictures("game-hint-arrows", build, {1, 30}, arrows);
}

TEST_F(GameComparisonTest, TheLevelCompleteBackgroundCrossFades) {
    const Build build = [&]() -> std::function<void(int)> {
        NewPlay* play = startGame();
        // The target is reached, and the board at rest is judged again:
        // the level completes.
        PlayStateAccess::of(*play).levelExp = play->state().expPass;
        PlayStateAccess::of(*play).checkAuto = 0;
        for (int i = 0; i < 3000 && play->state().aniStep != COMPLETE_NEXT_LEVEL; ++i) step(1, FRAME_STEP);
        EXPECT_EQ(play->state().aniStep, COMPLETE_NEXT_LEVEL) << "the ripple began";
        return {};
    };
    // A quarter, half and three quarters through the two seconds.
    expectSamePictures("game-level-complete", build, {30, 60, 90});
}

}  // namespace
