// MyApp: the launch sequence, the stored player data and the music switch,
// and the whole headless launch from the entry object to the menu.
#include <gtest/gtest.h>

#include <ostream>

#include "App/AppDelegate.h"
#include "App/ResIds.h"
#include "App/Sound.h"
#include "Menu/MenuScreen.h"
#include "Menu/SplashScreen.h"
#include "engine/platform/KeyValueStore.h"
#include "tests/app/AppFixture.h"

namespace apptest {
namespace {

// Drives the app through its launch and settings calls and compares places that have to agree: the
// MyApp fields, the values in the key-value store and the state of the audio engine. Tests write
// to the store first, then call loadPlayer or startApp, which read from it; the volume setters go
// the other way, from field to store. The last tests start from AppDelegate or startApp, and those
// that need the menu step the engine until the splash has given way to it.
eng::KeyValueStore& store() { return eng::KeyValueStore::instance(); }

// ---- launch advertising --------------------------------------------------------

struct LaunchCase {
    int earlierLaunches;
    bool promotion;  // else a full-screen ad
};

class LaunchTest : public AppTest, public ::testing::WithParamInterface<LaunchCase> {};

TEST_P(LaunchTest, OneLaunchInFiveShowsTheCrossPromotion) {
    const LaunchCase& c = GetParam();
    // With 0 nothing is written, so this case covers a player with no stored count.
    if (c.earlierLaunches > 0) store().setInt(MyApp::KEY_LAUNCH_COUNT.key, c.earlierLaunches);

    app->startApp();

    EXPECT_EQ(AdvGameHelper::getInstance()->loadAdvGameCalls(), c.promotion ? 1 : 0);
    EXPECT_EQ(AdvHelper::calls().showFull, c.promotion ? 0 : 1);
    EXPECT_EQ(AdvHelper::calls().init, 1);
    EXPECT_EQ(app->launchCount, c.earlierLaunches + 1);
    // Reading the file again keeps a value held in memory from passing the check; the default -1
    // matches no expected count.
    store().reload();
    EXPECT_EQ(store().getInt(MyApp::KEY_LAUNCH_COUNT.key, -1), c.earlierLaunches + 1) << "counted on disk";
    EXPECT_NE(dynamic_cast<SplashScreen*>(app->getCurrentScreen()), nullptr);
}

// The earlier count decides: 0 and 5 give the promotion, 1 to 4 and 6 the full-screen ad. Going on
// to 6 shows that the cycle starts over after the second promotion.
INSTANTIATE_TEST_SUITE_P(Launches, LaunchTest,
                         ::testing::Values(LaunchCase{0, true}, LaunchCase{1, false}, LaunchCase{2, false},
                                           LaunchCase{3, false}, LaunchCase{4, false}, LaunchCase{5, true},
                                           LaunchCase{6, false}),
                         [](const auto& tp) { return "After" + std::to_string(tp.param.earlierLaunches); });

TEST_F(AppTest, PlayerDataReadsItsDefaultsThenWhatIsStored) {
    app->loadPlayer();
    EXPECT_FLOAT_EQ(app->musicVolume, 1.f);
    EXPECT_FLOAT_EQ(app->effectVolume, 1.f);
    EXPECT_EQ(app->highScoreClassic, 0);
    EXPECT_EQ(app->highScoreTiming, 0);
    EXPECT_EQ(app->launchCount, 0);

    store().setFloat(MyApp::KEY_MUSIC_VOLUME.key, 0.25f);
    store().setFloat(MyApp::KEY_EFFECT_VOLUME.key, 0.5f);
    store().setInt(MyApp::KEY_HIGH_SCORE_CLASSIC.key, 1200);
    store().setInt(MyApp::KEY_HIGH_SCORE_TIMING.key, 3400);
    // loadPlayer is not called again here, so the new values can reach the fields through startApp
    // alone.
    app->startApp();
    EXPECT_FLOAT_EQ(app->musicVolume, 0.25f) << "the stored volume replaces the start value";
    EXPECT_FLOAT_EQ(app->effectVolume, 0.5f);
    EXPECT_EQ(app->highScoreClassic, 1200);
    EXPECT_EQ(app->highScoreTiming, 3400);
    EXPECT_EQ(app->currentScore, 0);
}

TEST_F(AppTest, StoredPlayerDataOutsideItsRangeIsClamped) {
    store().setFloat(MyApp::KEY_MUSIC_VOLUME.key, 7.5f);
    store().setFloat(MyApp::KEY_EFFECT_VOLUME.key, -0.5f);
    store().setInt(MyApp::KEY_HIGH_SCORE_CLASSIC.key, -40);
    store().setInt(MyApp::KEY_HIGH_SCORE_TIMING.key, -1);
    store().setInt(MyApp::KEY_LAUNCH_COUNT.key, -3);
    app->loadPlayer();
    // Exact comparison fits, since clamping yields the bound itself: 7.5 becomes 1 and -0.5
    // becomes 0.
    EXPECT_EQ(app->musicVolume, 1.f);
    EXPECT_EQ(app->effectVolume, 0.f);
    EXPECT_EQ(app->highScoreClassic, 0) << "else a score of 0 would count as a new best";
    EXPECT_EQ(app->highScoreTiming, 0);
    EXPECT_EQ(app->launchCount, 0);
}

// ---- the music switch --------------------------------------------------------

struct MusicCase {
    const char* name;
    float stored;  // the music volume before the call
    bool playing;  // music playing before the call
    float volume;  // given to setValueM
    // True changes the audio volume and leaves the setting alone, in the field as well as in the
    // store; false makes the given volume the new setting.
    bool applyOnly;
    float storedAfter;
    bool playingAfter;
};
// gtest finds this overload by argument type and prints the case's name; without it a failure
// would show the raw bytes of the struct.
void PrintTo(const MusicCase& c, std::ostream* os) { *os << c.name; }

class MusicTest : public AppTest, public ::testing::WithParamInterface<MusicCase> {};

TEST_P(MusicTest, StartsAndStopsTheMusicAroundTheThreshold) {
    const MusicCase& c = GetParam();
    app->musicVolume = c.stored;
    // Field and store start out equal, as they are after a load, so a later difference comes from
    // setValueM.
    store().setFloat(MyApp::KEY_MUSIC_VOLUME.key, c.stored);
    if (c.playing) {
        const std::string music = Res::getInstance()->getSound(ResId::SOUND_BG);
        eng::Audio::instance().playBackgroundMusic(music);
        ASSERT_TRUE(isPlayingBG());
    }

    app->setValueM(c.volume, c.applyOnly);

    EXPECT_FLOAT_EQ(app->musicVolume, c.storedAfter);
    EXPECT_FLOAT_EQ(store().getFloat(MyApp::KEY_MUSIC_VOLUME.key, -1.f), c.storedAfter);
    // The audio volume follows the argument in both modes: QuietGameOverMutedSetting ends with
    // audio at 0.5, the setting at 0.02 and no music.
    EXPECT_FLOAT_EQ(eng::Audio::instance().getBackgroundMusicVolume(), c.volume);
    EXPECT_EQ(isPlayingBG(), c.playingAfter);
}

// Whether music plays depends on the setting after the call: 0.02 and 0.03 are silent, while 0.05,
// 0.3 and 1 play, so 0.05 itself counts as loud enough.
INSTANTIATE_TEST_SUITE_P(Volumes, MusicTest,
                         ::testing::Values(
                             // The stored setting still gates the music when only the game volume changes.
                             MusicCase{"QuietGameOverMutedSetting", 0.02f, false, 0.5f, true, 0.02f, false},
                             MusicCase{"GameVolumeKeepsTheSetting", 1.f, true, 0.25f, true, 1.f, true},
                             MusicCase{"MutingStopsAndStores", 1.f, true, 0.03f, false, 0.03f, false},
                             MusicCase{"UnmutingStartsAgain", 0.03f, false, 0.3f, false, 0.3f, true},
                             MusicCase{"AtTheThresholdItPlays", 0.f, false, 0.05f, false, 0.05f, true}),
                         [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(AppTest, EffectVolumeIsStoredAndApplied) {
    app->setValueE(0.4f);
    EXPECT_FLOAT_EQ(app->effectVolume, 0.4f);
    EXPECT_FLOAT_EQ(store().getFloat(MyApp::KEY_EFFECT_VOLUME.key, -1.f), 0.4f);
    EXPECT_FLOAT_EQ(eng::Audio::instance().getEffectsVolume(), 0.4f);
}

// ---- the whole launch ----------------------------------------------------------

TEST_F(AppTest, HeadlessLaunchShowsTheSplashThenTheMenuAtTheFirstTick) {
    AppDelegate delegate;
    ASSERT_TRUE(delegate.applicationDidFinishLaunching());

    EXPECT_EQ(eng::Engine::instance().runningScene(), MyApp::getInstance());
    EXPECT_DOUBLE_EQ(eng::Engine::instance().animationInterval(), 1.0 / 60.0);
    EXPECT_FLOAT_EQ(app->viewScaleX, 1.f);
    EXPECT_FLOAT_EQ(app->viewScaleY, 1.f);
    auto* splash = dynamic_cast<SplashScreen*>(app->getCurrentScreen());
    ASSERT_NE(splash, nullptr);
    ASSERT_NE(splash->getLayer(), nullptr);
    // Kept now because the splash is off the stack after the hand-over, while its layer is still
    // looked for among the app's children.
    BaseLayer* splashLayer = splash->getLayer();
    EXPECT_TRUE(splash->hasSlideActions());

    step(1);
    auto* menu = dynamic_cast<MenuScreen*>(app->getCurrentScreen());
    ASSERT_NE(menu, nullptr) << "the splash hands over at the first tick";
    EXPECT_TRUE(logged("screen: SplashScreen -> MenuScreen"));
    // One entry, not two: the splash is finished rather than covered, so nothing is left below the
    // menu to go back to.
    EXPECT_EQ(app->screens().size(), 1u);
    EXPECT_FLOAT_EQ(menu->getLayer()->getPositionX(), 0.f) << "the menu comes without a slide";
    EXPECT_TRUE(menu->hasTouchListener());
    // The splash picture slides out to the right under the menu, then goes.
    EXPECT_TRUE(hasChild(app, splashLayer));
    finishSlides();
    EXPECT_FALSE(hasChild(app, splashLayer));
    EXPECT_EQ(screenLayerCount(), 1);
    EXPECT_TRUE(isPlayingBG()) << "the menu starts the music";
}

TEST_F(AppTest, BackgroundStopsTheLoopAndForegroundStartsIt) {
    AppDelegate delegate;
    ASSERT_TRUE(delegate.applicationDidFinishLaunching());
    delegate.applicationDidEnterBackground();
    EXPECT_FALSE(eng::Engine::instance().isRunning());
    delegate.applicationWillEnterForeground();
    EXPECT_TRUE(eng::Engine::instance().isRunning());
}

TEST_F(AppTest, RewardedVideoResultWithTheMenuShownIsDropped) {
    app->startApp();
    // One tick takes the app from the splash to the menu, so the result arrives with no game on
    // top.
    step(1);
    ASSERT_NE(dynamic_cast<MenuScreen*>(app->getCurrentScreen()), nullptr);
    app->onShowGift(5, 1);
    EXPECT_TRUE(logged("dropped"));
    EXPECT_NE(dynamic_cast<MenuScreen*>(app->getCurrentScreen()), nullptr);
}

}  // namespace
}  // namespace apptest
