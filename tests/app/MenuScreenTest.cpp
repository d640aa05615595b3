// The main menu as it stands: its four buttons with their captions, and what
// each does.
#include <gtest/gtest.h>

#include "Menu/MenuScreen.h"
#include "engine/scene/Label.h"
#include "tests/app/AppFixture.h"

namespace apptest {
namespace {

// Puts a fresh menu on the app's screen stack before each test and checks it through its layer and
// through simulated input. The button suite reads node positions; the other tests tap those same
// centres or release keys, then look at the engine, the score and the stack. The base set-up runs
// first and the base tear-down last, because the menu needs the app.
class MenuTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        menu = MenuScreen::create();
        menu->createAni();
        app->switchScreen(menu.get());
    }
    void TearDown() override {
        // The member would otherwise live until gtest destroys the fixture object, which comes
        // after TearDown; letting go here releases the test's reference while the app is still up.
        menu = eng::RefPtr<MenuScreen>();
        AppTest::TearDown();
    }

    // The caption of that text on the menu's layer, or null.
    eng::Label* caption(const std::string& text) const {
        for (eng::Node* n : menu->getLayer()->getChildren()) {
            auto* l = dynamic_cast<eng::Label*>(n);
            if (l && l->getString() == text) return l;
        }
        return nullptr;
    }

    eng::RefPtr<MenuScreen> menu;
};

struct ButtonCase {
    const char* caption;
    int tag;
    float y;
};

class MenuButtonTest : public MenuTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(MenuButtonTest, ButtonAndCaptionStandInTheColumn) {
    const ButtonCase& c = GetParam();
    eng::ButtonMenu* main = menu->getMainMenu();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(menu->getLayer()->getChildByTag(MenuScreen::TAG_MAIN_MENU), main);
    eng::Node* button = main->getChildByTag(c.tag);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getPosition(), eng::Vec2(360.f, c.y));
    EXPECT_GT(button->getContentSize().width, 0.f) << "the button has its picture";

    eng::Label* label = caption(c.caption);
    ASSERT_NE(label, nullptr);
    // Each caption sits 8 below its button's centre: CLASSIC at 740 has its label at 732.
    EXPECT_EQ(label->getPosition(), eng::Vec2(360.f, c.y - 8.f));
    EXPECT_GT(label->getLocalZOrder(), main->getLocalZOrder()) << "captions are drawn over the buttons";
}

// Cases are named by tag because gtest accepts letters, digits and underscores in a name, and
// "Exit game" holds a space; the four tags must therefore differ.
INSTANTIATE_TEST_SUITE_P(Buttons, MenuButtonTest,
                         ::testing::Values(ButtonCase{"CLASSIC", MenuScreen::TAG_CLASSIC, 740.f},
                                           ButtonCase{"TIMING", MenuScreen::TAG_TIMING, 580.f},
                                           ButtonCase{"Rank", MenuScreen::TAG_RANK, 420.f},
                                           ButtonCase{"Exit game", MenuScreen::TAG_EXIT, 260.f}),
                         [](const auto& tp) { return std::to_string(tp.param.tag); });

TEST_F(MenuTest, ExitGameEndsTheEngine) {
    tap(eng::Vec2(360.f, 260.f));
    EXPECT_TRUE(eng::Engine::instance().isEnded());
}

TEST_F(MenuTest, BackKeyDoesNothingOnTheMenu) {
    releaseKey(eng::KEY_BACK);
    releaseKey(eng::KEY_BACKSPACE);
    EXPECT_EQ(app->getCurrentScreen(), menu.get());
    EXPECT_FALSE(eng::Engine::instance().isEnded());
}

TEST_F(MenuTest, ClassicStartsANewGame) {
    // A score other than 0 shows that the new game reset it.
    app->currentScore = 77;
    tap(eng::Vec2(360.f, 740.f));
#if __has_include("Play/NewPlay.h")
    EXPECT_NE(app->getCurrentScreen(), menu.get());
    EXPECT_EQ(app->screens().size(), 2u) << "the menu stays below the game";
    EXPECT_EQ(app->currentScore, 0);
#else
    EXPECT_TRUE(logged("MenuScreen: no play screen yet"));
    EXPECT_EQ(app->getCurrentScreen(), menu.get());
#endif
}

}  // namespace
}  // namespace apptest
