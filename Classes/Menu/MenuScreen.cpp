#include "Menu/MenuScreen.h"

#include <cstdio>

#include "AdvGame/AdvHelper.h"
#include "AdvGame/PapModel.h"
#include "App/BaseLayer.h"
#include "App/Extras.h"
#include "App/GameConfig.h"
#include "App/MyApp.h"
#include "App/MySprite.h"
#include "App/PanelPicture.h"
#include "App/PictureButton.h"
#include "App/Res.h"
#include "App/ResIds.h"
#include "App/Sound.h"
#include "Platform/GameHelper.h"
#include "Play/NewPlay.h"
#include "Play/SavedGame.h"
#include "Util/ImageLoader.h"
#include "Util/Util.h"
#include "engine/actions/Action.h"
#include "engine/actions/Motion.h"
#include "engine/actions/Sequences.h"
#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/Utf8.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Platform.h"
#include "engine/scene/ColorLayer.h"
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
constexpr float MAIN_PRESSED_SCALE = 1.03f;
const eng::Vec2 SHARE_AT(630.f, 1140.f);

// The mode panel waits below the screen and slides up over the lower buttons.
constexpr int PANEL_Z = 50;
constexpr float PANEL_CLOSED_Y = -867.f;
constexpr float PANEL_OPEN_Y = -417.f;
constexpr float PANEL_SLIDE_SECONDS = 0.5f;
constexpr float PANEL_PRESSED_SCALE = 1.05f;
constexpr int PANEL_MENU_Z = 2;
constexpr int PANEL_CAPTION_Z = 3;
const eng::Vec2 PANEL_BG_AT(360.f, 508.f);
// The closed panel's picture (turned over, its bottom edge up) rises this
// far above the screen's bottom: 508 - 867 + half of its 1018 rows.
constexpr int PANEL_EDGE_ROWS = 150;
const eng::Vec2 PANEL_HANDLE_AT(360.f, 947.f);
const eng::Vec2 RESUME_AT(360.f, 717.f);
const eng::Vec2 RESUME_CAPTION_AT(360.f, 722.f);
// Over "Resume" (a desktop addition): the saved game's mode, level and score.
const eng::Vec2 RESUME_NOTE_AT(360.f, 835.f);
constexpr float RESUME_NOTE_SIZE = 30.f;
const eng::Color4B RESUME_NOTE_COLOUR(254, 253, 163, 255);
const eng::Vec2 NEW_PLAY_AT(360.f, 577.f);
const eng::Vec2 NEW_PLAY_CAPTION_AT(360.f, 582.f);

// The app strip: translucent black along the bottom edge, out of sight until
// the list is there.
constexpr int STRIP_Z = 100;
// While the mode panel is out, the strip lies under it: it would cover the
// lower half of "New Play" and take its taps.
constexpr int STRIP_UNDER_PANEL_Z = PANEL_Z - 1;
constexpr float STRIP_WIDTH = 740.f;
constexpr float STRIP_HEIGHT = 170.f;
constexpr uint8_t STRIP_OPACITY = 150;
// The strip is 170 high, so at y -200 its top is at -30. From x -10 it reaches 730, ten points
// past a width of twice CENTRE_X.
const eng::Vec2 STRIP_HIDDEN_AT(-10.f, -200.f);
constexpr float STRIP_SHOWN_Y = 0.f;
constexpr float STRIP_SLIDE_SECONDS = 0.5f;
constexpr int STRIP_SLIDE_TAG = 5101;
// 700 points show three and a half cells of 200, and the strip keeps 20 points free on either
// side.
const eng::Size TABLE_SIZE(700.f, 150.f);
const eng::Vec2 TABLE_AT(20.f, 5.f);

// One app cell: the icon stands on the name.
const eng::Size CELL_SIZE(200.f, 150.f);
constexpr float CELL_FONT_SIZE = 28.f;
constexpr float CELL_NAME_WIDTH = 190.f;
// A cell shows a line or two of its name: the service's names are cut to
// this many characters before they are laid out, and the label holds two
// lines (one of a million characters once took gigabytes and froze the menu).
constexpr size_t CELL_NAME_CHARS = 32;
constexpr float CELL_NAME_HEIGHT = 64.f;
const eng::Vec2 CELL_NAME_AT(100.f, 35.f);
const eng::Vec2 CELL_ICON_AT(100.f, 40.f);
constexpr float ICON_BOX = 110.f;

