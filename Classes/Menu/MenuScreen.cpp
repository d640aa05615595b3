#include "Menu/MenuScreen.h"

#include "AdvGame/AdvHelper.h"
#include "App/BaseLayer.h"
#include "App/GameConfig.h"
#include "App/MyApp.h"
#include "App/MySprite.h"
#include "App/Res.h"
#include "App/ResIds.h"
#include "App/Sound.h"
#include "Platform/GameHelper.h"
#include "Play/NewPlay.h"
#include "Util/Util.h"
#include "engine/core/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ImageButton.h"

namespace {

constexpr float FONT_SIZE = 36.f;
constexpr float CENTRE_X = 360.f;
// Captions sit a little below the middle of their buttons.
constexpr float CAPTION_DROP = 8.f;
constexpr int CAPTION_Z = 2;
constexpr int MENU_Z = 1;

struct MainButton {
    int tag;
    int image;
    float y;
    const char* caption;
};
constexpr MainButton MAIN_BUTTONS[] = {
    {MenuScreen::TAG_CLASSIC, ResId::IMG_BUTTON_RESUME, 740.f, "CLASSIC"},
    {MenuScreen::TAG_TIMING, ResId::IMG_BUTTON_NEW, 580.f, "TIMING"},
    {MenuScreen::TAG_RANK, ResId::IMG_BUTTON_RANKING, 420.f, "Rank"},
    {MenuScreen::TAG_EXIT, ResId::IMG_BUTTON_EXIT, 260.f, "Exit game"},
};
// The order in which the menu holds them.
constexpr int MENU_ORDER[] = {MenuScreen::TAG_CLASSIC, MenuScreen::TAG_TIMING, MenuScreen::TAG_EXIT,
                              MenuScreen::TAG_RANK};

}  // namespace

MenuScreen* MenuScreen::create() { return eng::autoreleased(new MenuScreen()); }

BaseLayer* MenuScreen::onCreateLayer() {
    BaseLayer* layer = BaseScreen::onCreateLayer();

    // Back at full volume after a game, which plays the music quieter.
    MyApp* app = MyApp::getInstance();
    app->setValueM(app->musicVolume, false);
    playSoundBg(Res::getInstance()->getSound(ResId::SOUND_BG));

    if (eng::Sprite* bg = MySprite::create(ResId::IMG_MENU_BG)) {
        bg->setPosition(eng::Vec2(CENTRE_X, 600.f));
        layer->addChild(bg);
    }
    if (eng::Sprite* logo = MySprite::create(ResId::IMG_LOGO)) {
        Util::reScaleSprite(logo);
        logo->setPosition(eng::Vec2(CENTRE_X, 1000.f));
        layer->addChild(logo);
    }

    eng::ImageButton* buttons[5] = {};
    for (const MainButton& spec : MAIN_BUTTONS) {
        eng::Sprite* pressed = MySprite::create(spec.image);
        if (pressed) pressed->setScale(1.03f);
        eng::ImageButton* b = eng::ImageButton::create(MySprite::create(spec.image), pressed,
                                                       [this](eng::Ref* sender) { onClick(sender); });
        b->setTag(spec.tag);
        Util::reScaleSprite(b);
        b->setPosition(eng::Vec2(CENTRE_X, spec.y));
        buttons[spec.tag] = b;

        eng::Label* caption = eng::Label::create(spec.caption, ResId::FONT_ARIAL, FONT_SIZE);
        Util::reScaleSprite(caption);
        caption->setPosition(eng::Vec2(CENTRE_X, spec.y - CAPTION_DROP));
        layer->addChild(caption, CAPTION_Z);
    }

    mainMenu_ = eng::ButtonMenu::create();
    for (int tag : MENU_ORDER) mainMenu_->addChild(buttons[tag], 0, tag);
    mainMenu_->setAnchorPoint(eng::Vec2(0.f, 0.f));
    mainMenu_->setPosition(eng::Vec2(0.f, 0.f));
    layer->addChild(mainMenu_, MENU_Z, TAG_MAIN_MENU);

    AdvHelper::hideBanner();
    return layer;
}

void MenuScreen::onClick(eng::Ref* sender) {
    playSoundEffect(Res::getInstance()->getSound(ResId::SOUND_CLICK));
    auto* node = dynamic_cast<eng::Node*>(sender);
    if (!node) return;
    switch (node->getTag()) {
        case TAG_CLASSIC:
            startNewGame(MODE_CLASSIC);
            break;
        case TAG_TIMING:
            startNewGame(MODE_TIMING);
            break;
        case TAG_RANK:
            GameHelper::showLeaderBoard(config::LEADERBOARD_TIMING);
            break;
        case TAG_EXIT:
            MyApp::getInstance()->finishApp();
            break;
        default:
            break;
    }
}

void MenuScreen::startNewGame(int mode) {
    NewPlay* play = NewPlay::create(false, 1, mode);
    MyApp* app = MyApp::getInstance();
    app->currentScore = 0;
    app->switchScreenWithAni(play);
}

void MenuScreen::updateTbView() {
    // The strip itself comes with the menu's next version; for now it is a log line.
    eng::logInfo("MenuScreen: %zu apps for the strip", MyApp::getInstance()->listPap.size());
}
