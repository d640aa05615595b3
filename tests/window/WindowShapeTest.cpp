// The window's shape in a real X11 window: it opens at the size kept from the
// last run, never larger than its screen; F11 and the fullscreen option show
// the design's picture with bars at the sides, where a click is no touch; a
// resized window snaps back to the design's proportions; every change is
// reported for keeping.
#include <SDL.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Scene.h"
#include "tests/support/SteppedWindow.h"

namespace {

using test::pushKey;

using test::loopWindow;

class WindowShapeTest : public test::SteppedWindowTest {
protected:
    void SetUp() override {
        SteppedWindowTest::SetUp();
        options.windowChanged = [this](int w, int h, bool full) { reports.push_back({w, h, full}); };
    }
    static void size(int& w, int& h) { SDL_GetWindowSize(loopWindow(), &w, &h); }
    // The window's pixels as drawn, with the output size.
    static std::vector<uint8_t> pixels(int& w, int& h) {
        auto& r = static_cast<eng::SdlRenderer&>(eng::Engine::instance().renderer());
        std::vector<uint8_t> px;
        r.framePixels(px, w, h);
        return px;
    }

    struct Report {
        int w, h;
        bool full;
    };
    std::vector<Report> reports;
};

TEST_F(WindowShapeTest, ItOpensAtTheKeptSizeButNeverLargerThanTheScreen) {
    struct Case {
        int w, h;
        int openW, openH;
    };
    // The test display is 1280 x 1024.
    const Case cases[] = {{540, 900, 540, 900}, {900, 1500, 614, 1024}, {0, 0, 432, 720}};
    for (const Case& c : cases) {
        options.windowWidth = c.w;
        options.windowHeight = c.h;
        int w = 0, h = 0;
        run([&](int frame) {
            if (frame == 3) size(w, h);
            return frame >= 3;
        });
        EXPECT_EQ(w, c.openW) << c.w << " x " << c.h;
        EXPECT_EQ(h, c.openH) << c.w << " x " << c.h;
    }
}

TEST_F(WindowShapeTest, FullscreenShowsThePictureBetweenBarsAndF11LeavesIt) {
    int outW = 0, outH = 0;
    std::vector<uint8_t> shot;
    bool wasFull = false, fullAfterF11 = true;
    int shotAt = 0;  // the frame the screen was read
    const std::vector<eng::Vec2> touches = run([&](int frame) {
        if (frame == 1) {
            // A red screen waiting beside the design, as a layer before it slides in.
            eng::Node* beside = eng::ColorLayer::create(eng::Color4B(255, 0, 0, 255));
            beside->setPosition(eng::Vec2(720.f, 0.f));
            eng::Engine::instance().runningScene()->addChild(beside);
        }
        if (frame == 5) pushKey(SDLK_F11);
        if (!shotAt && frame >= 10) {
            // The X server makes the window the screen's size in its own time.
            shot = pixels(outW, outH);
            if (outW != 1280 && frame < 600) return false;
            shotAt = frame;
            wasFull = isFullscreen();
            // A click in the middle of the screen, and one in the left bar.
            test::pushClick(outW / 2, outH / 2);
            test::pushClick(5, outH / 2);
        }
        if (shotAt && frame == shotAt + 2) pushKey(SDLK_F11);
        if (shotAt && frame == shotAt + 20) fullAfterF11 = isFullscreen();
        return shotAt && frame >= shotAt + 22;
    });
    ASSERT_TRUE(wasFull);
    ASSERT_EQ(outW, 1280);
    ASSERT_EQ(outH, 1024);
    auto at = [&](int x, int y) { return shot.data() + (static_cast<size_t>(y) * outW + x) * 4; };
    // The picture is 614 x 1024 in the middle: blue there, black bars beside it.
    EXPECT_EQ(at(640, 512)[2], 255) << "the picture";
    EXPECT_EQ(at(10, 512)[2], 0) << "the left bar";
    EXPECT_EQ(at(1270, 512)[2], 0) << "the right bar";
    EXPECT_EQ(at(1270, 512)[0], 0) << "nothing beside the design shows in a bar";
    EXPECT_EQ(at(340, 512)[2], 255) << "the picture's left edge";
    EXPECT_EQ(at(320, 512)[2], 0) << "just left of it";
    ASSERT_EQ(touches.size(), 1u) << "the click in the bar is no touch";
    EXPECT_NEAR(touches[0].x, 360.f, 1.f);
    EXPECT_NEAR(touches[0].y, 600.f, 1.f);
    EXPECT_FALSE(fullAfterF11);
    ASSERT_FALSE(reports.empty());
    EXPECT_FALSE(reports.back().full);
    EXPECT_EQ(reports.back().w, 432) << "the window's own size is kept, not the screen's";
    EXPECT_EQ(reports.back().h, 720);
}

TEST_F(WindowShapeTest, AResizedWindowSnapsBackToTheDesignsProportions) {
    int w = 0, h = 0;
    Uint32 resizedAt = 0;
    run([&](int frame) {
        if (frame == 5) {
            resizeByHand(600, 730);  // pulled wider
            resizedAt = SDL_GetTicks();
        }
        if (resizedAt && SDL_GetTicks() - resizedAt > 900) {
            size(w, h);
            return true;
        }
        return false;
    });
    EXPECT_EQ(w, 600);
    EXPECT_EQ(h, 1000) << "600 x 730 snapped to the design's proportions";
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().w, 600);
    EXPECT_EQ(reports.back().h, 1000);
    EXPECT_FALSE(reports.back().full);
}

}  // namespace
