// What the play screen shows apart from the gems: the background, the board
// frame, the light bar, the score and level, the experience bar, and the
// settings panel that hangs above the top edge and slides down over the board
// when its handle is pressed. Also the game-over dialog's two buttons.
#include <algorithm>

#include "AdvGame/AdvHelper.h"
#include "App/BaseLayer.h"
#include "App/MyApp.h"
#include "App/MySprite.h"
#include "App/PanelPicture.h"
#include "App/PictureButton.h"
#include "App/Res.h"
#include "App/ResIds.h"
#include "App/Sound.h"
#include "Board/BoardTypes.h"
#include "Board/DiaMice.h"
#include "Menu/EndGameDialog.h"
#include "Play/NewPlay.h"
#include "Play/PlayObserver.h"
#include "Play/SavedGame.h"
#include "Util/Util.h"
#include "engine/actions/Action.h"
#include "engine/actions/Motion.h"
#include "engine/actions/Sequences.h"
#include "engine/core/Assert.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/ClipNode.h"
#include "engine/scene/GridNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ImageButton.h"
#include "engine/ui/Slider.h"

namespace {

constexpr float SCORE_FONT_SIZE = 32.f;
constexpr float CAPTION_FONT_SIZE = 36.f;

// Draw order on the play layer (the gems, the marker and the hint arrows are
// in board::).
constexpr int Z_BACKGROUND = 1;
constexpr int Z_EXP_BAR = 2;
constexpr int Z_FRAME = 3;
constexpr int Z_LABELS = 10;
constexpr int Z_LIGHT_BAR = 20;
constexpr int Z_PANEL = 50;
constexpr int TAG_BACKGROUND = 1;

constexpr float BACKGROUND_SCALE = 1.5f;
const eng::Rect FRAME_INSETS(0.f, 77.f, 720.f, 720.f);
const eng::Vec2 FRAME_ANCHOR(0.f, 0.4913f);
// A new game's layer puts the frame off to the right of the screen; the
// opening slides it in from x = 720 and grows it round the board.
const eng::Vec2 FRAME_BUILT_AT(1440.f, board::BOARD_CENTRE.y);
constexpr float RESTART_SWEEP = 0.8f;
const eng::Vec2 SCORE_AT(360.f, 1035.f);
const eng::Vec2 LEVEL_AT(360.f, 955.f);

// The experience bar: a clip whose width is the experience, over a picture
// as long as the whole bar. It is 4 wide when empty and 4 + 692 when full.
const eng::Vec2 EXP_BAR_AT(10.f, 146.f);
constexpr float EXP_BAR_EMPTY = 4.f;
constexpr float EXP_BAR_RANGE = 692.f;
constexpr float EXP_BAR_HEIGHT = 40.f;
constexpr float EXP_FILL_SCALE_Y = 1.6f;
constexpr uint8_t EXP_FILL_OPACITY = 180;

// The panel: only its lowest 150 points show while it is closed; open, it
// covers the board from y 260 up.
const eng::Vec2 PANEL_CLOSED(0.f, 1050.f);
const eng::Vec2 PANEL_OPEN(0.f, 260.f);
constexpr float PANEL_SLIDE = 0.5f;
constexpr int Z_PANEL_MENU = 2;
constexpr int Z_PANEL_CAPTION = 3;
const eng::Vec2 HANDLE_AT(360.f, 70.f);
const eng::Vec2 MENU_AT(185.f, 280.f);
const eng::Vec2 RESUME_AT(535.f, 280.f);
// Captions sit a little above the middle of their buttons.
constexpr float CAPTION_RISE = 5.f;
const eng::Vec2 MUTE_AT(105.f, 840.f);
const eng::Vec2 MUTE_CAPTION_AT(135.f, 840.f);
const eng::Vec2 CHECK_IN_BOX(24.f, 24.f);
const eng::Vec2 DIVIDER_AT(360.f, 400.f);
const eng::Rect BOX_INSETS(21.f, 21.f, 28.f, 28.f);
const eng::Size BOX_SIZE(670.f, 444.f);
const eng::Vec2 BOX_AT(360.f, 450.f);

// A slider is its track picture cut in three: the two rounded ends stand on
// either side of the slider, the middle is the track; the lit picture gives
// the progress and the lit left end.
const eng::Rect SLIDER_LEFT_END(0.f, 0.f, 25.f, 46.f);
const eng::Rect SLIDER_RIGHT_END(560.f, 0.f, 25.f, 46.f);
const eng::Rect SLIDER_MIDDLE(25.f, 0.f, 535.f, 46.f);
constexpr float SLIDER_X = 90.f;
constexpr float SLIDER_RIGHT_X = 625.f;
constexpr float LABEL_X = 70.f;
// A label stands this far above its slider.
constexpr float LABEL_RISE = 50.f;
constexpr float MUSIC_SLIDER_Y = 700.f;
constexpr float EFFECT_SLIDER_Y = 560.f;

// While a game runs the music plays at a quarter of its stored volume, once
// the player has set it here; below this the stored volume plays as it is.
constexpr float QUIETER_ABOVE = 0.1f;
constexpr float QUIETER_FACTOR = 0.25f;
// A slider moved above this takes the "all muted" mark away.
constexpr float UNMUTED_ABOVE = 0.05f;

eng::ImageButton* panelButton(int img, int tag, const eng::Vec2& at, eng::ImageButton::Callback cb) {
    eng::ImageButton* b = PictureButton::create(img, std::move(cb));
    b->setTag(tag);
    b->setPosition(at);
    return b;
}

eng::Label* caption(const char* text, const eng::Vec2& at) {
    eng::Label* l = eng::Label::create(text, ResId::FONT_ARIAL, CAPTION_FONT_SIZE);
    if (l) l->setPosition(at);
    return l;
}

eng::Sprite* sliderEnd(int img, const eng::Rect& region, const eng::Vec2& anchor, const eng::Vec2& at) {
    eng::Sprite* s = MySprite::create(img, region);
    if (s) {
        s->setAnchorPoint(anchor);
        s->setPosition(at);
    }
    return s;
}

}  // namespace

