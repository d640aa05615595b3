// The game-over dialog: the final score and two buttons, "Menu" (tag 1) and
// "Restart" (tag 2). The back key leaves it open: the player chooses.
#pragma once

#include <functional>

#include "App/BaseDialog.h"

namespace eng {
class Ref;
class Label;
class ButtonMenu;
}  // namespace eng

class EndGameDialog : public BaseDialog {
public:
    using ClickCallback = std::function<void(eng::Ref* sender)>;
    static constexpr int TAG_MENU = 1;
    static constexpr int TAG_RESTART = 2;
    static constexpr int TAG_SCORE = 1;
    static constexpr int TAG_NEW_BEST = 3;
    static constexpr const char* NEW_BEST_TEXT = "New best score!";

    // The first argument is not used. `callback` may be empty.
    static EndGameDialog* create(int unused, int score, ClickCallback callback);

    // Both buttons: the click, the callback, then the dialog closes.
    void onClick(eng::Ref* sender);

    // A line over the title: the score is the mode's new best.
    void showNewBest();
    bool showsNewBest() const;

    eng::Label* getScoreLabel() const { return score_; }
    eng::ButtonMenu* getButtonMenu() const { return menu_; }

protected:
    EndGameDialog() = default;
    bool initWithScore(int score, ClickCallback callback);
    ClickCallback callback_;
    eng::Label* score_ = nullptr;      // not owned: a child of the dialog
    eng::ButtonMenu* menu_ = nullptr;  // not owned: a child of the dialog
};
