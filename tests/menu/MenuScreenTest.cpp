// The main menu: its buttons and what each does, the mode panel with Resume
// and New Play, the layer built again after a game, and the strip of the
// maker's other apps. Touches are in design coordinates.
#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <set>
#include <thread>

#include "App/BaseDialog.h"
#include "App/Extras.h"
#include "App/GameConfig.h"
#include "App/PanelPicture.h"
#include "App/Res.h"
#include "App/ResIds.h"
#include "App/Sound.h"
#include "Util/ImageLoader.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"
#include "engine/platform/TextureCache.h"
#include "engine/render/Texture.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "tests/menu/MenuFixture.h"

namespace menutest {
namespace {

// The caption with that text on the node, or null.
eng::Label* captionOn(const eng::Node* parent, const std::string& text) {
    // Only direct children are looked at, so a caption nested deeper is not found. The cast gives
    // null for a child that is no label, and the first label with exactly this text wins if two
    // share it.
    for (eng::Node* n : parent->getChildren()) {
        auto* l = dynamic_cast<eng::Label*>(n);
        if (l && l->getString() == text) return l;
    }
    return nullptr;
}

// ---- the layer -----------------------------------------------------------------

struct ButtonCase {
    // The text must match the label exactly, since captionOn compares whole strings.
    const char* caption;
    int tag;
    // Height of the button's position in the layer. The caption is expected 8 lower, so CLASSIC at
    // 740 has its label at 732.
    float y;
};

// Runs the same checks once per button on the menu fixture, so a misplaced button fails under its
// own name and leaves the other cases to run.
class MenuButtonTest : public MenuTest, public ::testing::WithParamInterface<ButtonCase> {};

// Looks the button up by tag inside the button menu, but its caption by text on the layer. The two
// are separate nodes under different parents, so moving one does not move the other, and both
// positions are checked.
TEST_P(MenuButtonTest, ButtonAndCaptionStandInTheColumn) {
    showMenu();
    const ButtonCase& c = GetParam();
    eng::ButtonMenu* main = menu->getMainMenu();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(menu->getLayer()->getChildByTag(MenuScreen::TAG_MAIN_MENU), main);
    eng::Node* button = main->getChildByTag(c.tag);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getPosition(), eng::Vec2(360.f, c.y));
    EXPECT_GT(button->getContentSize().width, 0.f) << "the button has its picture";

    eng::Label* label = captionOn(menu->getLayer(), c.caption);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getPosition(), eng::Vec2(360.f, c.y - 8.f));
    EXPECT_GT(label->getLocalZOrder(), main->getLocalZOrder()) << "captions are drawn over the buttons";
}

// GoogleTest allows only letters, digits and underscores in the generated names, so the tag number
// names the case: a caption such as "Exit game" has a space.
INSTANTIATE_TEST_SUITE_P(Buttons, MenuButtonTest,
                         ::testing::Values(ButtonCase{"CLASSIC", MenuScreen::TAG_CLASSIC, 740.f},
                                           ButtonCase{"TIMING", MenuScreen::TAG_TIMING, 580.f},
                                           ButtonCase{"Rank", MenuScreen::TAG_RANK, 420.f},
                                           ButtonCase{"Exit game", MenuScreen::TAG_EXIT, 260.f}),
                         [](const auto& tp) { return std::to_string(tp.param.tag); });

// Checks the state straight after the menu is first shown, before any touch. The later tests start
// from these positions and visibilities.
TEST_F(MenuTest, LayerHoldsTheShareButtonTheClosedPanelAndTheHiddenStrip) {
    // A volume that is set beforehand and music that is stopped make the next checks mean
    // something: the menu itself has to start the music and apply 0.3.
    app->setValueM(0.3f, false);
    eng::Audio::instance().stopBackgroundMusic();
    showMenu();
    EXPECT_TRUE(isPlayingBG()) << "the music starts with the menu";
    EXPECT_FLOAT_EQ(eng::Audio::instance().getBackgroundMusicVolume(), 0.3f) << "at the stored volume";
    EXPECT_EQ(AdvHelper::calls().hideBanner, 1);

    // The main menu's buttons in the order it holds them.
    std::vector<int> order;
    for (eng::Node* b : menu->getMainMenu()->getChildren()) order.push_back(b->getTag());
    // 4 is the tag of "Exit game": it is the one that drops out of this list in MenuQuitTest when
    // the game cannot end itself.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 4, 5, 3}));
    eng::ImageButton* share = mainButton(MenuScreen::TAG_SHARE);
    ASSERT_NE(share, nullptr);
    EXPECT_EQ(share->getPosition(), eng::Vec2(630.f, 1140.f));

    BaseLayer* panel = menu->getModePanel();
    ASSERT_NE(panel, nullptr);
    // The buttons' positions below are relative to the panel. With the panel at -867, Resume at
    // 717 stands at 717 - 867 = -150, under the screen's bottom edge.
    EXPECT_EQ(panel->getPosition(), eng::Vec2(0.f, -867.f)) << "closed, below the screen";
    EXPECT_EQ(panel->getLocalZOrder(), 50);
    EXPECT_EQ(menu->getPanelState(), MenuScreen::PANEL_CLOSED);
    EXPECT_FALSE(menu->getPanelCloseButton()->isVisible());
    // The second button starts hidden too, even though the panel is closed. It comes out only
    // after the panel has been opened and closed once, as a later test shows.
    EXPECT_FALSE(menu->getPanelSecondButton()->isVisible());
    ASSERT_NE(panelButton(MenuScreen::TAG_RESUME), nullptr);
    EXPECT_EQ(panelButton(MenuScreen::TAG_RESUME)->getPosition(), eng::Vec2(360.f, 717.f));
    EXPECT_EQ(panelButton(MenuScreen::TAG_NEW_PLAY)->getPosition(), eng::Vec2(360.f, 577.f));
    ASSERT_NE(captionOn(panel, "Resume"), nullptr);
    EXPECT_EQ(captionOn(panel, "Resume")->getPosition(), eng::Vec2(360.f, 722.f));
    ASSERT_NE(captionOn(panel, "New Play"), nullptr);
    EXPECT_EQ(captionOn(panel, "New Play")->getPosition(), eng::Vec2(360.f, 582.f));

    eng::Node* strip = menu->getAppStrip();
    ASSERT_NE(strip, nullptr);
    EXPECT_FALSE(strip->isVisible());
    // Hidden and lowered by 200, which is more than the top of its table at 5 + 150 = 155, so the
    // strip has room to slide in from below.
    EXPECT_EQ(strip->getPosition(), eng::Vec2(-10.f, -200.f));
    EXPECT_EQ(strip->getLocalZOrder(), 100);
    eng::TableView* table = menu->getAppTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->getDirection(), eng::ScrollDirection::Horizontal);
    EXPECT_EQ(table->getContentSize(), eng::Size(700.f, 150.f));
    // Relative to the strip. Once the strip has slid to (-10, 0) the table covers x from 10 to 710
    // and y from 5 to 155 on the screen, and the taps on cells in later tests rely on that.
    EXPECT_EQ(table->getPosition(), eng::Vec2(20.f, 5.f));
}

