// A look at the engine's drawing in a real window: a gradient background,
// a title, a nine-slice frame holding gems (one turned, one faded, one
// glowing), a wrapped label in a box, an experience bar cut by a clip, and
// solid shapes. With --animate the gems spin, sparks rise and the
// background ripples, so the cost of a moving screen can be seen too.
//
//   render_demo [--screenshot FILE] [--frame N] [--frames N] [--software]
//               [--animate] [--headless]
//
// --screenshot writes frame N (default 10) as PNG and ends the run there.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/actions/Motion.h"
#include "engine/actions/RippleAction.h"
#include "engine/actions/Sequences.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ClipNode.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/GridNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/ShapeNode.h"
#include "engine/scene/Sprite.h"

namespace {

// Paints small RGBA pictures in memory, uploads them as textures and arranges them with labels,
// shapes and a clip in one scene, to show the engine's drawing in a window. The command line is
// read first into the loop options and the demo's animate flag, then runApplication takes over and
// the launch callback builds the scene. The picture functions share one pattern: a pixel buffer
// filled through put() and handed to upload(), which needs the engine's renderer, so they are
// called from that callback and not before. Stacking follows the z value given to addChild, from
// the backdrop at 0 to the sparks at 6.
constexpr const char* SANS = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
constexpr const char* DISPLAY_FACE = "/usr/share/fonts/opentype/bebas-neue/BebasNeue-Bold.otf";

using Pixels = std::vector<uint8_t>;

eng::Texture* upload(int w, int h, const Pixels& px) {
    return eng::Engine::instance().renderer().createTexture(w, h, px.data());
}

// Writes one pixel as four bytes, R, G, B, A, in rows of w pixels. There is no bounds check: x and
// y must lie inside the picture the buffer was sized for.
void put(Pixels& px, int w, int x, int y, float r, float g, float b, float a) {
    uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
    // Clamping comes before the cast because callers pass values above 1 (a gem's highlight does),
    // and converting an out-of-range float to a byte is undefined. Adding 0.5 rounds to nearest:
    // 0.5 gives 127.5 + 0.5 = 128.
    auto c = [](float v) { return static_cast<uint8_t>(std::fmin(std::fmax(v, 0.f), 1.f) * 255.f + 0.5f); };
    p[0] = c(r), p[1] = c(g), p[2] = c(b), p[3] = c(a);
}

// Night blue at the top to violet at the bottom, with faint diagonal
// stripes (they show the ripple bending the picture).
eng::Texture* gradient() {
    const int w = 64, h = 128;
    Pixels px(w * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Dividing by h - 1 makes t exactly 1 on the last row, so the bottom colour is reached
            // in full.
            const float t = static_cast<float>(y) / (h - 1);
            // Integer division groups x + y into bands 8 wide, and odd bands are lightened: (3, 4)
            // gives 7 / 8 = 0, plain, while (5, 4) gives 9 / 8 = 1, striped.
            const float stripe = ((x + y) / 8) % 2 ? 0.04f : 0.f;
            put(px, w, x, y, 0.08f + 0.30f * t + stripe, 0.10f + 0.05f * t + stripe,
                0.30f + 0.15f * t + stripe, 1.f);
        }
    return upload(w, h, px);
}

// A shaded disc with a highlight: a gem of the given colour.
eng::Texture* gem(float r, float g, float b) {
    const int n = 90;
    Pixels px(n * n * 4);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // 44.5 is the middle of pixels 0 to 89, which keeps the disc symmetric. Distances are
            // in units of the 40-pixel radius, so d = 1 is the rim.
            const float dx = (static_cast<float>(x) - 44.5f) / 40.f,
                        dy = (static_cast<float>(y) - 44.5f) / 40.f, d = std::sqrt(dx * dx + dy * dy);
            // Alpha falls from 1 at d = 0.95 to 0 at d = 1, a soft rim 2 pixels wide; 39 pixels
            // out, d = 0.975 gives 0.5.
            const float edge = std::fmin(std::fmax((1.f - d) * 20.f, 0.f), 1.f);
            // The highlight is centred 0.35 of a radius (14 pixels) toward lower x and y, and
            // fades to nothing one radius away from there.
            const float hx = dx + 0.35f, hy = dy + 0.35f,
                        light = std::fmax(0.f, 1.f - std::sqrt(hx * hx + hy * hy));
            // This may exceed 1: at the highlight's centre d is about 0.495, so shade is about
            // 0.55 + 0.23 + 0.6 = 1.38. put() then cuts the strong channels at 255 while the weak
            // ones still rise, which pales the colour there.
            const float shade = 0.55f + 0.45f * (1.f - d) + 0.6f * light * light;
            put(px, n, x, y, r * shade, g * shade, b * shade, edge);
        }
    return upload(n, n, px);
}

