// The window's size and fullscreen in the settings file: what is stored comes
// back, and a stored size that no window has reads as the usual size.
#include <gtest/gtest.h>

#include "desktop/WindowState.h"
#include "engine/platform/KeyValueStore.h"
#include "tests/support/Headless.h"

namespace {

class WindowStateTest : public test::HeadlessTest {};

TEST_F(WindowStateTest, WhatIsStoredComesBackAfterARestart) {
    const windowstate::State fresh = windowstate::load();
    EXPECT_EQ(fresh.width, 0);
    EXPECT_EQ(fresh.height, 0);
    EXPECT_FALSE(fresh.fullscreen);

    windowstate::save({540, 900, true});
    eng::KeyValueStore::instance().saveChanges();
    eng::KeyValueStore::openAt(dataDir() + "UserDefault.json");  // the next run
    const windowstate::State back = windowstate::load();
    EXPECT_EQ(back.width, 540);
    EXPECT_EQ(back.height, 900);
    EXPECT_TRUE(back.fullscreen);
}

TEST_F(WindowStateTest, AStoredSizeNoWindowHasReadsAsTheUsualSize) {
    struct Case {
        int width, height;
        bool kept;
    };
    const Case cases[] = {
        {432, 720, true},    {100, 100, true},   {16384, 16384, true}, {99, 720, false},
        {432, 16385, false}, {-432, 720, false}, {432, 0, false},      {2147483647, 720, false},
    };
    eng::KeyValueStore& store = eng::KeyValueStore::instance();
    for (const Case& c : cases) {
        store.setInt(windowstate::KEY_WIDTH.key, c.width);
        store.setInt(windowstate::KEY_HEIGHT.key, c.height);
        const windowstate::State s = windowstate::load();
        EXPECT_EQ(s.width, c.kept ? c.width : 0) << c.width << " x " << c.height;
        EXPECT_EQ(s.height, c.kept ? c.height : 0) << c.width << " x " << c.height;
    }
    // Saving a size that is no window's keeps the one stored before.
    windowstate::save({432, 720, false});
    windowstate::save({0, 0, true});
    const windowstate::State s = windowstate::load();
    EXPECT_EQ(s.width, 432);
    EXPECT_TRUE(s.fullscreen);
}

}  // namespace