// The first appearance waits this long before the strip may show.
constexpr float START_DELAY_SECONDS = 0.5f;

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
// Every picture the menu's layer is built with, decoded ahead while the
// splash shows (MenuScreen::decodeAhead).
constexpr int PICTURES[] = {
    ResId::IMG_MENU_BG,          ResId::IMG_LOGO,           ResId::IMG_BUTTON_RESUME,
    ResId::IMG_BUTTON_NEW,       ResId::IMG_BUTTON_RANKING, ResId::IMG_BUTTON_EXIT,
    ResId::IMG_BUTTON_SHARE,     ResId::IMG_SETTING_BG,     ResId::IMG_SETTING_BUTTON_2,
    ResId::IMG_SETTING_BUTTON_1, ResId::IMG_BUTTON_MENU,    ResId::IMG_BUTTON_RESUME_POPUP};
// The order in which the main menu holds its buttons.
constexpr int MENU_ORDER[] = {MenuScreen::TAG_CLASSIC, MenuScreen::TAG_TIMING, MenuScreen::TAG_EXIT,
                              MenuScreen::TAG_SHARE, MenuScreen::TAG_RANK};

// checkResume reads the flag under this key and New Play clears it, so both must get the key from
// here.
const char* resumeKey(int mode) { return savedgame::keysFor(mode).resumable; }

const char* modeName(int mode) { return mode == MODE_TIMING ? "timing" : "classic"; }

eng::ImageButton* pictureButton(int image, float pressedScale, int tag, eng::ImageButton::Callback cb) {
    eng::ImageButton* b = PictureButton::create(image, std::move(cb), pressedScale);
    b->setTag(tag);
    return b;
}

eng::Label* caption(const char* text, const eng::Vec2& at) {
    eng::Label* l = eng::Label::create(text, ResId::FONT_ARIAL, FONT_SIZE);
    l->setPosition(at);
    return l;
}

// An app's name as its cell shows it: cut, with an ellipsis, when too long.
std::string shownName(const PapModel* app) {
    if (!app) return std::string();
    const std::string cut = eng::utf8::prefix(app->name, CELL_NAME_CHARS);
    return cut.size() < app->name.size() ? cut + "\u2026" : cut;
}

}  // namespace

void MenuScreen::decodeAhead() {
    for (int id : PICTURES) MySprite::decodeAhead(id);
}

MenuScreen* MenuScreen::create() { return eng::autoreleased(new MenuScreen()); }

