// What the suites of a real window share: a clean engine on SDL's X11 video driver
// (skipped, and saying why, without a display), and the PNG a run wrote.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/platform/Files.h"
#include "engine/platform/Image.h"
#include "engine/platform/TextureCache.h"
#include "tests/support/Headless.h"

namespace test {

// A left click at a window point, as SDL's queue gets it from the mouse.
inline void pushClick(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x, e.button.y = y;
    SDL_PushEvent(&e);
    e.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&e);
}

// A key pressed and let go.
inline void pushKey(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    SDL_PushEvent(&e);
}

class X11Test : public HeadlessTest {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no DISPLAY: window tests need an X server (./test.sh runs them under xvfb-run)";
        HeadlessTest::SetUp();
        setenv("SDL_VIDEODRIVER", "x11", 1);
        started_ = true;
    }
    void TearDown() override {
        if (!started_) return;
        closeWindow();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        HeadlessTest::TearDown();
    }
    // Textures first, then the renderer, then the window.
    virtual void closeWindow() {
        eng::TextureCache::instance().removeAll();
        eng::Engine::instance().reset();
        if (window_) SDL_DestroyWindow(window_);
        window_ = nullptr;
    }

    // The picture a screenshot wrote; empty (and a failure) when unreadable.
    static eng::DecodedImage readShot(const std::string& path) {
        std::vector<uint8_t> bytes;
        eng::DecodedImage img;
        EXPECT_TRUE(eng::Files::readAll(path, bytes)) << path;
        EXPECT_TRUE(eng::decodeImage(bytes.data(), bytes.size(), img)) << path;
        return img;
    }

    bool started_ = false;
    SDL_Window* window_ = nullptr;  // a window the test made itself, or null
};

}  // namespace test
