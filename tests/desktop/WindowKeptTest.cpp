// The window as the player left it, through the settings file and a real
// window: F11 in one run, and the next run opens fullscreen; back in a
// window, the next run opens at the size the window snapped to.
#include <SDL.h>
#include <gtest/gtest.h>

#include "desktop/WindowState.h"
#include "engine/platform/KeyValueStore.h"
#include "tests/support/SteppedWindow.h"

namespace {

using test::pushKey;

using test::loopWindow;

class WindowKeptTest : public test::SteppedWindowTest {
protected:
    // One run of the window, kept as the desktop keeps it; the settings are
    // written and read again as by the next run.
    void runKept(const std::function<bool(int)>& step) {
        windowstate::keepWith(options);
        run(step);
        eng::KeyValueStore::instance().saveChanges();
        eng::KeyValueStore::openAt(dataDir() + "UserDefault.json");
    }
};

TEST_F(WindowKeptTest, FullscreenAndTheSnappedSizeComeBackNextRun) {
    runKept([](int frame) {
        if (frame == 5) pushKey(SDLK_F11);
        return frame >= 20;
    });
    EXPECT_TRUE(windowstate::load().fullscreen);

    bool openedFull = false;
    runKept([&](int frame) {
        if (frame == 5) {
            openedFull = isFullscreen();
            pushKey(SDLK_F11);  // back to a window
        }
        if (frame == 20) resizeByHand(440, 900);  // made taller, and let go
        return frame >= 80;
    });
    EXPECT_TRUE(openedFull);
    const windowstate::State kept = windowstate::load();
    EXPECT_FALSE(kept.fullscreen);
    EXPECT_EQ(kept.width, 540);
    EXPECT_EQ(kept.height, 900);

    int w = 0, h = 0;
    runKept([&](int frame) {
        if (frame == 3) SDL_GetWindowSize(loopWindow(), &w, &h);
        return frame >= 3;
    });
    EXPECT_EQ(w, 540);
    EXPECT_EQ(h, 900);
}

}  // namespace