BaseLayer* MenuScreen::onCreateLayer() {
    secondOut_ = false;
    BaseLayer* layer = BaseScreen::onCreateLayer();
    panelState_ = PANEL_CLOSED;

    // Back at the stored volume after a game, which plays the music quieter.
    MyApp* app = MyApp::getInstance();
    app->setValueM(app->musicVolume, false);
    playSoundBg(Res::getInstance()->getSound(ResId::SOUND_BG));

    eng::Sprite* bg = MySprite::create(ResId::IMG_MENU_BG);
    bg->setPosition(eng::Vec2(CENTRE_X, 600.f));
    layer->addChild(bg);
    eng::Sprite* logo = MySprite::create(ResId::IMG_LOGO);
    Util::reScaleSprite(logo);
    logo->setPosition(eng::Vec2(CENTRE_X, 1000.f));
    layer->addChild(logo);

    auto click = [this](eng::Ref* sender) { onClick(sender); };
    eng::ImageButton* buttons[TAG_SHARE + 1] = {};
    for (const MainButton& spec : MAIN_BUTTONS) {
        // Where the game cannot end itself (a page cannot close its tab),
        // "Exit game" would promise what it cannot do: it is not there.
        if (spec.tag == TAG_EXIT && !eng::platform::traits().canQuit) continue;
        eng::ImageButton* b = pictureButton(spec.image, MAIN_PRESSED_SCALE, spec.tag, click);
        Util::reScaleSprite(b);
        b->setPosition(eng::Vec2(CENTRE_X, spec.y));
        buttons[spec.tag] = b;

        // The captions are the layer's, not the buttons': they stay put while
        // a held button grows.
        eng::Label* label = caption(spec.caption, eng::Vec2(CENTRE_X, spec.y - CAPTION_DROP));
        Util::reScaleSprite(label);
        layer->addChild(label, CAPTION_Z);
    }
    eng::ImageButton* share =
        eng::ImageButton::create(MySprite::create(ResId::IMG_BUTTON_SHARE), nullptr, click);
    share->setTag(TAG_SHARE);
    Util::reScaleSprite(share);
    share->setPosition(SHARE_AT);
    buttons[TAG_SHARE] = share;

    mainMenu_ = eng::ButtonMenu::create();
    for (int tag : MENU_ORDER)
        if (buttons[tag]) mainMenu_->addChild(buttons[tag], 0, tag);
    mainMenu_->setAnchorPoint(eng::Vec2(0.f, 0.f));
    mainMenu_->setPosition(eng::Vec2(0.f, 0.f));
    layer->addChild(mainMenu_, MENU_Z, TAG_MAIN_MENU);

    // The mode panel, closed below the screen.
    modePanel_ = BaseLayer::create();
    modePanel_->setAnchorPoint(eng::Vec2(0.f, 0.f));
    modePanel_->setPosition(eng::Vec2(0.f, PANEL_CLOSED_Y));
    layer->addChild(modePanel_, PANEL_Z);

    modePicture_ = PanelPicture::create(ResId::IMG_SETTING_BG, PANEL_EDGE_ROWS);
    if (modePicture_) {
        modePicture_->setRotation(180.f);
        modePicture_->setPosition(PANEL_BG_AT);
        modePanel_->addChild(modePicture_);
    }

    panelClose_ = pictureButton(ResId::IMG_SETTING_BUTTON_2, PANEL_PRESSED_SCALE, TAG_PANEL_CLOSE, click);
    panelClose_->setPosition(PANEL_HANDLE_AT);
    panelClose_->setVisible(false);
    panelSecond_ = eng::ImageButton::create(MySprite::create(ResId::IMG_SETTING_BUTTON_1),
                                            MySprite::create(ResId::IMG_SETTING_BUTTON_1), click);
    panelSecond_->setTag(TAG_PANEL_SECOND);
    panelSecond_->setPosition(PANEL_HANDLE_AT);
    panelSecond_->setVisible(false);
    eng::ImageButton* resume = pictureButton(ResId::IMG_BUTTON_MENU, PANEL_PRESSED_SCALE, TAG_RESUME, click);
    resume->setPosition(RESUME_AT);
    modePanel_->addChild(caption("Resume", RESUME_CAPTION_AT), PANEL_CAPTION_Z);
    // What "Resume" takes up, written as the panel opens.
    resumeNote_ = eng::Label::create("", ResId::FONT_ARIAL, RESUME_NOTE_SIZE);
    resumeNote_->setTextColor(RESUME_NOTE_COLOUR);
    resumeNote_->setPosition(RESUME_NOTE_AT);
    resumeNote_->setVisible(false);
    modePanel_->addChild(resumeNote_, PANEL_CAPTION_Z);
    eng::ImageButton* newPlay =
        pictureButton(ResId::IMG_BUTTON_RESUME_POPUP, PANEL_PRESSED_SCALE, TAG_NEW_PLAY, click);
    newPlay->setPosition(NEW_PLAY_AT);
    modePanel_->addChild(caption("New Play", NEW_PLAY_CAPTION_AT), PANEL_CAPTION_Z);

    eng::ButtonMenu* panelMenu = eng::ButtonMenu::create();
    for (eng::ImageButton* b : {panelClose_, panelSecond_, resume, newPlay})
        panelMenu->addChild(b, 0, b->getTag());
    panelMenu->setAnchorPoint(eng::Vec2(0.f, 0.f));
    panelMenu->setPosition(eng::Vec2(0.f, 0.f));
    modePanel_->addChild(panelMenu, PANEL_MENU_Z);

    checkResume();
    createOtherLayer(layer);
    AdvHelper::hideBanner();
    return layer;
}

