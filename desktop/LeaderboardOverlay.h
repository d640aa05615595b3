// The desktop's "Rank": the local leaderboard of one board id over the menu,
// best score first, with the day each was made, and a close button; the back
// key (Escape) closes it too.
#pragma once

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
    static constexpr const char* EMPTY_TEXT = "No scores yet.\nFinish a game to set one.";

    static LeaderboardOverlay* create(const std::string& boardId,
                                      const std::vector<LocalLeaderboard::Entry>& top);
    // What the title calls a board: the game's two by their mode, others by id.
    static std::string boardName(const std::string& boardId);

    void close();
    eng::ButtonMenu* getButtonMenu() const { return menu_; }
    // One text per row as shown ("1.  12345  24 Dec 2025"), for tests and the log.
    const std::vector<std::string>& rowTexts() const { return rows_; }

protected:
    LeaderboardOverlay() = default;
    bool initWithBoard(const std::string& boardId, const std::vector<LocalLeaderboard::Entry>& top);

    eng::ButtonMenu* menu_ = nullptr;  // not owned: a child
    std::vector<std::string> rows_;
};