// 60 x 60 frame: a 12-pixel golden border with cut corners around a dark
// translucent centre.
eng::Texture* framePicture() {
    const int n = 60, border = 12;
    Pixels px(n * n * 4);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // ex and ey count pixels to the nearest side, so one formula serves all four sides and
            // corners; e is the ring the pixel lies in, 0 at the outside.
            const int ex = std::min(x, n - 1 - x), ey = std::min(y, n - 1 - y), e = std::min(ex, ey);
            // Must be tested before the border, since these corner pixels also have e < border. It
            // clears a triangle of 6 + 5 + 4 + 3 + 2 + 1 = 21 pixels per corner.
            if (ex + ey < 6) {
                put(px, n, x, y, 0, 0, 0, 0);
            } else if (e < border) {
                // Brightest in the middle of the border: e = 6 gives 1, e = 0 gives 0 and e = 11
                // about 0.17.
                const float glow = 1.f - std::fabs(static_cast<float>(e) - border / 2.f) / (border / 2.f);
                put(px, n, x, y, 0.75f + 0.25f * glow, 0.55f + 0.35f * glow, 0.15f + 0.2f * glow, 1.f);
            } else {
                put(px, n, x, y, 0.05f, 0.04f, 0.12f, 0.75f);
            }
        }
    return upload(n, n, px);
}

// A long bar: green to yellow left to right, for the clipped experience bar.
eng::Texture* barPicture() {
    const int w = 256, h = 8;
    Pixels px(w * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float t = static_cast<float>(x) / (w - 1);
            put(px, w, x, y, 0.2f + 0.8f * t, 0.9f, 0.2f, 1.f);
        }
    return upload(w, h, px);
}

class Demo : public eng::AppDelegate {
public:
    // Read while the scene is being built, so it must be set before runApplication.
    bool animate = false;

    bool applicationDidFinishLaunching() override {
        eng::Scene* scene = eng::Scene::create();
        eng::Engine::instance().runWithScene(scene);

        // The grid node holds the background alone, so the ripple run on it below leaves gems and
        // text undistorted.
        eng::GridNode* backdrop = eng::GridNode::create();
        eng::Sprite* bg = eng::Sprite::createWithTexture(gradient());
        bg->setAnchorPoint(eng::Vec2(0.f, 0.f));
        // Stretches the 64 x 128 picture over the 720 x 1200 design area; the factors must change
        // with gradient()'s size.
        bg->setScale(720.f / 64.f, 1200.f / 128.f);
        backdrop->addChild(bg);
        scene->addChild(backdrop, 0);

        eng::Label* title = eng::Label::create("ZAFIREL", DISPLAY_FACE, 120);
        title->setTextColor(eng::Color4B(255, 210, 90, 255));
        title->setPosition(360.f, 1090.f);
        scene->addChild(title, 5);

        eng::Label* blurb = eng::Label::create(
            "A line of five leaves a colour gem.\nSwap it to strike every gem of one colour!", SANS, 30,
            eng::Size(600.f, 110.f), eng::TextHAlign::Center, eng::TextVAlign::Center);
        blurb->setPosition(360.f, 950.f);
        scene->addChild(blurb, 5);

        // The centre slice starts 14 pixels in and is 32 wide (14 + 32 + 14 = 60). That clears the
        // 12-pixel border by 2, so stretching to 420 x 420 draws out plain interior and leaves the
        // corners unscaled.
        eng::NineSliceSprite* frame = eng::NineSliceSprite::create(framePicture(), eng::Rect(14, 14, 32, 32));
        frame->setContentSize(eng::Size(420.f, 420.f));
        frame->setPosition(360.f, 600.f);
        scene->addChild(frame, 2);

        const float colours[6][3] = {{1.f, 0.25f, 0.25f}, {0.3f, 0.9f, 0.35f}, {0.3f, 0.5f, 1.f},
                                     {1.f, 0.9f, 0.25f},  {0.85f, 0.35f, 1.f}, {1.f, 0.6f, 0.2f}};
        std::vector<eng::Texture*> gems;
        for (const auto& c : colours) gems.push_back(gem(c[0], c[1], c[2]));
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 4; ++col) {
                eng::Sprite* s =
                    eng::Sprite::createWithTexture(gems[static_cast<size_t>((row * 4 + col * 3) % 6)]);
                // Gem centres run from 225 to 495 and from 465 to 735, so the block's middle is
                // (360, 600), the frame's own position.
                s->setPosition(225.f + 90.f * static_cast<float>(col),
                               465.f + 90.f * static_cast<float>(row));
                if (row == 1 && col == 1) {
                    s->setRotation(45.f);
                    s->setScale(1.2f, 0.8f);
                }
                if (row == 2 && col == 2) s->setOpacity(110);
                if (row == 3 && col == 0) s->setBlendMode(eng::BlendMode::Additive);
                // The first step lasts 0.4 to 0.55 seconds depending on the column, so the columns
                // drift out of step as they pulse.
                if (animate)
                    s->runAction(eng::RepeatForever::create(eng::Sequence::create(
                        eng::ScaleTo::create(0.4f + 0.05f * static_cast<float>(col), 1.1f),
                        eng::ScaleTo::create(0.4f, 0.9f))));
                scene->addChild(s, 3);
            }