// Half a second after the layer is up, the delayed call lets onFinishAniStart open the way for the
// strip; until then updateTbView returns early.
void MenuScreen::onLayerCreated() {
    BaseScreen::onLayerCreated();
    layer_->runAction(eng::Sequence::create(eng::Delay::create(START_DELAY_SECONDS),
                                            eng::Call::create([this]() { onFinishAniStart(); })));
}

void MenuScreen::onDesTroyLayer() {
    BaseScreen::onDesTroyLayer();
    // The layer's nodes go with it; a late call (a list arriving) finds none.
    mainMenu_ = nullptr;
    modePanel_ = nullptr;
    modePicture_ = nullptr;
    panelClose_ = nullptr;
    panelSecond_ = nullptr;
    appStrip_ = nullptr;
    appTable_ = nullptr;
}

void MenuScreen::enableControl() {
    BaseScreen::enableControl();
    if (modePanel_) modePanel_->enableControl();
    // A dialog closing over the panel switches every control back on: the
    // main menu stays off while the panel is open, the app strip while it is out.
    if (mainMenu_ && panelState_ == PANEL_OPEN) mainMenu_->setEnabled(false);
    // Tested against closed rather than open, so the table takes no taps during either slide, in
    // line with onClick, which switches it off when the panel starts to rise.
    if (appTable_ && panelState_ != PANEL_CLOSED) appTable_->setTouchEnabled(false);
}

void MenuScreen::disableControl() {
    BaseScreen::disableControl();
    if (modePanel_) modePanel_->disableControl();
}

// Reads both saved-game flags each time a layer is built; a key that is not in the store counts as
// no saved game.
void MenuScreen::checkResume() {
    const eng::KeyValueStore& store = eng::KeyValueStore::instance();
    resumeClassic_ = store.getBool(resumeKey(MODE_CLASSIC), false);
    resumeTiming_ = store.getBool(resumeKey(MODE_TIMING), false);
}

void MenuScreen::onClick(eng::Ref* sender) {
    playSoundEffect(Res::getInstance()->getSound(ResId::SOUND_CLICK));
    auto* button = dynamic_cast<eng::Node*>(sender);
    ENG_ASSERT(button, "MenuScreen::onClick: the sender is one of the menu's buttons");
    const bool closed = panelState_ == PANEL_CLOSED;
    const bool open = panelState_ == PANEL_OPEN;
    switch (button->getTag()) {
        case TAG_CLASSIC:
        case TAG_TIMING: {
            if (!closed) break;
            const int mode = button->getTag() == TAG_TIMING ? MODE_TIMING : MODE_CLASSIC;
            if (!canResume(mode)) {
                startNewGame(mode);
                break;
            }
            chosenMode_ = mode;
            if (extras::shown()) {
                resumeNote_->setString(resumeNoteFor(mode));
                resumeNote_->setVisible(true);
            }
            appStrip_->setLocalZOrder(STRIP_UNDER_PANEL_Z);
            appTable_->setTouchEnabled(false);
            slidePanel(PANEL_OPEN_Y, PANEL_OPENING);
            break;
        }
        case TAG_RANK:
            if (closed) GameHelper::showLeaderBoard(config::LEADERBOARD_TIMING);
            break;
        case TAG_EXIT:
            if (closed) MyApp::getInstance()->finishApp();
            break;
        case TAG_SHARE:
            GameHelper::shareApp(SHARE_TEXT);
            AdvHelper::hideBanner();
            break;
        case TAG_PANEL_CLOSE:
            if (open) slidePanel(PANEL_CLOSED_Y, PANEL_CLOSING);
            break;
        case TAG_RESUME:
            if (open) resumeGame(chosenMode_);
            break;
        case TAG_NEW_PLAY:
            if (!open) break;
            // Cleared first: whatever happens to the new game, the old one is
            // not offered again.
            eng::KeyValueStore::instance().setBool(resumeKey(chosenMode_), false);
            startNewGame(chosenMode_);
            break;
        default:
            break;
    }
}

void MenuScreen::slidePanel(float y, PanelState next) {
    panelState_ = next;
    if (modePicture_) modePicture_->showWhole(true);
    modePanel_->runAction(eng::Sequence::create(eng::MoveTo::create(PANEL_SLIDE_SECONDS, eng::Vec2(0.f, y)),
                                                eng::Call::create([this]() { onShowOPPlay(); })));
}