BaseLayer* NewPlay::onCreateLayer() {
    BaseLayer* layer = BaseLayer::create();
    settingState = SETTING_CLOSED;
    if (panelHoldsGame_) {
        // The layer went while the panel slid up after "Resume": the new
        // layer's panel is closed, so the wait is over.
        panelHoldsGame_ = false;
        if (gameState == Waiting) gameState = Playing;
    }

    addBackground(layer);

    boardFrame = MySprite::createUiScale(FRAME_INSETS, ResId::IMG_FRAME);
    if (boardFrame) {
        boardFrame->setAnchorPoint(FRAME_ANCHOR);
        boardFrame->setContentSize(eng::Size(board::FRAME_WIDTH, frameHeight));
        // A layer built again mid-game has its board in place.
        boardFrame->setPosition(gameState == Start ? FRAME_BUILT_AT : board::FRAME_HOME);
        layer->addChild(boardFrame, Z_FRAME);
    }

    lightBar = MySprite::create(ResId::IMG_LIGHT_RUN);
    if (lightBar) {
        lightBar->setAnchorPoint(eng::Vec2(0.f, 0.f));
        lightBar->setPosition(board::LIGHT_BAR_HOME);
        lightBar->setOpacity(0);
        lightBar->setVisible(false);
        layer->addChild(lightBar, Z_LIGHT_BAR);
    }

    // The gems of the layer before, if any, join this one as they are: a
    // layer built again mid-game keeps the board (and a reshuffle its copies).
    for (auto& row : board)
        for (ContainDia& cell : row)
            if (cell.dia) layer->addChild(cell.dia, board::Z_GEM);
    for (const eng::RefPtr<eng::Sprite>& copy : refreshClones) layer->addChild(copy.get(), board::Z_GEM);

    // The first layer of a game deals (or brings back the saved board); a
    // layer built again during an opening keeps the board it was dealt.
    const bool dealing = gameState == Start && !board[0][0].dia;
    if (dealing) {
        if (isResume) {
            loadGame(layer);
        } else {
            initLevel();
            initNewBoard(layer);
        }
    }
    for (const auto& row : board)
        for (const ContainDia& cell : row)
            ENG_ASSERT(cell.dia, "every cell holds a gem once the board is dealt");
    if (dealing) {
        const PlayObserver::Start how = isResume ? PlayObserver::Start::Resumed : PlayObserver::Start::New;
        PlayObserver::tell([&](PlayObserver& watcher) { watcher.gameBegun(*this, how); });
    }

    selectMarker = MySprite::create(ResId::IMG_SELECT);
    if (selectMarker) {
        selectMarker->setAnchorPoint(eng::Vec2(0.5f, 0.f));
        const bool selected = isInArr(selectedCell);
        if (selected) selectMarker->setPosition(homeOf(selectedCell));
        selectMarker->setVisible(selected);
        layer->addChild(selectMarker, board::Z_SELECT);
    }
    if (isHintShown) addHintArrows(layer, hintPos);

    // A layer built again mid-game shows the score where its count-up is.
    scoreLabel = eng::Label::create(
        formatNumber("Score: %d", gameState == Start ? MyApp::getInstance()->currentScore : displayScore),
        ResId::FONT_COLOSSALIS, SCORE_FONT_SIZE);
    if (scoreLabel) {
        scoreLabel->setPosition(SCORE_AT);
        layer->addChild(scoreLabel, Z_LABELS);
    }
    levelLabel = eng::Label::create(formatNumber("Lv.%d", level), ResId::FONT_COLOSSALIS, SCORE_FONT_SIZE);
    if (levelLabel) {
        levelLabel->setPosition(LEVEL_AT);
        levelLabel->setVisible(!infoHidden_);
        layer->addChild(levelLabel, Z_LABELS);
    }

    expBar = eng::ClipNode::create(eng::Size(EXP_BAR_EMPTY, EXP_BAR_HEIGHT));
    expBar->setAnchorPoint(eng::Vec2(0.f, 0.f));
    expBar->setPosition(EXP_BAR_AT);
    // Hidden until the opening has shown the board, and between two levels.
    expBar->setVisible(gameState != Start && !infoHidden_);
    layer->addChild(expBar, Z_EXP_BAR);
    expBarFill = MySprite::create(ResId::IMG_TIMEOUT);
    if (expBarFill) {
        expBarFill->setAnchorPoint(eng::Vec2(0.f, 0.f));
        expBarFill->setScale(1.f, EXP_FILL_SCALE_Y);
        expBarFill->setOpacity(EXP_FILL_OPACITY);
        expBarFill->setPosition(eng::Vec2(0.f, 0.f));
        expBar->addChild(expBarFill, 1);
    }
    createpeff(expBar, eng::Vec2(0.f, 0.f));
    resizeExpBar();

    buildSettingPanel(layer);

    if (bannerTimerStart == 0) {
        bannerPending = true;
        bannerTimerStart = Util::systemCurrentMilisecond();
    }
    return layer;
}