        // The experience bar: 60% of a 600-unit track shows through a clip.
        eng::ShapeNode* track = eng::ShapeNode::create();
        // Reaches 4 units beyond the 600 x 40 bar on each side, leaving a dark rim around it.
        track->drawSolidRect(eng::Vec2(56.f, 196.f), eng::Vec2(664.f, 244.f),
                             eng::Color4F(0.f, 0.f, 0.f, 0.6f));
        scene->addChild(track, 2);
        // The clip's width sets the share shown: 360 of 600 is 60%. The bar inside keeps its full
        // length, so it is cut rather than squeezed and its yellow end stays hidden. The "60%"
        // label is fixed text and has to be changed along with this width.
        eng::ClipNode* clip = eng::ClipNode::create(eng::Size(360.f, 40.f));
        clip->setPosition(60.f, 200.f);
        eng::Sprite* bar = eng::Sprite::createWithTexture(barPicture());
        bar->setAnchorPoint(eng::Vec2(0.f, 0.f));
        bar->setScale(600.f / 256.f, 5.f);
        clip->addChild(bar);
        scene->addChild(clip, 3);
        eng::Label* exp = eng::Label::create("60%", SANS, 28);
        exp->setPosition(360.f, 220.f);
        scene->addChild(exp, 4);

        eng::ShapeNode* dots = eng::ShapeNode::create();
        for (int i = 0; i < 5; ++i) {
            const float k = static_cast<float>(i);
            // Radii grow from 14 to 26 with centres 80 apart; the two largest add up to 49, so the
            // circles do not touch.
            dots->drawSolidCircle(eng::Vec2(200.f + 80.f * k, 120.f), 14.f + 3.f * k,
                                  eng::Color4F(1.f, 0.8f - 0.12f * k, 0.3f + 0.1f * k, 0.9f));
        }
        scene->addChild(dots, 2);

        eng::ColorLayer* dim = eng::ColorLayer::create(eng::Color4B(0, 0, 0, 90), 720.f, 60.f);
        scene->addChild(dim, 1);

        if (animate) {
            eng::ParticleSystem* sparks = eng::ParticleSystem::createSun();
            // The sparks are optional: if no system is returned, the rest of the scene is still
            // shown.
            if (sparks) {
                sparks->setPosition(360.f, 150.f);
                scene->addChild(sparks, 6);
            }
            backdrop->runAction(eng::RepeatForever::create(
                eng::RippleAction::create(2.f, eng::Size(200, 200), eng::Vec2(360, 600), 500.f, 5, 60.f)));
        }
        return true;
    }
};

}  // namespace

int main(int argc, char** argv) {
    eng::LoopOptions options;
    options.title = "Zafirel render demo";
    Demo demo;
    long long frame = 10;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option that needs a value but comes last fails its test and falls through to the
        // usage message, so a lone "--frame" exits with 2.
        const bool more = i + 1 < argc;
        if (a == "--screenshot" && more) {
            options.screenshotPath = argv[++i];
        } else if (a == "--frame" && more) {
            frame = std::atoll(argv[++i]);
        } else if (a == "--frames" && more) {
            options.maxFrames = std::atoll(argv[++i]);
        } else if (a == "--software") {
            options.renderer = eng::RendererChoice::Software;
        } else if (a == "--animate") {
            demo.animate = true;
        } else if (a == "--headless") {
            options.headless = true;
        } else {
            std::fprintf(stderr,
                         "usage: render_demo [--screenshot FILE] [--frame N] [--frames N] [--software] "
                         "[--animate] [--headless]\n");
            return a == "--help" ? 0 : 2;
        }
    }
    // Done after the loop so that --frame and --screenshot may come in either order; without a
    // screenshot path, --frame has no effect.
    if (!options.screenshotPath.empty()) {
        options.screenshotFrame = frame;
        // A negative maxFrames counts as no limit given, and the run is then limited to the
        // screenshot's frame. With --frame 30 it becomes 30, while an explicit --frames 100 stays
        // 100.
        if (options.maxFrames < 0) options.maxFrames = frame;
    }
    return eng::runApplication(demo, options);
}