TEST_F(MenuTest, ExitGameEndsTheEngine) {
    showMenu();
    tap(eng::Vec2(360.f, 260.f));
    EXPECT_TRUE(eng::Engine::instance().isEnded());
}

// Where the game cannot end itself (a page cannot close its tab) the menu
// shows no "Exit game", which would do nothing there; the desktop keeps it.
struct QuitCase {
    // Only names the case in the test's name. What the menu sees is canQuit alone.
    const char* platform;
    bool canQuit;
};

// Runs the menu with one platform trait replaced. The override is global to the engine, so it has
// to be taken back after each case or later tests would run with it.
class MenuQuitTest : public MenuTest, public ::testing::WithParamInterface<QuitCase> {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        // Starts from the real traits and changes a single one, so everything else about the
        // platform stays as it is. The override is in place before the test body calls showMenu,
        // which is when the exit button is added or left out.
        traits_ = eng::platform::traits();
        traits_.canQuit = GetParam().canQuit;
        eng::platform::overrideTraits(&traits_);
    }
    void TearDown() override {
        // The fixture is taken down while the override still stands, and only then is the pointer
        // withdrawn. It points at a member of this object, so it must not outlive the test.
        MenuTest::TearDown();
        eng::platform::overrideTraits(nullptr);
    }
    // Handed over by address, which is why it is a member and not a local of SetUp.
    eng::platform::Traits traits_;
};

// Checks button, caption and order together: a button without its caption, or a caption left
// behind on its own, would fail one of the first two checks.
TEST_P(MenuQuitTest, ExitGameStandsOnlyWhereTheGameCanEndItself) {
    const bool canQuit = GetParam().canQuit;
    showMenu();
    eng::ButtonMenu* main = menu->getMainMenu();
    EXPECT_EQ(main->getChildByTag(MenuScreen::TAG_EXIT) != nullptr, canQuit);
    EXPECT_EQ(captionOn(menu->getLayer(), "Exit game") != nullptr, canQuit);
    std::vector<int> order;
    for (eng::Node* b : main->getChildren()) order.push_back(b->getTag());
    // Only 4, the exit button's tag, is missing in the second list. The remaining buttons keep
    // their order.
    EXPECT_EQ(order, canQuit ? (std::vector<int>{1, 2, 4, 5, 3}) : (std::vector<int>{1, 2, 5, 3}));
    for (int tag : {MenuScreen::TAG_CLASSIC, MenuScreen::TAG_TIMING, MenuScreen::TAG_RANK})
        EXPECT_NE(main->getChildByTag(tag), nullptr) << "the other buttons stand where they stood";

    // A tap where the button stands (or would): the desktop's game ends,
    // the page's menu stays as it is.
    tap(eng::Vec2(360.f, 260.f));
    EXPECT_EQ(eng::Engine::instance().isEnded(), canQuit);
    if (!canQuit) {
        EXPECT_EQ(app->getCurrentScreen(), menu.get());
        // Asked to end all the same, the game stays.
        app->finishApp();
        EXPECT_FALSE(eng::Engine::instance().isEnded());
    }
}

INSTANTIATE_TEST_SUITE_P(Platforms, MenuQuitTest,
                         ::testing::Values(QuitCase{"desktop", true}, QuitCase{"page", false}),
                         [](const auto& tp) { return std::string(tp.param.platform); });

TEST_F(MenuTest, RankOpensTheTimingLeaderboardAndShareSharesAndHidesTheBanner) {
    showMenu();
    // Throws away the calls recorded while the menu was being shown, the banner's among them, so
    // that the next take holds nothing but what the tap on Rank caused.
    java.take();
    tap(eng::Vec2(360.f, 420.f));
    EXPECT_EQ(java.take(), std::string("showLeaderBoard(") + config::LEADERBOARD_TIMING + ")");
    // The counter runs on from earlier sounds, so the test compares against its value just before
    // the tap and not against a fixed number.
    const int effects = eng::Audio::instance().effectsStarted();
    tap(eng::Vec2(630.f, 1140.f));
    // One exact string checks both calls and their order: sharing comes first, then the banner is
    // hidden.
    EXPECT_EQ(java.take(), "shareApp(Quenzel) hideBanner()");
    EXPECT_EQ(eng::Audio::instance().effectsStarted(), effects + 1) << "the click";
    EXPECT_EQ(app->getCurrentScreen(), menu.get());
}

// Both keys are tried, since either could be taken as "back". The menu must stay the current
// screen and the engine must go on running.
TEST_F(MenuTest, BackKeyDoesNothingOnTheMenu) {
    showMenu();
    releaseKey(eng::KEY_BACK);
    releaseKey(eng::KEY_BACKSPACE);
    EXPECT_EQ(app->getCurrentScreen(), menu.get());
    EXPECT_FALSE(eng::Engine::instance().isEnded());
}

// ---- the two modes, with and without a saved game ------------------------------

struct ModeCase {
    const char* name;
    int mode;
    // Tapped at x 360, the middle of the button column.
    float y;  // its button
    // Whether the mode has a saved game before the menu is shown. NewPlayTest shares this struct
    // but does not read the field: it saves a game in every case.
    bool saved;
};
// GoogleTest finds this overload through the argument's namespace and prints the case's name in
// its messages. Without it the parameter would be printed as raw bytes.
void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

class MenuModeTest : public MenuTest, public ::testing::WithParamInterface<ModeCase> {};