eng::Sprite* NewPlay::backgroundSprite() const {
    eng::Sprite* bg = MySprite::create(bgOrder.empty() ? ResId::IMG_PLAY_BG_FIRST : bgOrder[bgIndex]);
    if (bg) {
        bg->setPosition(board::SCREEN_CENTRE);
        bg->setScale(BACKGROUND_SCALE);
    }
    return bg;
}

void NewPlay::addBackground(eng::Node* layer) {
    bgGrid = eng::GridNode::create();
    layer->addChild(bgGrid, Z_BACKGROUND);
    bgSprite = backgroundSprite();
    if (bgSprite) bgGrid->addChild(bgSprite, 0, TAG_BACKGROUND);
}

void NewPlay::buildSettingPanel(BaseLayer* layer) {
    settingPanel = BaseLayer::create();
    settingPanel->setAnchorPoint(eng::Vec2(0.f, 0.f));
    settingPanel->setPosition(PANEL_CLOSED);
    layer->addChild(settingPanel, Z_PANEL);

    // The closed panel shows the bottom of its picture above the screen's top.
    const int edgeRows = static_cast<int>(eng::Engine::DESIGN_SIZE.height - PANEL_CLOSED.y);
    settingPicture_ = PanelPicture::create(ResId::IMG_SETTING_BG, edgeRows);
    if (settingPicture_) {
        settingPicture_->setAnchorPoint(eng::Vec2(0.f, 0.f));
        settingPicture_->setPosition(eng::Vec2(0.f, 0.f));
        settingPanel->addChild(settingPicture_);
        // The panel is as big as its picture: that is what covers the board.
        settingPanel->setContentSize(settingPicture_->getContentSize());
    }

    auto click = [this](eng::Ref* button) { onClick(button); };
    settingOpenButton = panelButton(ResId::IMG_SETTING_BUTTON_2, TAG_SETTING_OPEN, HANDLE_AT, click);
    settingCloseButton = panelButton(ResId::IMG_SETTING_BUTTON_1, TAG_SETTING_CLOSE, HANDLE_AT, click);
    settingCloseButton->setVisible(false);
    eng::ImageButton* menu = panelButton(ResId::IMG_BUTTON_MENU, TAG_SETTING_MENU, MENU_AT, click);
    eng::ImageButton* resume =
        panelButton(ResId::IMG_BUTTON_RESUME_POPUP, TAG_SETTING_RESUME, RESUME_AT, click);
    eng::ButtonMenu* buttons = eng::ButtonMenu::create({settingOpenButton, settingCloseButton, menu, resume});
    buttons->setAnchorPoint(eng::Vec2(0.f, 0.f));
    buttons->setPosition(eng::Vec2(0.f, 0.f));
    settingPanel->addChild(buttons, Z_PANEL_MENU);
    if (eng::Label* l = caption("Menu", MENU_AT + eng::Vec2(0.f, CAPTION_RISE)))
        settingPanel->addChild(l, Z_PANEL_CAPTION);
    if (eng::Label* l = caption("Resume", RESUME_AT + eng::Vec2(0.f, CAPTION_RISE)))
        settingPanel->addChild(l, Z_PANEL_CAPTION);

    eng::ImageButton* mute = panelButton(ResId::IMG_SETTING_CHECK, TAG_SETTING_MUTE, MUTE_AT, click);
    buttons->addChild(mute);
    if (eng::Label* l = caption("Mute all sound", MUTE_CAPTION_AT)) {
        l->setAnchorPoint(eng::Vec2(0.f, 0.5f));
        // Above the box drawn below, which would otherwise cover it.
        settingPanel->addChild(l, Z_PANEL_CAPTION);
    }

    if (eng::Sprite* divider = MySprite::create(ResId::IMG_SETTING_LINE)) {
        divider->setPosition(DIVIDER_AT);
        settingPanel->addChild(divider);
    }
    if (eng::NineSliceSprite* box = MySprite::createUiScale(BOX_INSETS, ResId::IMG_SETTING_POPUP_BG)) {
        box->setContentSize(BOX_SIZE);
        box->setAnchorPoint(eng::Vec2(0.5f, 0.f));
        box->setPosition(BOX_AT);
        settingPanel->addChild(box);
    }

    MyApp* app = MyApp::getInstance();
    muteCheck = MySprite::create(ResId::IMG_CHECK);
    if (muteCheck) {
        muteCheck->setPosition(CHECK_IN_BOX);
        muteCheck->setVisible(app->musicVolume == 0.f && app->effectVolume == 0.f);
        mute->addChild(muteCheck);
    }

    if (eng::Label* l = caption("Background music:", eng::Vec2(LABEL_X, MUSIC_SLIDER_Y + LABEL_RISE))) {
        l->setAnchorPoint(eng::Vec2(0.f, 0.5f));
        settingPanel->addChild(l);
    }
    musicSlider = makeVolumeSlider(MUSIC_SLIDER_Y, TAG_MUSIC_SLIDER, app->musicVolume);
    if (eng::Label* l = caption("Sound effect:", eng::Vec2(LABEL_X, EFFECT_SLIDER_Y + LABEL_RISE))) {
        l->setAnchorPoint(eng::Vec2(0.f, 0.5f));
        settingPanel->addChild(l);
    }
    effectSlider = makeVolumeSlider(EFFECT_SLIDER_Y, TAG_EFFECT_SLIDER, app->effectVolume);
}

