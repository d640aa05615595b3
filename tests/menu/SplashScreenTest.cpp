// The splash screen: the picture until the first tick, which the back key
// does not shorten or skip.
#include <gtest/gtest.h>

#include "Menu/MenuScreen.h"
#include "Menu/SplashScreen.h"
#include "engine/scene/Sprite.h"
#include "tests/app/AppFixture.h"

namespace apptest {
namespace {

TEST_F(AppTest, SplashShowsItsPictureAndIgnoresTheBackKeyUntilTheFirstTick) {
    app->startApp();
    auto* splash = dynamic_cast<SplashScreen*>(app->getCurrentScreen());
    ASSERT_NE(splash, nullptr);
    ASSERT_EQ(splash->getLayer()->getChildrenCount(), 1u);
    auto* picture = dynamic_cast<eng::Sprite*>(splash->getLayer()->getChildren().front());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getPosition(), eng::Vec2(360.f, 600.f));
    EXPECT_GT(picture->getContentSize().width, 0.f);

    releaseKey(eng::KEY_BACK);
    releaseKey(eng::KEY_BACKSPACE);
    EXPECT_EQ(app->getCurrentScreen(), splash);
    EXPECT_FALSE(eng::Engine::instance().isEnded());

    step(1);
    EXPECT_NE(dynamic_cast<MenuScreen*>(app->getCurrentScreen()), nullptr);
    EXPECT_EQ(app->screens().size(), 1u) << "the splash is not kept below the menu";
}

}  // namespace
}  // namespace apptest