// One body covers both outcomes: without a saved game the test ends inside the first branch, and
// with one it goes on to the panel and to Resume.
TEST_P(MenuModeTest, WithoutASavedGameStartsOneAtOnceWithOneOpensThePanelForResume) {
    const ModeCase& c = GetParam();
    if (c.saved) leaveSavedGame(c.mode);
    // The other mode's saved game changes nothing here.
    leaveSavedGame(c.mode == MODE_CLASSIC ? MODE_TIMING : MODE_CLASSIC);
    // Any score but 0 would do: the check further down sees 0 only if starting a new game resets
    // it.
    app->currentScore = 77;
    showMenu();
    tap(eng::Vec2(360.f, c.y));

    if (!c.saved) {
        NewPlay* play = currentPlay();
        ASSERT_NE(play, nullptr) << "a new game starts at once";
        EXPECT_EQ(play->state().gameMode, c.mode);
        EXPECT_FALSE(play->state().isResume);
        EXPECT_EQ(app->currentScore, 0);
        EXPECT_EQ(app->screens().size(), 2u) << "the menu stays below the game";
        return;
    }

    EXPECT_EQ(app->getCurrentScreen(), menu.get());
    // The chosen mode is already set while the panel is still moving. Resume and New Play act on
    // that mode later, so the panel has to remember which button opened it.
    EXPECT_EQ(menu->getPanelState(), MenuScreen::PANEL_OPENING);
    EXPECT_EQ(menu->getChosenMode(), c.mode);
    step(SLIDE_FRAMES);
    EXPECT_EQ(menu->getPanelState(), MenuScreen::PANEL_OPEN);
    // The slide lifts the panel by 450, from -867 to -417.
    EXPECT_EQ(menu->getModePanel()->getPosition(), eng::Vec2(0.f, -417.f));
    EXPECT_TRUE(menu->getPanelCloseButton()->isVisible());
    EXPECT_FALSE(menu->getPanelSecondButton()->isVisible());
    // The main menu is switched off under the open panel. PanelPhaseTest relies on this when it
    // expects no click from the buttons there.
    EXPECT_FALSE(menu->getMainMenu()->isEnabled());

    // The button's own position is relative to the panel: 717 with the panel at -417 is 300 on the
    // screen. tapOn spares the test this sum.
    tapOn(panelButton(MenuScreen::TAG_RESUME));
    NewPlay* play = currentPlay();
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->state().gameMode, c.mode);
    EXPECT_TRUE(play->state().isResume);
    EXPECT_TRUE(resumeFlag(c.mode)) << "resuming keeps the saved game until the game saves or ends";
}

INSTANTIATE_TEST_SUITE_P(Modes, MenuModeTest,
                         ::testing::Values(ModeCase{"ClassicNew", MODE_CLASSIC, 740.f, false},
                                           ModeCase{"ClassicSaved", MODE_CLASSIC, 740.f, true},
                                           ModeCase{"TimingNew", MODE_TIMING, 580.f, false},
                                           ModeCase{"TimingSaved", MODE_TIMING, 580.f, true}),
                         [](const auto& tp) { return std::string(tp.param.name); });

class NewPlayTest : public MenuTest, public ::testing::WithParamInterface<ModeCase> {};

// Both modes have a saved game, so the test can tell clearing the chosen mode's flag from clearing
// every flag.
TEST_P(NewPlayTest, ClearsTheModesFlagBeforeTheNewGameStarts) {
    const ModeCase& c = GetParam();
    const int other = c.mode == MODE_CLASSIC ? MODE_TIMING : MODE_CLASSIC;
    leaveSavedGame(c.mode);
    leaveSavedGame(other);
    showMenu();
    tap(eng::Vec2(360.f, c.y));
    step(SLIDE_FRAMES);
    tapOn(panelButton(MenuScreen::TAG_NEW_PLAY));

    NewPlay* play = currentPlay();
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->state().gameMode, c.mode);
    EXPECT_FALSE(play->state().isResume);
    EXPECT_FALSE(resumeFlag(c.mode));
    EXPECT_TRUE(resumeFlag(other)) << "only the chosen mode's game is dropped";
    // Reads the stored values again, so the next check sees what was written and not merely what
    // the store had in memory.
    eng::KeyValueStore::instance().reload();
    EXPECT_FALSE(resumeFlag(c.mode)) << "and on disk";

    // Back on the menu, the mode starts a new game straight away.
    step(15);
    play->finish();
    step(15);
    ASSERT_EQ(app->getCurrentScreen(), menu.get());
    EXPECT_FALSE(menu->canResume(c.mode));
    EXPECT_TRUE(menu->canResume(other));
    // With the flag gone this single tap starts a game. Had it survived, the panel would open
    // instead and currentPlay would be null.
    tap(eng::Vec2(360.f, c.y));
    EXPECT_NE(currentPlay(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Modes, NewPlayTest,
                         ::testing::Values(ModeCase{"Classic", MODE_CLASSIC, 740.f, true},
                                           ModeCase{"Timing", MODE_TIMING, 580.f, true}),
                         [](const auto& tp) { return std::string(tp.param.name); });

// The closed panel's picture, turned over, shows its last 150 rows above
// the screen's bottom: only those are held until the panel slides up, and
// the whole picture goes again once it is back down.
TEST_F(MenuTest, TheClosedPanelHoldsOnlyTheEdgeOfItsPicture) {
    leaveSavedGame(MODE_CLASSIC);
    showMenu();
    // Each failed cast writes null back into the pointer, so after the loop it holds either the
    // first PanelPicture found or null.
    PanelPicture* picture = nullptr;
    for (eng::Node* child : menu->getModePanel()->getChildren())
        if ((picture = dynamic_cast<PanelPicture*>(child))) break;
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getContentSize(), eng::Size(720.f, 1018.f));
    // With a height of 1018 and its top at 150, the other 868 rows lie below the screen.
    EXPECT_EQ(eng::worldBoxOf(picture).maxY(), 150.f) << "its edge rises 150 above the bottom";
    // Reads the height of the texture on the picture's first child, which the cast takes to be a
    // sprite. It is asked anew each time because the texture is exchanged as the panel moves; 0
    // means that no texture is set.
    auto shownHeight = [picture]() {
        const eng::Texture* t = static_cast<const eng::Sprite*>(picture->getChildren().front())->getTexture();
        return t ? t->height() : 0;
    };
    EXPECT_EQ(shownHeight(), 150);
    // The full picture's path is also its key in the texture cache, used at the end to ask whether
    // the texture is still held.
    const std::string whole = Res::getInstance()->getImg(ResId::IMG_SETTING_BG);
    eng::TextureCache& cache = eng::TextureCache::instance();

    tap(eng::Vec2(360.f, 740.f));
    EXPECT_EQ(shownHeight(), 1018) << "whole from the slide's first frame";
    step(SLIDE_FRAMES);
    ASSERT_EQ(menu->getPanelState(), MenuScreen::PANEL_OPEN);
    tapOn(menu->getPanelCloseButton());
    step(SLIDE_FRAMES);
    ASSERT_EQ(menu->getPanelState(), MenuScreen::PANEL_CLOSED);
    EXPECT_EQ(shownHeight(), 150);
    // References waiting in the pool are released first. One of them could otherwise keep the
    // texture in use, and the cache would not drop it.
    eng::AutoreleasePool::instance().drain();
    cache.removeUnusedFileTextures();
    EXPECT_EQ(cache.getTextureForKey(whole), nullptr) << "let go once the panel is closed";
}