eng::Slider* NewPlay::makeVolumeSlider(float y, int tag, float value) {
    const int groove = ResId::IMG_SLIDER_TRACK, lit = ResId::IMG_SLIDER_PROGRESS;
    const eng::Vec2 left(SLIDER_X, y), right(SLIDER_RIGHT_X, y);
    if (eng::Sprite* s = sliderEnd(groove, SLIDER_LEFT_END, eng::Vec2(1.f, 0.5f), left))
        settingPanel->addChild(s);
    if (eng::Sprite* s = sliderEnd(groove, SLIDER_RIGHT_END, eng::Vec2(0.f, 0.5f), right))
        settingPanel->addChild(s);
    if (eng::Sprite* s = sliderEnd(lit, SLIDER_LEFT_END, eng::Vec2(1.f, 0.5f), left))
        settingPanel->addChild(s);

    eng::Slider* slider =
        eng::Slider::create(MySprite::create(groove, SLIDER_MIDDLE), MySprite::create(lit, SLIDER_MIDDLE),
                            MySprite::create(ResId::IMG_SLIDER_THUMB));
    slider->setMinimumValue(0.f);
    slider->setMaximumValue(1.f);
    slider->setAnchorPoint(eng::Vec2(0.f, 0.5f));
    slider->setPosition(left);
    slider->setTag(tag);
    // Set before the handler joins: building the panel changes no volume.
    slider->setValue(value);
    slider->setValueChanged([this](eng::Slider* s) { valueChanged(s); });
    settingPanel->addChild(slider);
    return slider;
}

