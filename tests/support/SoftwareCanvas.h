// A headless engine that really draws: SDL's software renderer into a
// window of the dummy video driver (no display needed), 360 x 600 pixels for
// the 720 x 1200 design space, so one design unit is half a pixel. Software
// pixels are the same on every machine, so tests can check them exactly.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/platform/TextureCache.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "tests/support/Headless.h"

namespace test {

constexpr const char* SANS = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

struct Rgba {
    uint8_t r, g, b, a;
};

class SoftwareCanvasTest : public HeadlessTest {
protected:
    static constexpr int W = 360, H = 600;

    void SetUp() override {
        HeadlessTest::SetUp();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window_ = SDL_CreateWindow("canvas", 0, 0, W, H, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        auto r = eng::SdlRenderer::create(window_, true);
        ASSERT_NE(r, nullptr);
        sdl_ = r.get();
        eng::Engine::instance().setRenderer(std::move(r));
        eng::Engine::instance().setFrameSize(eng::Size(W, H));
    }

    void TearDown() override {
        // Textures first, then the renderer, then its window.
        eng::TextureCache::instance().removeAll();
        eng::Engine::instance().reset();
        sdl_ = nullptr;
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        HeadlessTest::TearDown();
    }

    // Steps one frame and keeps its pixels.
    void drawFrame() {
        sdl_->captureNextFrame();
        step(1);
        ASSERT_TRUE(sdl_->framePixels(pixels_, pw_, ph_));
        ASSERT_EQ(pw_, W);
        ASSERT_EQ(ph_, H);
    }

    // The pixel under a design point of the last frame.
    Rgba at(float x, float y) const {
        const eng::Size design = eng::Engine::DESIGN_SIZE;
        int px = static_cast<int>(x * W / design.width);
        int py = static_cast<int>((design.height - y) * H / design.height);
        if (px < 0 || py < 0 || px >= pw_ || py >= ph_) return Rgba{0, 0, 0, 0};
        const uint8_t* p = pixels_.data() + (static_cast<size_t>(py) * pw_ + px) * 4;
        return Rgba{p[0], p[1], p[2], p[3]};
    }

    // Bounds, in design units, of the pixels brighter than `threshold` in
    // red; false when there are none.
    bool litBounds(eng::Rect& out, int threshold = 128) const {
        int x0 = pw_, y0 = ph_, x1 = -1, y1 = -1;
        for (int y = 0; y < ph_; ++y)
            for (int x = 0; x < pw_; ++x)
                if (pixels_[(static_cast<size_t>(y) * pw_ + x) * 4] > threshold) {
                    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
        if (x1 < 0) return false;
        const float k = eng::Engine::DESIGN_SIZE.width / W;
        const auto at = [k](int pixels) { return static_cast<float>(pixels) * k; };
        out =
            eng::Rect(at(x0), eng::Engine::DESIGN_SIZE.height - at(y1 + 1), at(x1 - x0 + 1), at(y1 - y0 + 1));
        return true;
    }

    // A texture of one colour.
    eng::Texture* solidTexture(int w, int h, Rgba c) {
        std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
        for (size_t i = 0; i < rgba.size(); i += 4) {
            rgba[i] = c.r, rgba[i + 1] = c.g, rgba[i + 2] = c.b, rgba[i + 3] = c.a;
        }
        return sdl_->createTexture(w, h, rgba.data());
    }

    eng::Scene* scene() { return eng::Engine::instance().runningScene(); }

    SDL_Window* window_ = nullptr;
    eng::SdlRenderer* sdl_ = nullptr;  // not owned: the engine owns its renderer
    std::vector<uint8_t> pixels_;
    int pw_ = 0, ph_ = 0;
};

}  // namespace test