// The menu object lives on below the game, but its layer does not. Node pointers taken before the
// game are stale afterwards, so every check asks the menu for them again.
TEST_F(MenuTest, ReturningFromAGameBuildsTheMenuAgainWithThePanelClosed) {
    leaveSavedGame(MODE_TIMING);
    showMenu();
    tap(eng::Vec2(360.f, 580.f));
    step(SLIDE_FRAMES);
    tapOn(panelButton(MenuScreen::TAG_RESUME));
    NewPlay* play = currentPlay();
    ASSERT_NE(play, nullptr);
    step(15);
    EXPECT_EQ(menu->getLayer(), nullptr);
    EXPECT_EQ(menu->getModePanel(), nullptr) << "the menu lets go of the layer's nodes";

    // The game ended meanwhile and a classic one was saved elsewhere.
    eng::KeyValueStore::instance().setBool(savedgame::TIMING.resumable, false);
    leaveSavedGame(MODE_CLASSIC);
    eng::Audio::instance().stopBackgroundMusic();
    play->finish();
    // The menu is the current screen as soon as the game finishes. The frames after that are for
    // the slide back in.
    ASSERT_EQ(app->getCurrentScreen(), menu.get());
    step(15);

    EXPECT_EQ(menu->getPanelState(), MenuScreen::PANEL_CLOSED);
    EXPECT_EQ(menu->getModePanel()->getPosition(), eng::Vec2(0.f, -867.f));
    EXPECT_FALSE(menu->getPanelCloseButton()->isVisible());
    EXPECT_TRUE(menu->getMainMenu()->isEnabled());
    EXPECT_TRUE(menu->canResume(MODE_CLASSIC)) << "the flags are read afresh";
    EXPECT_FALSE(menu->canResume(MODE_TIMING));
    EXPECT_TRUE(isPlayingBG()) << "the music starts again";
    EXPECT_TRUE(menu->hasTouchListener());

    // At the start of the test this same tap opened the panel, because TIMING had a saved game
    // then.
    tap(eng::Vec2(360.f, 580.f));
    EXPECT_NE(currentPlay(), nullptr) << "TIMING starts a new game now";
}

// ---- buttons while the panel moves or is open ----------------------------------

enum class Phase { Opening, Open, Closing };
struct PhaseCase {
    const char* name;
    Phase phase;
    int tag;
    // Whether the tap does what the button does with the panel closed.
    bool acts;
};
void PrintTo(const PhaseCase& c, std::ostream* os) { *os << c.name; }

class PanelPhaseTest : public MenuTest, public ::testing::WithParamInterface<PhaseCase> {};