void NewPlay::resizeExpBar() {
    if (!expBar) return;
    // A last clear can overshoot the target, and a bar drained past empty
    // has nothing to show: the bar stays inside its frame.
    const double ratio = expPass > 0 ? std::clamp<double>(displayExp / expPass, 0.0, 1.0) : 0.0;
    expBar->setContentSize(
        eng::Size(static_cast<float>(ratio * EXP_BAR_RANGE) + EXP_BAR_EMPTY, EXP_BAR_HEIGHT));
}

// ---- the panel -------------------------------------------------------------------

void NewPlay::slideSettingPanel(const eng::Vec2& to) {
    if (settingPicture_) settingPicture_->showWhole(true);
    settingPanel->runAction(eng::Sequence::create(eng::MoveTo::create(PANEL_SLIDE, to),
                                                  eng::Call::create([this]() { onAnishowSetting(); })));
}

void NewPlay::onClick(eng::Ref* button) {
    playSoundEffect(Res::getInstance()->getSound(ResId::SOUND_CLICK));
    auto* node = dynamic_cast<eng::Node*>(button);
    if (!node || !settingPanel) return;
    switch (node->getTag()) {
        case TAG_SETTING_OPEN:
            if (settingState != SETTING_CLOSED) return;
            settingState = SETTING_OPENING;
            slideSettingPanel(PANEL_OPEN);
            break;
        case TAG_SETTING_CLOSE:
            if (settingState != SETTING_OPEN) return;
            settingState = SETTING_CLOSING;
            slideSettingPanel(PANEL_CLOSED);
            break;
        case TAG_SETTING_MENU:
            if (settingState != SETTING_OPEN) return;
            leaveGame();
            break;
        case TAG_SETTING_RESUME:
            if (settingState != SETTING_OPEN) return;
            settingState = SETTING_CLOSING;
            // Play waits for the panel to be out of the way. A show or an
            // offer that runs meanwhile keeps its own state.
            if (gameState == Playing) {
                gameState = Waiting;
                panelHoldsGame_ = true;
                clearSelection();
            }
            slideSettingPanel(PANEL_CLOSED);
            break;
        case TAG_SETTING_MUTE:
            if (!muteCheck) return;
            if (muteCheck->isVisible()) {
                muteCheck->setVisible(false);
            } else {
                muteCheck->setVisible(true);
                if (musicSlider) musicSlider->setValue(0.f);
                if (effectSlider) effectSlider->setValue(0.f);
            }
            break;
        default:
            break;
    }
}