void MenuScreen::onShowOPPlay() {
    if (panelState_ == PANEL_OPENING) {
        panelClose_->setVisible(true);
        panelSecond_->setVisible(false);
        panelState_ = PANEL_OPEN;
        mainMenu_->setEnabled(false);
    } else if (panelState_ == PANEL_CLOSING) {
        panelClose_->setVisible(false);
        secondOut_ = true;
        showPanelSecond();
        panelState_ = PANEL_CLOSED;
        if (modePicture_) modePicture_->showWhole(false);
        mainMenu_->setEnabled(true);
        appStrip_->setLocalZOrder(STRIP_Z);
        appTable_->setTouchEnabled(true);
    }
}

void MenuScreen::showPanelSecond() {
    // It is out once a closing slide has ended; but under the app strip,
    // which is see-through, it would show through the icons: it shows only
    // while the strip is away.
    if (panelSecond_) panelSecond_->setVisible(secondOut_ && !(appStrip_ && appStrip_->isVisible()));
}

std::string MenuScreen::resumeNoteFor(int mode) {
    const savedgame::Keys& keys = savedgame::keysFor(mode);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s   Lv.%d   Score: %d", mode == MODE_TIMING ? "TIMING" : "CLASSIC",
                  savedgame::storedLevel(keys), savedgame::storedScore(keys));
    return buf;
}

void MenuScreen::startNewGame(int mode) {
    eng::logInfo("MenuScreen: a new %s game", modeName(mode));
    NewPlay* play = NewPlay::create(false, 1, mode);
    MyApp* app = MyApp::getInstance();
    // Zeroed before the switch, so the new game does not begin with the last score; resumeGame
    // leaves it alone.
    app->currentScore = 0;
    app->switchScreenWithAni(play);
}

void MenuScreen::resumeGame(int mode) {
    eng::logInfo("MenuScreen: resuming the saved %s game", modeName(mode));
    MyApp::getInstance()->switchScreenWithAni(NewPlay::create(true, 1, mode));
}

// ---- the app strip -------------------------------------------------------------

void MenuScreen::createOtherLayer(BaseLayer* layer) {
    // The strip is a plain holder: the black backdrop is translucent, the
    // names and icons on it are not.
    appStrip_ = eng::Node::create();
    appStrip_->setContentSize(eng::Size(STRIP_WIDTH, STRIP_HEIGHT));
    appStrip_->setAnchorPoint(eng::Vec2(0.f, 0.f));
    appStrip_->setPosition(STRIP_HIDDEN_AT);
    appStrip_->setVisible(false);
    eng::ColorLayer* backdrop =
        eng::ColorLayer::create(eng::Color4B(0, 0, 0, STRIP_OPACITY), STRIP_WIDTH, STRIP_HEIGHT);
    // -1 keeps the backdrop behind the table, which is added without a z of its own.
    appStrip_->addChild(backdrop, -1);
    layer->addChild(appStrip_, STRIP_Z);

    // Empty until the strip is shown: the data source is asked then.
    appTable_ = eng::TableView::create(nullptr, TABLE_SIZE);
    appTable_->setDirection(eng::ScrollDirection::Horizontal);
    appTable_->setAnchorPoint(eng::Vec2(0.f, 0.f));
    appTable_->setPosition(TABLE_AT);
    appTable_->setDataSource(this);
    appTable_->setDelegate(this);
    appStrip_->addChild(appTable_);
}

void MenuScreen::onFinishAniStart() {
    // Must be cleared before updateTbView, which does nothing but log while it is set.
    firstAppearance_ = false;
    MyApp* app = MyApp::getInstance();
    if (!app->listPap.empty()) {
        updateTbView();
    } else {
        app->checkShowPap();
    }
}

