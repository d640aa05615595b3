// The desktop's "Rank": the local leaderboards of both modes over the menu,
// side by side (CLASSIC, then TIMING), best score first, with the day each
// was made, and a close button; the back key (Escape) closes it too.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "App/BaseDialog.h"
#include "desktop/CloseButton.h"
#include "desktop/LocalLeaderboard.h"

namespace eng {
class ButtonMenu;
class Label;
}  // namespace eng

class LeaderboardOverlay : public BaseDialog {
public:
    static constexpr int TAG_CLOSE = CloseButton::TAG;
    static constexpr float W = 676.f;
    static constexpr float H = 900.f;
    static constexpr const char* TITLE = "Best scores";
    static constexpr const char* EMPTY_TEXT = "No scores yet.\nFinish a game to set one.";

    struct Board {
        std::string id;
        std::vector<LocalLeaderboard::Entry> top;
    };
    // The boards in columns, in the order given (two fit).
    static LeaderboardOverlay* create(const std::vector<Board>& boards);
    // What a column calls a board: the game's two by their mode, others by id.
    static std::string boardName(const std::string& boardId);

    void close();
    eng::ButtonMenu* getButtonMenu() const { return menu_; }
    // The boards' ids, in their columns' order.
    const std::vector<std::string>& boardIds() const { return ids_; }
    // One text per row of a board as shown ("1.  12345  24 Dec 2025"), for
    // tests and the log; empty for a board that is not shown or has none.
    const std::vector<std::string>& rowTexts(const std::string& boardId) const;

protected:
    LeaderboardOverlay() = default;
    bool initWithBoards(const std::vector<Board>& boards);

    eng::ButtonMenu* menu_ = nullptr;  // not owned: a child
    std::vector<std::string> ids_;
    std::map<std::string, std::vector<std::string>> rows_;
};