void NewPlay::onAnishowSetting() {
    if (settingState == SETTING_OPENING) {
        settingOpenButton->setVisible(false);
        settingCloseButton->setVisible(true);
        settingState = SETTING_OPEN;
    } else if (settingState == SETTING_CLOSING) {
        settingOpenButton->setVisible(true);
        settingCloseButton->setVisible(false);
        settingState = SETTING_CLOSED;
        if (settingPicture_) settingPicture_->showWhole(false);
        if (panelHoldsGame_ && gameState == Waiting) gameState = Playing;
        panelHoldsGame_ = false;
    }
}

void NewPlay::leaveGame() {
    if (gameState == Complete) {
        // The level is won but the next one not yet dealt: saved now, the old
        // level would come back with its experience spent. "Menu" works again
        // as soon as the next level opens.
        eng::logInfo("NewPlay: Menu waits for the next level to begin");
        return;
    }
    processOverGame();
    // A lost game is recorded, not kept: it cannot be resumed.
    if (gameState != Over) saveGame();
    AdvHelper::showFull(nullptr, false);
    finish();
}

void NewPlay::valueChanged(eng::Slider* slider) {
    MyApp* app = MyApp::getInstance();
    const float v = slider->getValue();
    if (slider->getParent() == settingPanel && slider->getTag() == TAG_MUSIC_SLIDER) {
        app->setValueM(v, false);
        // Whether the music plays is settled above on the stored volume; here
        // it only gets quieter. Deciding again on the quarter would stop it
        // for the whole game when the stored volume is between 0.1 and 0.2.
        if (app->musicVolume > QUIETER_ABOVE) setValueMusic(app->musicVolume * QUIETER_FACTOR);
    } else {
        app->setValueE(v);
    }
    if (v > UNMUTED_ABOVE && muteCheck && muteCheck->isVisible()) muteCheck->setVisible(false);
}

// ---- the game-over dialog ----------------------------------------------------------

void NewPlay::onClickEndGame(eng::Ref* button) {
    auto* node = dynamic_cast<eng::Node*>(button);
    if (!node) return;
    if (node->getTag() == EndGameDialog::TAG_MENU) {
        finish();
        return;
    }
    if (node->getTag() != EndGameDialog::TAG_RESTART) return;

    // A new game from level 1 with score 0: the board is dealt here, and the
    // reshuffle show joins at its reveal.
    enterRefresh();
    gameId = savedgame::newGameId();
    levelExp = -1.0;
    MyApp::getInstance()->currentScore = 0;
    displayScore = 0;
    level = 1;
    plusPlayUsed = false;
    initLevel();
    if (lightBar) {
        lightBar->stopAllActions();
        lightBar->setPosition(board::LIGHT_BAR_HOME);
        lightBar->setOpacity(255);
        lightBar->setVisible(true);
    }
    for (auto& row : board) {
        for (ContainDia& cell : row) {
            if (!cell.dia) continue;
            cell.dia->stopAllActions();
            cell.dia->keptBonnus = BonnusNone;
        }
    }
    if (eng::Node* layer = getLayer()) initNewBoard(layer);
    PlayObserver::tell(
        [&](PlayObserver& watcher) { watcher.gameBegun(*this, PlayObserver::Start::Restarted); });
    if (lightBar) {
        lightBar->runAction(
            eng::Sequence::create(eng::MoveTo::create(RESTART_SWEEP, board::LIGHT_BAR_SWEEP_TO),
                                  eng::Call::create([this]() { onAniRefresh(); })));
    }
    aniStep = REFRESH_REVEAL;
    playEffect(ResId::SOUND_REFRESH);
    setInfoPlayer();
}
