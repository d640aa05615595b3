// The main menu: the two game modes, the leaderboard and leaving the game.
// For now it starts new games only; resuming a saved game, sharing and the
// strip of the maker's other apps join it later.
#pragma once

#include "App/BaseScreen.h"
#include "Play/GameMode.h"

namespace eng {
class Ref;
class ButtonMenu;
}  // namespace eng

class MenuScreen : public BaseScreen {
public:
    static constexpr int TAG_CLASSIC = 1;
    static constexpr int TAG_TIMING = 2;
    static constexpr int TAG_RANK = 3;
    static constexpr int TAG_EXIT = 4;
    static constexpr int TAG_MAIN_MENU = 50;

    static MenuScreen* create();

    BaseLayer* onCreateLayer() override;
    // The back key does nothing on the menu.
    void onKeyReleased(int key, eng::Event* event) override {}

    // The one handler of every menu button: the click, then by tag.
    void onClick(eng::Ref* sender);
    // A new game in `mode` (a GameMode), slid in over the menu.
    void startNewGame(int mode);
    // Shows the strip of the maker's apps from MyApp's free-coin list; the
    // list's loader calls it when the list arrives while the menu is current.
    void updateTbView();

    eng::ButtonMenu* getMainMenu() const { return mainMenu_; }

protected:
    MenuScreen() = default;
    eng::ButtonMenu* mainMenu_ = nullptr;  // not owned: a child of the current layer
};
