// The main menu: the two game modes, the leaderboard, sharing and leaving the
// game. A mode with a saved game slides up a small panel that offers "Resume"
// and "New Play". Along the bottom edge a strip lists the maker's other apps
// (MyApp's free-coin list); touching one opens its store link.
//
// The screen lives under the play screens it pushes; each return to it builds
// the layer again, so the panel is closed, the resume flags are read afresh,
// the music starts again and the strip comes back 0.5 s after the layer is up.
#pragma once

#include <string>

#include "App/BaseScreen.h"
#include "Play/GameMode.h"
#include "engine/ui/TableView.h"

namespace eng {
class Ref;
class ButtonMenu;
class ImageButton;
class Label;
class Node;
}  // namespace eng
class PanelPicture;
class PapModel;

class MenuScreen : public BaseScreen, public eng::TableViewDataSource, public eng::TableViewDelegate {
public:
    // Buttons of the main menu (1..5) and of the mode panel (10..13).
    enum ButtonTag : int {
        TAG_CLASSIC = 1,
        TAG_TIMING = 2,
        TAG_RANK = 3,
        TAG_EXIT = 4,
        TAG_SHARE = 5,
        TAG_PANEL_CLOSE = 10,
        // Shown on the closed panel after its first slide; it does nothing.
        TAG_PANEL_SECOND = 11,
        TAG_RESUME = 12,
        TAG_NEW_PLAY = 13,
    };
    static constexpr int TAG_MAIN_MENU = 50;

    // The mode panel goes only 0 -> 1 -> 2 -> 3 -> 0. The main buttons act
    // only while it is closed; Resume, New Play and close only while it is
    // open; share always.
    enum PanelState : int {
        PANEL_CLOSED = 0,
        PANEL_OPENING = 1,
        PANEL_OPEN = 2,
        PANEL_CLOSING = 3,
    };

    // The children of an app cell, by tag.
    static constexpr int CELL_NAME_TAG = 0;
    static constexpr int CELL_ICON_TAG = 1;

    // The text the share button hands to the platform.
    static constexpr const char* SHARE_TEXT = "Quenzel";

    static MenuScreen* create();
    // Decodes the menu's pictures on the loader thread, while the screen
    // before it shows, so that building the menu waits for none of them.
    static void decodeAhead();

    BaseLayer* onCreateLayer() override;
    // The base behaviour, then the app strip's start delay.
    void onLayerCreated() override;
    void onDesTroyLayer() override;
    // The base behaviour, then the same for the mode panel.
    void enableControl() override;
    void disableControl() override;
    // The back key does nothing on the menu.
    void onKeyReleased(int key, eng::Event* event) override {}

    // The one handler of every button of the menu and the panel: the click,
    // then by tag and panel state.
    void onClick(eng::Ref* sender);
    // The end of a panel slide.
    void onShowOPPlay();
    // Reads the two resume flags.
    void checkResume();
    // Builds the app strip (hidden) with its table on `layer`.
    void createOtherLayer(BaseLayer* layer);
    // The end of the start delay: the strip is shown, or the list asked for.
    void onFinishAniStart();
    // Shows the app strip when the free-coin list has entries (after the
    // menu's first start delay); an emptied list takes it down again.
    // MyApp calls it when a list arrives while the menu is current.
    void updateTbView();

    // A new game in `mode` (a GameMode), slid in over the menu.
    void startNewGame(int mode);
    // The saved game of `mode`, slid in over the menu.
    void resumeGame(int mode);

    // The app table's data source and delegate.
    eng::Size cellSizeForTable(eng::TableView* table) override;
    eng::TableViewCell* tableCellAtIndex(eng::TableView* table, long idx) override;
    long numberOfCellsInTableView(eng::TableView* table) override;
    void tableCellTouched(eng::TableView* table, eng::TableViewCell* cell) override;

    // For tests and the bot; the nodes are null while the menu has no layer.
    eng::ButtonMenu* getMainMenu() const { return mainMenu_; }
    BaseLayer* getModePanel() const { return modePanel_; }
    eng::ImageButton* getPanelCloseButton() const { return panelClose_; }
    eng::ImageButton* getPanelSecondButton() const { return panelSecond_; }
    // Over "Resume" on the open panel, when the extras show: what it takes up.
    eng::Label* getResumeNote() const { return resumeNote_; }
    // "TIMING   Lv.3   Score: 1200": a mode's saved game as a resume takes it up.
    static std::string resumeNoteFor(int mode);
    eng::Node* getAppStrip() const { return appStrip_; }
    eng::TableView* getAppTable() const { return appTable_; }
    int getPanelState() const { return panelState_; }
    int getChosenMode() const { return chosenMode_; }
    bool canResume(int mode) const { return mode == MODE_TIMING ? resumeTiming_ : resumeClassic_; }
    bool isFirstAppearance() const { return firstAppearance_; }

protected:
    MenuScreen() = default;

    void slidePanel(float y, PanelState next);
    // The second handle after a closing slide, unless the app strip covers it.
    void showPanelSecond();
    // The free-coin entry behind a cell, or null when the list has no such
    // entry any more.
    static PapModel* appAt(long idx);
    // A cell's placeholder icon, with the entry's picture on its way.
    static void addAppIcon(eng::TableViewCell* cell, const PapModel* app);

    eng::ButtonMenu* mainMenu_ = nullptr;      // not owned: a child of the current layer
    BaseLayer* modePanel_ = nullptr;           // not owned: a child of the current layer
    PanelPicture* modePicture_ = nullptr;      // not owned: a child of the panel
    eng::ImageButton* panelClose_ = nullptr;   // not owned: in the panel's menu
    eng::ImageButton* panelSecond_ = nullptr;  // not owned: in the panel's menu
    eng::Label* resumeNote_ = nullptr;         // not owned: a child of the panel
    bool secondOut_ = false;                   // a closing slide has ended on this layer
    eng::Node* appStrip_ = nullptr;            // not owned: a child of the current layer
    eng::TableView* appTable_ = nullptr;       // not owned: a child of the strip
    int panelState_ = PANEL_CLOSED;
    bool resumeClassic_ = false;
    bool resumeTiming_ = false;
    int chosenMode_ = MODE_CLASSIC;
    // Holds the strip back until the menu's first start delay has ended.
    bool firstAppearance_ = true;
};