// Saves a game in both modes and opens the panel for CLASSIC. A tap on TIMING that got through
// would then change the chosen mode, which the checks below would show.
TEST_P(PanelPhaseTest, OnlyShareWorksWhileThePanelSlidesUpAndNothingUntilItIsDownAgain) {
    const PhaseCase& c = GetParam();
    leaveSavedGame(MODE_CLASSIC);
    leaveSavedGame(MODE_TIMING);
    showMenu();
    tap(eng::Vec2(360.f, 740.f));
    // Five frames leave the panel on its way up. The open and closing cases go on for a whole
    // slide more, and the closing case then stops five frames into the way down.
    step(5);
    if (c.phase != Phase::Opening) step(SLIDE_FRAMES);
    if (c.phase == Phase::Closing) {
        tapOn(menu->getPanelCloseButton());
        ASSERT_EQ(menu->getPanelState(), MenuScreen::PANEL_CLOSING);
        step(5);
    }
    const int state = menu->getPanelState();
    const eng::Vec2 panelAt = menu->getModePanel()->getPosition();
    const int effects = eng::Audio::instance().effectsStarted();

    // The long main buttons are tapped left of the middle, where no panel
    // button passes on its way.
    eng::Vec2 at = mainButton(c.tag)->getPosition();
    // Share keeps its own position. For the long buttons 180 is half of the middle x of 360, still
    // within the button.
    if (c.tag != MenuScreen::TAG_SHARE) at.x = 180.f;
    tap(at);

    // The condition reads as (Share and acts) ? 1 : 0, so one call is expected in "OpeningShare"
    // and none in the other cases.
    EXPECT_EQ(GameHelper::calls().shareApp, c.tag == MenuScreen::TAG_SHARE && c.acts ? 1 : 0);
    EXPECT_EQ(GameHelper::calls().showLeaderBoard, 0);
    EXPECT_FALSE(eng::Engine::instance().isEnded());
    EXPECT_EQ(app->getCurrentScreen(), menu.get()) << "no game starts";
    EXPECT_EQ(menu->getPanelState(), state);
    EXPECT_EQ(menu->getChosenMode(), MODE_CLASSIC) << "TIMING does not take over the panel";
    // The main menu is off from the end of the opening slide to the end of
    // the closing one; while it is on, its buttons click even when they do nothing.
    EXPECT_EQ(eng::Audio::instance().effectsStarted(), effects + (c.phase == Phase::Opening ? 1 : 0));
    // Left out for the open panel, which stands still. For the two slides one more frame must move
    // it, which proves that the tap did not stop the motion.
    if (c.phase != Phase::Open) {
        step(1);
        EXPECT_NE(menu->getModePanel()->getPosition(), panelAt) << "the slide goes on";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Phases, PanelPhaseTest,
    ::testing::Values(PhaseCase{"OpeningShare", Phase::Opening, MenuScreen::TAG_SHARE, true},
                      PhaseCase{"OpeningTiming", Phase::Opening, MenuScreen::TAG_TIMING, false},
                      PhaseCase{"OpeningRank", Phase::Opening, MenuScreen::TAG_RANK, false},
                      PhaseCase{"OpeningExit", Phase::Opening, MenuScreen::TAG_EXIT, false},
                      PhaseCase{"OpenShare", Phase::Open, MenuScreen::TAG_SHARE, false},
                      PhaseCase{"OpenClassic", Phase::Open, MenuScreen::TAG_CLASSIC, false},
                      PhaseCase{"OpenRank", Phase::Open, MenuScreen::TAG_RANK, false},
                      PhaseCase{"ClosingShare", Phase::Closing, MenuScreen::TAG_SHARE, false},
                      PhaseCase{"ClosingClassic", Phase::Closing, MenuScreen::TAG_CLASSIC, false},
                      PhaseCase{"ClosingExit", Phase::Closing, MenuScreen::TAG_EXIT, false}),
    [](const auto& tp) { return std::string(tp.param.name); });

// Follows one panel through a whole round: half open, open, closing, closed and open again. Each
// step depends on the state the one before has left.
TEST_F(MenuTest, PanelButtonsActOnlyOnceItIsOpenAndCloseBringsTheMenuBack) {
    leaveSavedGame(MODE_CLASSIC);
    showMenu();
    tap(eng::Vec2(360.f, 740.f));
    step(10);
    // Half way up: Resume and New Play are on screen but the panel is not open.
    tapOn(panelButton(MenuScreen::TAG_RESUME));
    tapOn(panelButton(MenuScreen::TAG_NEW_PLAY));
    EXPECT_EQ(app->getCurrentScreen(), menu.get());
    EXPECT_TRUE(resumeFlag(MODE_CLASSIC));

    step(SLIDE_FRAMES);
    tapOn(menu->getPanelCloseButton());
    EXPECT_EQ(menu->getPanelState(), MenuScreen::PANEL_CLOSING);
    step(5);
    tapOn(panelButton(MenuScreen::TAG_RESUME));
    EXPECT_EQ(app->getCurrentScreen(), menu.get());

    step(SLIDE_FRAMES);
    EXPECT_EQ(menu->getPanelState(), MenuScreen::PANEL_CLOSED);
    EXPECT_EQ(menu->getModePanel()->getPosition(), eng::Vec2(0.f, -867.f));
    EXPECT_FALSE(menu->getPanelCloseButton()->isVisible());
    // Differs from the first showing, where the second button is hidden. No apps are listed here;
    // with the strip on show it stays hidden, as a later test checks.
    EXPECT_TRUE(menu->getPanelSecondButton()->isVisible()) << "the closed panel shows its second button";
    EXPECT_TRUE(menu->getMainMenu()->isEnabled());
    // The second button does nothing but click.
    const int effects = eng::Audio::instance().effectsStarted();
    tapOn(menu->getPanelSecondButton());
    EXPECT_EQ(eng::Audio::instance().effectsStarted(), effects + 1);
    EXPECT_EQ(menu->getPanelState(), MenuScreen::PANEL_CLOSED);

    // The panel opens again, and Resume works.
    tap(eng::Vec2(360.f, 740.f));
    step(SLIDE_FRAMES);
    EXPECT_FALSE(menu->getPanelSecondButton()->isVisible());
    tapOn(panelButton(MenuScreen::TAG_RESUME));
    ASSERT_NE(currentPlay(), nullptr);
    EXPECT_TRUE(currentPlay()->state().isResume);
}

// A dialog switches the screen's menus off and on again. Switching on must not go further than the
// panel allows: with the panel open, its own buttons come back while the main menu and the strip's
// table stay off.
TEST_F(MenuTest, ADialogSwitchesThePanelWithTheScreenAndLeavesTheMainMenuOffWhileItIsOpen) {
    leaveSavedGame(MODE_CLASSIC);
    setApps({{"Gem Rush", "https://example.com/gem", ""}});
    showMenu();
    step(SLIDE_FRAMES);
    ASSERT_TRUE(menu->getAppStrip()->isVisible());
    tap(eng::Vec2(360.f, 740.f));
    step(SLIDE_FRAMES);

    BaseDialog* dialog = BaseDialog::create();
    dialog->show();
    // Shown and dismissed at once: what counts is the state that is left behind when the dialog
    // goes.
    dialog->dismiss();
    EXPECT_FALSE(menu->getMainMenu()->isEnabled()) << "the panel is still open";
    EXPECT_FALSE(menu->getAppTable()->isTouchEnabled()) << "the strip lies under the open panel";
    // Taps where Share stands, to show that the disabled menu really ignores a touch and does not
    // just report itself as off.
    tap(eng::Vec2(630.f, 1140.f));
    EXPECT_EQ(GameHelper::calls().shareApp, 0);

    // With a dialog up the panel's buttons are off too.
    auto* panelMenu = dynamic_cast<eng::ButtonMenu*>(panelButton(MenuScreen::TAG_RESUME)->getParent());
    ASSERT_NE(panelMenu, nullptr);
    dialog = BaseDialog::create();
    dialog->show();
    EXPECT_FALSE(panelMenu->isEnabled());
    dialog->dismiss();
    EXPECT_TRUE(panelMenu->isEnabled());
    tapOn(panelButton(MenuScreen::TAG_RESUME));
    EXPECT_NE(currentPlay(), nullptr);
}

// ---- the strip of the maker's other apps ---------------------------------------

const std::vector<App> FIVE_APPS = {{"Gem Rush", "https://example.com/gem", ""},
                                    {"Star Link", "https://example.com/star", ""},
                                    {"Block Drop", "", ""},
                                    {"Bubble Pop", "https://example.com/bubble", ""},
                                    {"Solitaire Sun", "https://example.com/sun", ""}};

// The name on a cell.
std::string nameOn(eng::TableViewCell* cell) {
    // The marker text keeps a cell without a label apart from a cell whose label is empty. A blank
    // cell is expected to have the label, with "" in it.
    auto* l = dynamic_cast<eng::Label*>(cell->getChildByTag(MenuScreen::CELL_NAME_TAG));
    return l ? l->getString() : "<no label>";
}

// The first 0.5 s are a delay that even a ready list must wait out.
TEST_F(MenuTest, AListThatIsThereBeforeTheStartDelayShowsWhenItEnds) {
    setApps(FIVE_APPS);
    showMenu();
    menu->updateTbView();  // as the list's loader would, during the delay
    // 20 frames fall short of the delay, and the 6 that follow take it past the end, so the strip
    // must appear between frame 20 and frame 26.
    step(20);
    EXPECT_FALSE(menu->getAppStrip()->isVisible()) << "held back for the first 0.5 s";
    EXPECT_TRUE(menu->isFirstAppearance());
    step(6);
    EXPECT_FALSE(menu->isFirstAppearance());
    EXPECT_TRUE(menu->getAppStrip()->isVisible());
    EXPECT_FALSE(logged("checkShowPap")) << "a list already there is not asked for again";
    step(SLIDE_FRAMES);
    EXPECT_EQ(menu->getAppStrip()->getPosition(), eng::Vec2(-10.f, 0.f));
    // 700 / 200 = 3.5, and the half cell at the right edge counts as visible.
    ASSERT_EQ(menu->getAppTable()->visibleCells().size(), 4u) << "700 points show four cells of 200";
    EXPECT_EQ(nameOn(menu->getAppTable()->cellAtIndex(0)), "Gem Rush");
    EXPECT_EQ(menu->getAppTable()->cellAtIndex(0)->getContentSize(), eng::Size(200.f, 150.f));
}

// Covers the two other ways in: the list arrives late and updateTbView shows the strip at once,
// and a rebuilt layer shows it by itself after its delay.
TEST_F(MenuTest, AListThatArrivesAfterTheDelayShowsOnArrivalAndAgainAfterAGame) {
    showMenu();
    step(SLIDE_FRAMES);
    EXPECT_TRUE(logged("checkShowPap")) << "an empty list is asked for";
    EXPECT_FALSE(menu->getAppStrip()->isVisible()) << "and the strip stays hidden without it";

    setApps(FIVE_APPS);
    menu->updateTbView();
    EXPECT_TRUE(menu->getAppStrip()->isVisible());
    step(SLIDE_FRAMES);
    EXPECT_EQ(menu->getAppStrip()->getPositionY(), 0.f);

    // Every later appearance shows the strip 0.5 s after the layer is up.
    tap(eng::Vec2(360.f, 740.f));
    // No saved game was left, so the tap on CLASSIC goes straight into a new game without the
    // panel.
    NewPlay* play = currentPlay();
    ASSERT_NE(play, nullptr);
    step(15);
    play->finish();
    step(15);  // the menu slides back in
    ASSERT_NE(menu->getAppStrip(), nullptr);
    EXPECT_FALSE(menu->getAppStrip()->isVisible());
    step(SLIDE_FRAMES);
    EXPECT_TRUE(menu->getAppStrip()->isVisible());
}

// A service's list may name an app with a million characters (the reply's
// cap is a megabyte): its cell shows the start of it, cut with an ellipsis,
// and its picture stays a cell's.
TEST_F(MenuTest, ANameTooLongForItsCellIsCutBeforeItIsLaidOut) {
    const std::string endless(1040000, 'M');
    // Each accented character takes two bytes in UTF-8, so the name has 42 characters in 44 bytes.
    // The accents start at the 41st, beyond the cut, which is why the expected text is 32 plain
    // letters and the ellipsis.
    const std::string accents = std::string(40, 'e') + "\xC3\xA9\xC3\xA9";  // cut after 32 characters
    setApps({{endless.c_str(), "", ""}, {accents.c_str(), "", ""}, {"Gem Rush", "", ""}});
    showMenu();
    menu->updateTbView();
    step(SLIDE_FRAMES + 30);
    ASSERT_TRUE(menu->getAppStrip()->isVisible());
    struct Case {
        long cell;
        std::string shown;
    };
    const Case cases[] = {
        {0, std::string(32, 'M') + "\u2026"},
        {1, std::string(32, 'e') + "\u2026"},
        {2, "Gem Rush"},
    };
    for (const Case& c : cases) {
        // Adds the cell's index to each failure message, since all three entries go through the
        // same checks.
        SCOPED_TRACE(c.cell);
        eng::TableViewCell* cell = menu->getAppTable()->cellAtIndex(c.cell);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(nameOn(cell), c.shown);
        auto* l = dynamic_cast<eng::Label*>(cell->getChildByTag(MenuScreen::CELL_NAME_TAG));
        ASSERT_NE(l, nullptr);
        // 190 leaves a margin inside the cell's width of 200.
        EXPECT_LE(l->pictureSize().width, 190.f);
        EXPECT_LE(l->pictureSize().height, 64.f) << "two lines at most";
        // One line more than the two that fit the height is allowed. A layout of the uncut name
        // would run to far more.
        EXPECT_LE(l->lines().size(), 3u) << "no more laid out than the label holds";
    }
}

// Seven entries are 7 x 200 = 1400 wide, twice the table's 700, so scrolling has to bring in cells
// that earlier stood for other entries.
TEST_F(MenuTest, ReusedCellsShowTheirOwnEntry) {
    std::vector<App> apps = FIVE_APPS;
    apps.push_back({"Jewel Jam", "https://example.com/jam", ""});
    apps.push_back({"Tile Town", "https://example.com/tile", ""});
    setApps(apps);
    showMenu();
    step(SLIDE_FRAMES * 2);
    eng::TableView* table = menu->getAppTable();

    // Collects the distinct cell objects seen over the whole test, by address, to count how many
    // the table made.
    std::set<eng::TableViewCell*> made;
    auto check = [&](const char* where) {
        for (eng::TableViewCell* cell : table->visibleCells()) {
            made.insert(cell);
            // A negative index would turn into a huge one in the cast below. This leaves the
            // lambda before the vector is read, while the test itself goes on.
            ASSERT_GE(cell->getIdx(), 0);
            EXPECT_EQ(nameOn(cell), apps[static_cast<size_t>(cell->getIdx())].name) << where;
            // Counts the icons because a reused cell that got a second icon, and kept the old one,
            // would still show the right name.
            int icons = 0;
            for (eng::Node* child : cell->getChildren())
                if (child->getTag() == MenuScreen::CELL_ICON_TAG) ++icons;
            EXPECT_EQ(icons, 1) << where << ": one icon per cell";
        }
    };
    check("at the start");
    // The offset ends at 700 - 1400 = -700. Steps of 90 stop at -630, and the way back starts from
    // the end itself in steps of 130, so the cells are caught at many different cuts.
    for (float x = 0.f; x >= -700.f; x -= 90.f) {
        table->setContentOffset(eng::Vec2(x, 0.f));
        check("scrolling right");
    }
    for (float x = -700.f; x <= 0.f; x += 130.f) {
        table->setContentOffset(eng::Vec2(x, 0.f));
        check("scrolling back");
    }
    // The window is 3.5 cells wide and can touch five at once: at an offset of -180 it covers 180
    // to 880, cells 0 to 4. Six leaves room for one spare, while a cell for each entry would make
    // seven.
    EXPECT_LE(made.size(), 6u) << "cells that scroll out come back for other entries";
}

TEST_F(MenuTest, ATouchedCellOpensItsLinkAndACellWithoutOneDoesNothing) {
    setApps(FIVE_APPS);
    showMenu();
    step(SLIDE_FRAMES * 2);
    java.take();
    // The table's left edge is at 10 on the screen, so x 320 is 310 inside it and falls in cell 1,
    // which spans 200 to 400. In the same way 520 is 510 inside it, in cell 2.
    tap(eng::Vec2(20.f + 300.f, 80.f));  // cell 1, Star Link
    EXPECT_EQ(java.take(), "openWeb(https://example.com/star)");
    tap(eng::Vec2(20.f + 500.f, 80.f));  // cell 2, no link
    EXPECT_EQ(java.take(), "");
}

// Between the list changing and updateTbView the table still counts five entries and shows their
// cells. The test touches and scrolls in that gap, then lets the menu catch up.
TEST_F(MenuTest, AnEmptiedListTakesTheStripDownAndAStaleCellOpensNothing) {
    setApps(FIVE_APPS);
    showMenu();
    step(SLIDE_FRAMES * 2);
    ASSERT_TRUE(menu->getAppStrip()->isVisible());
    eng::TableViewCell* cell = menu->getAppTable()->cellAtIndex(3);
    ASSERT_NE(cell, nullptr);

    // A later reply empties the list; the cells on show still name entries.
    setApps({});
    // Calls the handler directly with a cell that still carries index 3 while the list has no
    // entries. The index has to be checked against the current list at the moment of the touch.
    menu->tableCellTouched(menu->getAppTable(), cell);
    EXPECT_EQ(GameHelper::calls().openWeb, 0);
    EXPECT_TRUE(logged("no such entry"));
    // Scrolling before the table hears of it brings in a blank cell, never a crash.
    menu->getAppTable()->setContentOffset(eng::Vec2(-300.f, 0.f));
    ASSERT_NE(menu->getAppTable()->cellAtIndex(4), nullptr);
    EXPECT_EQ(nameOn(menu->getAppTable()->cellAtIndex(4)), "");

    menu->updateTbView();  // the loader tells the menu
    EXPECT_FALSE(menu->getAppStrip()->isVisible());
    EXPECT_TRUE(menu->getAppTable()->visibleCells().empty());
    // Where cell 1, an entry with a link, stood before the strip went.
    tap(eng::Vec2(320.f, 80.f));
    EXPECT_EQ(GameHelper::calls().openWeb, 0);

    // A list that comes back slides the strip in again.
    setApps({{"Gem Rush", "https://example.com/gem", ""}});
    menu->updateTbView();
    EXPECT_TRUE(menu->getAppStrip()->isVisible());
    // Visible at once but still at its lowered place, so the slide runs again from the start and
    // ends at 0.
    EXPECT_EQ(menu->getAppStrip()->getPositionY(), -200.f);
    step(SLIDE_FRAMES);
    EXPECT_EQ(menu->getAppStrip()->getPositionY(), 0.f);
    EXPECT_EQ(menu->getAppTable()->visibleCells().size(), 1u);
}

// The strip normally lies above the panel, 100 against 50. The order has to be the other way round
// as soon as the panel starts up, and be restored once it is closed.
TEST_F(MenuTest, TheOpenPanelCoversTheStripAndTakesTheTapsOverIt) {
    leaveSavedGame(MODE_CLASSIC);
    setApps(FIVE_APPS);
    showMenu();
    step(SLIDE_FRAMES * 2);
    tap(eng::Vec2(360.f, 740.f));
    EXPECT_LT(menu->getAppStrip()->getLocalZOrder(), menu->getModePanel()->getLocalZOrder());
    step(SLIDE_FRAMES);

    // The lower half of New Play lies over the strip's second cell.
    eng::ImageButton* newPlay = panelButton(MenuScreen::TAG_NEW_PLAY);
    const eng::Rect box = eng::worldBoxOf(newPlay);
    // 155 is the top of the table, 5 + 150. If the button did not reach below it, the tap that
    // follows would prove nothing about the overlap.
    ASSERT_LT(box.minY(), 155.f) << "the case this guards: the button reaches into the strip";
    // Halfway between the button's lower edge and the table's top, so inside both: with an edge at
    // 105 it would be 130. The middle x of 360 falls in cell 1, which has a link, so a tap that
    // reached the strip would open it.
    tap(eng::Vec2(box.midX(), (box.minY() + 155.f) / 2.f));
    EXPECT_EQ(GameHelper::calls().openWeb, 0);
    ASSERT_NE(currentPlay(), nullptr) << "New Play took the tap";

    // Closed again (a fresh menu after the game), the strip is on top.
    step(15);
    currentPlay()->finish();
    step(15 + SLIDE_FRAMES);
    EXPECT_EQ(menu->getAppStrip()->getLocalZOrder(), 100);
    EXPECT_TRUE(menu->getAppTable()->isTouchEnabled());
}

// The second button is the closed panel's handle. Its visibility depends on the panel and on the
// strip together, so it is checked after a change to each.
TEST_F(MenuTest, AfterThePanelClosesItsHandleStaysOutOfTheSeeThroughStrip) {
    leaveSavedGame(MODE_CLASSIC);
    setApps(FIVE_APPS);
    showMenu();
    step(SLIDE_FRAMES * 2);
    ASSERT_TRUE(menu->getAppStrip()->isVisible());
    tap(eng::Vec2(360.f, 740.f));
    step(SLIDE_FRAMES);
    tapOn(menu->getPanelCloseButton());
    step(SLIDE_FRAMES);
    ASSERT_EQ(menu->getPanelState(), MenuScreen::PANEL_CLOSED);
    EXPECT_FALSE(menu->getPanelSecondButton()->isVisible()) << "it would show through the strip's icons";
    // The list emptied, the strip goes: the handle is out again.
    setApps({});
    menu->updateTbView();
    EXPECT_TRUE(menu->getPanelSecondButton()->isVisible());
}

// Each round stores its own values, shows a fresh menu and opens the panel for its mode, then
// reads the line above Resume.
TEST_F(MenuTest, ThePanelSaysWhatResumeTakesUp) {
    struct Case {
        const char* name;
        int mode;
        // -1 is this table's mark for "store nothing". Other negative numbers are really stored,
        // and must read as level 1 and score 0, just like missing ones.
        int level, score;  // stored; -1 for none
        bool shown;        // the desktop's additions
        const char* says;  // "" for no line
    };
    const Case cases[] = {
        {"a classic game", MODE_CLASSIC, 3, 1200, true, "CLASSIC   Lv.3   Score: 1200"},
        {"a timed game, nothing but the flag stored", MODE_TIMING, -1, -1, true, "TIMING   Lv.1   Score: 0"},
        {"damaged values, as the resume reads them", MODE_TIMING, -4, -30, true, "TIMING   Lv.1   Score: 0"},
        {"on the phone's panel", MODE_CLASSIC, 3, 1200, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the menu is shown, so the panel is built with the additions already on or
        // off.
        extras::setShown(c.shown);
        eng::KeyValueStore& store = eng::KeyValueStore::instance();
        const savedgame::Keys& keys = savedgame::keysFor(c.mode);
        // The store keeps its values from round to round. Without removing them the second case,
        // which expects nothing stored, could find values from an earlier round.
        store.remove(keys.level);
        store.remove(keys.score);
        if (c.level != -1) store.setInt(keys.level, c.level);
        if (c.score != -1) store.setInt(keys.score, c.score);
        leaveSavedGame(c.mode);
        showMenu();
        tap(c.mode == MODE_TIMING ? eng::Vec2(360.f, 580.f) : eng::Vec2(360.f, 740.f));
        step(SLIDE_FRAMES);
        ASSERT_EQ(menu->getPanelState(), MenuScreen::PANEL_OPEN);
        const eng::Label* note = menu->getResumeNote();
        ASSERT_NE(note, nullptr);
        // An empty expected text means that the line is hidden; its content is then not looked at.
        EXPECT_EQ(note->isVisible(), *c.says != '\0');
        if (*c.says) {
            EXPECT_EQ(note->getString(), c.says);
        }
        // It stands over Resume, on the panel.
        EXPECT_GT(note->getPositionY(), panelButton(MenuScreen::TAG_RESUME)->getPositionY());
        // Takes the screens away, so the next round starts from a menu of its own.
        app->clearAll();
    }
    // The switch is not part of a menu and outlasts it, so it is turned off for the tests that
    // follow.
    extras::setShown(false);
}

TEST_F(MenuTest, AnIconWithAnAddressShowsItsPictureInsideItsBox) {
    // The picture is in the image cache already, so no download is needed.
    const std::string url = "http://127.0.0.1:1/icons/gem-rush.png";
    // The cached file has to be stored under the path the loader derives from this same address,
    // or it would not be found and a download would be tried.
    const std::string cached = ImageLoader::getFullPathFromUrl(url, true);
    // Any picture will do: the splash, 720 x 1200, fits as 66 x 110.
    std::vector<uint8_t> picture;
    ASSERT_TRUE(
        eng::Files::readAll(eng::Files::fullPath(Res::getInstance()->getImg(ResId::IMG_SPLASH)), picture));
    ASSERT_TRUE(ImageLoader::writeCacheFile(cached, picture));
    // The second entry has no address for its icon. It shows the placeholder throughout and serves
    // as the comparison.
    setApps({{"Gem Rush", "https://example.com/gem", url.c_str()}, {"Star Link", "", ""}});
    showMenu();
    step(SLIDE_FRAMES);

    eng::TableView* table = menu->getAppTable();
    auto* placeholder =
        dynamic_cast<eng::Sprite*>(table->cellAtIndex(1)->getChildByTag(MenuScreen::CELL_ICON_TAG));
    ASSERT_NE(placeholder, nullptr);
    auto* icon = dynamic_cast<eng::Sprite*>(table->cellAtIndex(0)->getChildByTag(MenuScreen::CELL_ICON_TAG));
    ASSERT_NE(icon, nullptr);
    // The placeholder's texture, still on the icon at this point. The wait below ends when the
    // icon has a different one.
    eng::Texture* before = icon->getTexture();
    // The picture is decoded off the frame thread: frames in real time until it lands.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (icon->getTexture() == before && std::chrono::steady_clock::now() < end) {
        step();
        // Gives the decoding thread time to work, and the next step lets the finished picture be
        // put on the icon.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_NE(icon->getTexture(), before);
    EXPECT_EQ(placeholder->getTexture(), before) << "an entry without an address keeps the placeholder";
    const eng::Rect box = eng::worldBoxOf(icon);
    // Fitted whole inside the box, its shape kept: one scale both ways, not
    // the box's (a picture stretched to the box would be 110 x 110).
    EXPECT_NEAR(box.size.width, 66.f, 0.5f);
    EXPECT_NEAR(box.size.height, 110.f, 0.5f);
    EXPECT_FLOAT_EQ(icon->getScaleX(), icon->getScaleY());
    // Held by the middle of its lower edge at (100, 40): centred in the cell's width of 200, with
    // its top at 40 + 110 = 150, the cell's full height.
    EXPECT_EQ(icon->getAnchorPoint(), eng::Vec2(0.5f, 0.f));
    EXPECT_EQ(icon->getPosition(), eng::Vec2(100.f, 40.f));
}

}  // namespace
}  // namespace menutest