void MenuScreen::updateTbView() {
    eng::logInfo("MenuScreen: %zu apps for the strip", MyApp::getInstance()->listPap.size());
    if (firstAppearance_ || !appStrip_) return;
    if (MyApp::getInstance()->listPap.empty()) {
        // A later reply emptied the list: no cell may stay on show for an
        // entry that is gone.
        if (appStrip_->isVisible()) eng::logInfo("MenuScreen: the app list is empty now; the strip goes");
        appTable_->reloadData();
        appStrip_->stopActionByTag(STRIP_SLIDE_TAG);
        appStrip_->setVisible(false);
        appStrip_->setPosition(STRIP_HIDDEN_AT);
        if (panelState_ == PANEL_CLOSED) showPanelSecond();
        return;
    }
    appStrip_->setVisible(true);
    if (panelState_ == PANEL_CLOSED) showPanelSecond();
    appTable_->reloadData();
    appStrip_->stopActionByTag(STRIP_SLIDE_TAG);
    eng::Action* slide =
        eng::MoveTo::create(STRIP_SLIDE_SECONDS, eng::Vec2(appStrip_->getPositionX(), STRIP_SHOWN_Y));
    slide->setTag(STRIP_SLIDE_TAG);
    appStrip_->runAction(slide);
}

// With three apps, 0 to 2 give an entry and -1 or 3 gives null. The list keeps ownership, so use
// the pointer at once and do not hold it over a list change.
PapModel* MenuScreen::appAt(long idx) {
    const std::vector<eng::RefPtr<PapModel>>& list = MyApp::getInstance()->listPap;
    if (idx < 0 || idx >= static_cast<long>(list.size())) return nullptr;
    return list[static_cast<size_t>(idx)].get();
}

eng::Size MenuScreen::cellSizeForTable(eng::TableView* table) { return CELL_SIZE; }

long MenuScreen::numberOfCellsInTableView(eng::TableView* table) {
    return static_cast<long>(MyApp::getInstance()->listPap.size());
}

void MenuScreen::addAppIcon(eng::TableViewCell* cell, const PapModel* app) {
    eng::Sprite* icon = MySprite::create(ResId::IMG_EDIT_BOX);
    Util::reScaleSprite(icon);
    // The anchor at the bottom centre makes the icon grow upwards, away from the name.
    icon->setAnchorPoint(eng::Vec2(0.5f, 0.f));
    icon->setPosition(CELL_ICON_AT);
    cell->addChild(icon, 0, CELL_ICON_TAG);
    // Without an address the placeholder stays.
    if (app && !app->linkpic.empty())
        ImageLoader::loadImage(app->linkpic, icon, ICON_BOX, ICON_BOX, ImageLoader::SCALE_FIT);
}

eng::TableViewCell* MenuScreen::tableCellAtIndex(eng::TableView* table, long idx) {
    // The list may have shrunk since the table counted it: such a cell shows
    // nothing until the table is reloaded.
    const PapModel* app = appAt(idx);
    const std::string name = shownName(app);

    if (eng::TableViewCell* cell = table->dequeueCell()) {
        auto* label = dynamic_cast<eng::Label*>(cell->getChildByTag(CELL_NAME_TAG));
        ENG_ASSERT(label, "MenuScreen: a reused app cell has its name label");
        label->setString(name);
        cell->removeChildByTag(CELL_ICON_TAG, true);
        addAppIcon(cell, app);
        return cell;
    }

    eng::TableViewCell* cell = eng::TableViewCell::create();
    eng::Label* label = eng::Label::create(name, ResId::FONT_ARIAL, CELL_FONT_SIZE);
    Util::reScaleSprite(label);
    label->setAnchorPoint(eng::Vec2(0.5f, 1.f));
    label->setDimensions(CELL_NAME_WIDTH, CELL_NAME_HEIGHT);
    label->setAlignment(eng::TextHAlign::Center, eng::TextVAlign::Top);
    label->setPosition(CELL_NAME_AT);
    cell->addChild(label, 0, CELL_NAME_TAG);
    addAppIcon(cell, app);
    return cell;
}

void MenuScreen::tableCellTouched(eng::TableView* table, eng::TableViewCell* cell) {
    // Looked up again by index at the touch, since the cell may date from an earlier list.
    const PapModel* app = appAt(cell->getIdx());
    if (!app) {
        eng::logInfo("MenuScreen: app cell %ld touched, but the list has no such entry now", cell->getIdx());
        return;
    }
    if (!app->linkdown.empty()) GameHelper::openWeb(app->linkdown);
}
