// The settings panel over the play screen, driven by touches where a player
// makes them: its handle, "Menu" and "Resume", the mute box and the volume
// sliders; how it lives with the board under it, with dialogs over it and
// with the board's shows; and the selection when play stops.
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "AdvGame/AdvHelper.h"
#include "App/Dialog.h"
#include "App/MyApp.h"
#include "App/MySprite.h"
#include "App/PanelPicture.h"
#include "App/Res.h"
#include "App/ResIds.h"
#include "App/Sound.h"
#include "Board/DiaMice.h"
#include "Menu/EndGameDialog.h"
#include "Menu/MenuScreen.h"
#include "Platform/DesktopJava.h"
#include "Platform/JavaMethods.h"
#include "Play/SavedGame.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Files.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/TextureCache.h"
#include "engine/render/Texture.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ImageButton.h"
#include "engine/ui/Slider.h"
#include "tests/support/PlayHarness.h"

namespace {

using test::place;
using test::PlayTest;
using test::STUCK_BOARD;

// Where the player touches (design points). Closed, only the handle shows at
// the top; open, the panel hangs down to y 260.
const eng::Vec2 HANDLE_CLOSED(360.f, 1120.f);
const eng::Vec2 HANDLE_OPEN(360.f, 330.f);
const eng::Vec2 MENU_BUTTON(185.f, 540.f);
const eng::Vec2 RESUME_BUTTON(535.f, 540.f);
const eng::Vec2 MUTE_BOX(105.f, 1100.f);
constexpr float MUSIC_Y = 960.f;
constexpr float EFFECT_Y = 820.f;
eng::Vec2 onSlider(float y, float value) { return eng::Vec2(90.f + value * 535.f, y); }

// A board at rest with one move (for B at (0, 2)).
std::vector<std::string> oneMove() { return place(STUCK_BOARD, {{1, 0}, {1, 1}, {0, 2}}, 'B'); }

class SettingPanel : public PlayTest {
protected:
    void tapAt(const eng::Vec2& p) {
        touchBegan(p);
        touchEnded(p);
    }
    bool openPanel() {
        tapAt(HANDLE_CLOSED);
        return stepUntil([this]() { return play->state().settingState == NewPlay::SETTING_OPEN; }, 40);
    }
    bool panelClosed() {
        return stepUntil([this]() { return play->state().settingState == NewPlay::SETTING_CLOSED; }, 40);
    }
    // A game pushed over the main menu, as the menu's buttons start one.
    NewPlay* startOverMenu(int mode = MODE_CLASSIC) {
        app->switchScreen(MenuScreen::create());
        return startGame(mode);
    }
    template <class T>
    T* topDialog() const {
        return app->dialogs().empty() ? nullptr : dynamic_cast<T*>(app->dialogs().back());
    }
    int endGameDialogs() const {
        int n = 0;
        for (BaseDialog* d : app->dialogs()) n += dynamic_cast<EndGameDialog*>(d) != nullptr;
        return n;
    }
    eng::KeyValueStore& store() { return eng::KeyValueStore::instance(); }
    std::string classicBoardFile() const { return dataDir() + savedgame::CLASSIC.boardFile; }
};

TEST_F(SettingPanel, TheHandleSlidesThePanelDownAndUpOnce) {
    startWith(oneMove());
    EXPECT_EQ(play->state().settingPanel->getPosition(), eng::Vec2(0.f, 1050.f));
    tapAt(HANDLE_CLOSED);
    EXPECT_EQ(play->state().settingState, NewPlay::SETTING_OPENING);
    step(1);
    tapAt(HANDLE_CLOSED);  // a second press while it slides does nothing
    ASSERT_TRUE(stepUntil([this]() { return play->state().settingState == NewPlay::SETTING_OPEN; }, 40));
    EXPECT_EQ(play->state().settingPanel->getPosition(), eng::Vec2(0.f, 260.f));
    EXPECT_FALSE(play->state().settingOpenButton->isVisible());
    EXPECT_TRUE(play->state().settingCloseButton->isVisible());
    EXPECT_EQ(play->state().gameState, NewPlay::Playing) << "an open panel does not stop the game";
    step(40);
    EXPECT_EQ(play->state().settingState, NewPlay::SETTING_OPEN) << "the second press opened nothing more";

    tapAt(HANDLE_OPEN);
    EXPECT_EQ(play->state().settingState, NewPlay::SETTING_CLOSING);
    ASSERT_TRUE(panelClosed());
    EXPECT_EQ(play->state().settingPanel->getPosition(), eng::Vec2(0.f, 1050.f));
    EXPECT_TRUE(play->state().settingOpenButton->isVisible());
    EXPECT_FALSE(play->state().settingCloseButton->isVisible());
    EXPECT_EQ(play->state().gameState, NewPlay::Playing);

    // "Resume" holds play until the panel is out of the way.
    ASSERT_TRUE(openPanel());
    tapAt(RESUME_BUTTON);
    EXPECT_EQ(play->state().gameState, NewPlay::Waiting);
    ASSERT_TRUE(panelClosed());
    EXPECT_EQ(play->state().gameState, NewPlay::Playing);
}

// Closed, the panel shows only the bottom 150 rows of its big picture above
// the screen's top: only those are held; the whole picture comes as it
// slides and goes again a while after it is closed.
TEST_F(SettingPanel, TheClosedPanelHoldsOnlyTheEdgeOfItsPicture) {
    startWith(oneMove());
    PanelPicture* picture = nullptr;
    for (eng::Node* child : play->state().settingPanel->getChildren())
        if ((picture = dynamic_cast<PanelPicture*>(child))) break;
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(play->state().settingPanel->getContentSize(), eng::Size(720.f, 1018.f))
        << "the panel covers the board as far as the whole picture does";
    auto shownTexture = [picture]() {
        return static_cast<const eng::Sprite*>(picture->getChildren().front())->getTexture();
    };
    ASSERT_NE(shownTexture(), nullptr);
    EXPECT_EQ(shownTexture()->height(), 150) << "1200 - 1050 rows show above the top";
    const std::string whole = Res::getInstance()->getImg(ResId::IMG_SETTING_BG);
    eng::TextureCache& cache = eng::TextureCache::instance();
    cache.removeUnusedFileTextures();
    EXPECT_EQ(cache.getTextureForKey(whole), nullptr) << "the whole picture is not decoded while closed";

    tapAt(HANDLE_CLOSED);
    EXPECT_TRUE(picture->showsWhole()) << "whole from the slide's first frame";
    EXPECT_EQ(shownTexture()->height(), 1018);
    ASSERT_TRUE(stepUntil([this]() { return play->state().settingState == NewPlay::SETTING_OPEN; }, 40));
    cache.removeUnusedFileTextures();
    EXPECT_NE(cache.getTextureForKey(whole), nullptr) << "kept while shown";

    tapAt(HANDLE_OPEN);
    EXPECT_TRUE(picture->showsWhole()) << "whole while it slides back";
    ASSERT_TRUE(panelClosed());
    EXPECT_FALSE(picture->showsWhole());
    EXPECT_EQ(shownTexture()->height(), 150);
    eng::AutoreleasePool::instance().drain();
    cache.removeUnusedFileTextures();
    EXPECT_EQ(cache.getTextureForKey(whole), nullptr) << "let go once the panel is closed";
}

TEST_F(SettingPanel, MuteSilencesBothAndAMovedSliderTakesTheMarkAway) {
    startWith(oneMove());
    app->setValueM(1.f, false);
    ASSERT_TRUE(isPlayingBG());
    ASSERT_TRUE(openPanel());
    EXPECT_FALSE(play->state().muteCheck->isVisible());

    tapAt(MUTE_BOX);
    EXPECT_TRUE(play->state().muteCheck->isVisible());
    EXPECT_EQ(play->state().musicSlider->getValue(), 0.f);
    EXPECT_EQ(play->state().effectSlider->getValue(), 0.f);
    EXPECT_EQ(app->musicVolume, 0.f);
    EXPECT_EQ(app->effectVolume, 0.f);
    EXPECT_EQ(store().getFloat(MyApp::KEY_MUSIC_VOLUME.key, -1.f), 0.f);
    EXPECT_EQ(store().getFloat(MyApp::KEY_EFFECT_VOLUME.key, -1.f), 0.f);
    EXPECT_FALSE(isPlayingBG());

    tapAt(MUTE_BOX);  // pressed again it only takes the mark away
    EXPECT_FALSE(play->state().muteCheck->isVisible());
    EXPECT_EQ(app->musicVolume, 0.f);
    EXPECT_EQ(app->effectVolume, 0.f);

    tapAt(MUTE_BOX);
    ASSERT_TRUE(play->state().muteCheck->isVisible());
    tapAt(onSlider(EFFECT_Y, 0.04f));
    EXPECT_TRUE(play->state().muteCheck->isVisible()) << "still too quiet to count";
    tapAt(onSlider(EFFECT_Y, 0.5f));
    EXPECT_FALSE(play->state().muteCheck->isVisible());
    EXPECT_NEAR(app->effectVolume, 0.5f, 0.01f);

    // A game that starts with both muted shows the mark.
    freshApp();
    app->musicVolume = app->effectVolume = 0.f;
    startGame();
    EXPECT_TRUE(play->state().muteCheck->isVisible());
}

// The engine's slider lays the track under the fill and cuts the fill to the
// value: the dark groove has to go in as the track and the lit one as the fill,
// or a quiet slider shows lit all along and a loud one dark.
TEST_F(SettingPanel, EachSliderRunsItsLitFillInTheDarkGroove) {
    startWith(oneMove());
    eng::Texture* groove = MySprite::getTexttureCacle(ResId::IMG_SLIDER_TRACK);
    eng::Texture* lit = MySprite::getTexttureCacle(ResId::IMG_SLIDER_PROGRESS);
    ASSERT_NE(groove, nullptr);
    ASSERT_NE(lit, nullptr);
    ASSERT_NE(groove, lit);
    for (eng::Slider* slider : {play->state().musicSlider, play->state().effectSlider}) {
        eng::Texture* byZ[2] = {nullptr, nullptr};
        for (eng::Node* child : slider->getChildren()) {
            auto* sprite = dynamic_cast<eng::Sprite*>(child);
            const int z = child->getLocalZOrder();
            if (sprite && z >= 0 && z < 2) byZ[z] = sprite->getTexture();
        }
        EXPECT_EQ(byZ[0], groove) << "the track under the fill";
        EXPECT_EQ(byZ[1], lit) << "the fill cut to the value";
    }
}

TEST_F(SettingPanel, TheMusicPlaysAtAQuarterOfItsStoredVolumeDuringAGame) {
    struct Case {
        float moveTo;
        float heard;
        bool playing;
    };
    const Case cases[] = {
        {0.8f, 0.2f, true},
        // A quarter of these is under the music's threshold, but the stored
        // volume is not: the music plays on, quietly.
        {0.15f, 0.0375f, true},
        {0.11f, 0.0275f, true},
        {0.08f, 0.08f, true},  // too quiet for a quarter
        {0.03f, 0.03f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moveTo);
        startOverMenu();
        ASSERT_TRUE(isPlayingBG());
        ASSERT_TRUE(openPanel());
        // A drag that ends where it began its last step.
        touchBegan(onSlider(MUSIC_Y, c.moveTo + 0.02f));
        touchMoved(onSlider(MUSIC_Y, c.moveTo - 0.01f));
        touchMoved(onSlider(MUSIC_Y, c.moveTo));
        touchEnded(onSlider(MUSIC_Y, c.moveTo));
        EXPECT_NEAR(app->musicVolume, c.moveTo, 1e-3f);
        EXPECT_NEAR(store().getFloat(MyApp::KEY_MUSIC_VOLUME.key, -1.f), c.moveTo, 1e-3f);
        EXPECT_NEAR(eng::Audio::instance().getBackgroundMusicVolume(), c.heard, 1e-3f);
        EXPECT_EQ(isPlayingBG(), c.playing);

        // Back on the menu it plays at the stored volume again.
        tapAt(MENU_BUTTON);
        ASSERT_TRUE(stepUntil([this]() { return dynamic_cast<MenuScreen*>(app->getCurrentScreen()); }, 60));
        EXPECT_NEAR(eng::Audio::instance().getBackgroundMusicVolume(), c.moveTo, 1e-3f);
        freshApp();
    }
}

TEST_F(SettingPanel, ADialogOverTheGameStopsThePanelUntilItGoes) {
    startWith(oneMove());
    app->setValueE(1.f);
    ASSERT_TRUE(openPanel());
    ASSERT_TRUE(play->setBoardFromText(STUCK_BOARD));
    step(1);  // no move: the continue offer opens over the open panel
    Dialog* offer = topDialog<Dialog>();
    ASSERT_NE(offer, nullptr);

    // The effect slider lies under the box of the dialog, "Menu" too.
    tapAt(onSlider(EFFECT_Y, 0.3f));
    EXPECT_EQ(app->effectVolume, 1.f);
    tapAt(MENU_BUTTON);
    EXPECT_EQ(app->getCurrentScreen(), play);
    tapAt(HANDLE_OPEN);
    EXPECT_EQ(play->state().settingState, NewPlay::SETTING_OPEN);

    offer->onClickBt(offer->getButtonMenu()->getChildByTag(3));  // "Close"
    ASSERT_TRUE(app->dialogs().empty());
    tapAt(onSlider(EFFECT_Y, 0.3f));
    EXPECT_NEAR(app->effectVolume, 0.3f, 0.01f);
}

TEST_F(SettingPanel, TheBoardUnderTheOpenPanelTakesNoTouchesAndTheClockRuns) {
    startWith(oneMove(), MODE_TIMING);
    ASSERT_TRUE(settle());
    const Vec2I covered(5, 3), below(0, 3);
    ASSERT_TRUE(openPanel());
    const double clock = play->state().levelExp;
    tap(covered);
    EXPECT_EQ(play->state().selectedCell, Vec2I(-1, -1))
        << "a touch on the panel is not one on the gem under it";
    tap(below);
    EXPECT_EQ(play->state().selectedCell, below) << "the row below the panel still plays";
    step(50);
    EXPECT_LT(play->state().levelExp, clock);

    tapAt(HANDLE_OPEN);
    ASSERT_TRUE(panelClosed());
    tap(covered);
    EXPECT_EQ(play->state().selectedCell, covered);
}

// The panel closed while a show runs: the show keeps its state and ends as it
// should, however the panel was closed.
TEST_F(SettingPanel, ClosingThePanelLeavesARunningShowAlone) {
    // A Java side whose video plays for as long as the test wants: it never
    // answers by itself.
    DesktopJava java;
    java.add(JavaMethods::SHOW_GIFT, [](const JavaCall::Args&, std::string*) {});
    JavaCall::setBackend(&java);
    struct Case {
        const char* what;
        // From a game in play with the panel open, into the show.
        std::function<void()> begin;
        int state;
        std::function<bool()> ended;
    };
    const Case cases[] = {
        {"game over",
         [this]() {
             test::edit(*play).plusPlayUsed = true;
             ASSERT_TRUE(play->setBoardFromText(STUCK_BOARD));
             step(1);
         },
         NewPlay::Over, [this]() { return endGameDialogs() == 1; }},
        {"level complete",
         [this]() {
             ASSERT_TRUE(play->setBoardFromText(STUCK_BOARD));
             test::edit(*play).levelExp = 1000.0;
             test::edit(*play).displayExp = 997.0;
             step(1);
         },
         NewPlay::Complete,
         [this]() { return play->state().level == 2 && play->state().gameState == NewPlay::Playing; }},
        {"waiting for the video",
         [this]() {
             ASSERT_TRUE(play->setBoardFromText(STUCK_BOARD));
             step(1);
             Dialog* offer = topDialog<Dialog>();
             ASSERT_NE(offer, nullptr);
             offer->onClickBt(offer->getButtonMenu()->getChildByTag(1));  // "Watch"
             ASSERT_TRUE(app->dialogs().empty());
         },
         NewPlay::Waiting,
         [this]() {
             // The video's answer still finds the game waiting for it.
             play->onShowGift(NewPlay::GIFT_WATCHED);
             return play->state().gameState == NewPlay::Refresh;
         }},
    };
    for (const Case& c : cases) {
        for (const eng::Vec2& closer : {RESUME_BUTTON, HANDLE_OPEN}) {
            SCOPED_TRACE(std::string(c.what) + (closer == RESUME_BUTTON ? ", Resume" : ", handle"));
            startWith(oneMove());
            ASSERT_TRUE(openPanel());
            c.begin();
            ASSERT_EQ(play->state().gameState, c.state);
            tapAt(closer);
            ASSERT_EQ(play->state().settingState, NewPlay::SETTING_CLOSING);
            ASSERT_TRUE(panelClosed());
            EXPECT_EQ(play->state().gameState, c.state);
            EXPECT_TRUE(stepUntil(c.ended, 600));
            step(300);
            EXPECT_LE(endGameDialogs(), 1);
            freshApp();
            AdvHelper::reset();  // the next video may come at once
        }
    }
    JavaCall::setBackend(nullptr);
}

TEST_F(SettingPanel, MenuSavesAGameThatCanGoOnAndOnlyRecordsALostOne) {
    // In play: recorded, saved, back to the menu.
    startOverMenu();
    ASSERT_TRUE(play->setBoardFromText(oneMove()));
    ASSERT_TRUE(settle());
    app->currentScore = 900;
    ASSERT_TRUE(openPanel());
    tapAt(MENU_BUTTON);
    EXPECT_NE(app->getCurrentScreen(), play);
    EXPECT_EQ(app->highScoreClassic, 900);
    EXPECT_TRUE(store().getBool(savedgame::CLASSIC.resumable, false));
    EXPECT_EQ(store().getInt(savedgame::CLASSIC.score, -1), 900);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(eng::Files::readAll(classicBoardFile(), bytes));
    EXPECT_EQ(bytes.size(), savedgame::BOARD_BYTES);
    freshApp();
    std::remove(classicBoardFile().c_str());

    // During the game-over show: recorded, not kept for resuming.
    startOverMenu();
    app->currentScore = 1200;
    ASSERT_TRUE(openPanel());
    test::edit(*play).plusPlayUsed = true;
    ASSERT_TRUE(play->setBoardFromText(STUCK_BOARD));
    step(1);
    ASSERT_EQ(play->state().gameState, NewPlay::Over);
    tapAt(MENU_BUTTON);
    EXPECT_NE(app->getCurrentScreen(), play);
    EXPECT_EQ(app->highScoreClassic, 1200);
    EXPECT_FALSE(store().getBool(savedgame::CLASSIC.resumable, true));
    EXPECT_FALSE(eng::Files::exists(classicBoardFile()));
    freshApp();

    // During the level-complete show "Menu" waits for the next level, which
    // is then saved as it starts.
    startOverMenu();
    ASSERT_TRUE(openPanel());
    ASSERT_TRUE(play->setBoardFromText(STUCK_BOARD));
    test::edit(*play).levelExp = 1000.0;
    test::edit(*play).displayExp = 997.0;
    step(1);
    ASSERT_EQ(play->state().gameState, NewPlay::Complete);
    tapAt(MENU_BUTTON);
    EXPECT_EQ(app->getCurrentScreen(), play);
    EXPECT_FALSE(eng::Files::exists(classicBoardFile()));
    ASSERT_TRUE(stepUntil([this]() { return play->state().level == 2; }, 600));
    tapAt(MENU_BUTTON);
    EXPECT_NE(app->getCurrentScreen(), play);
    EXPECT_EQ(store().getInt(savedgame::CLASSIC.level, -1), 2);
    EXPECT_EQ(store().getFloat(savedgame::CLASSIC.exp, -1.f), 0.f);
    EXPECT_TRUE(store().getBool(savedgame::CLASSIC.resumable, false));
}

TEST_F(SettingPanel, LeavingDuringAColourStrikeStopsItsCrackle) {
    eng::Audio::instance().init(false);
    ASSERT_TRUE(eng::Audio::instance().hasDevice());
    startOverMenu();
    app->setValueE(1.f);
    // A colour gem beside a red: the strike fires at every red on the board.
    ASSERT_TRUE(play->setBoardFromText(place(STUCK_BOARD, {{0, 0}}, '*')));
    ASSERT_TRUE(openPanel());
    play->swapDiamond1({0, 0}, {0, 1});
    ASSERT_TRUE(stepUntil([this]() { return play->state().sameColorSoundId > 0; }, 100));
    ASSERT_GT(Mix_Playing(-1), 0);

    tapAt(MENU_BUTTON);
    // Once the screen has slid out and its layer has gone.
    step(30);
    ASSERT_NE(dynamic_cast<MenuScreen*>(app->getCurrentScreen()), nullptr);
    EXPECT_EQ(Mix_Playing(-1), 0);

    eng::Audio::instance().shutdown();
    eng::Audio::instance().init(true);
}

TEST_F(SettingPanel, NoGemStaysChosenOnceThePlayStops) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        int mode;
        std::function<void()> prepare;
        int state;
    };
    const Case cases[] = {
        {"the continue offer", STUCK_BOARD, MODE_CLASSIC, []() {}, NewPlay::Waiting},
        {"game over", STUCK_BOARD, MODE_CLASSIC, [this]() { test::edit(*play).plusPlayUsed = true; },
         NewPlay::Over},
        {"a reshuffle", STUCK_BOARD, MODE_TIMING, []() {}, NewPlay::Refresh},
        {"level complete", STUCK_BOARD, MODE_CLASSIC,
         [this]() {
             test::edit(*play).levelExp = 1000.0;
             test::edit(*play).displayExp = 997.0;
         },
         NewPlay::Complete},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startWith(c.rows, c.mode);
        c.prepare();
        tap({3, 3});
        ASSERT_EQ(play->state().selectedCell, Vec2I(3, 3));
        step(1);
        ASSERT_EQ(play->state().gameState, c.state);
        EXPECT_EQ(play->state().selectedCell, Vec2I(-1, -1));
        EXPECT_FALSE(play->state().selectMarker->isVisible());
        freshApp();
    }
}

}  // namespace
