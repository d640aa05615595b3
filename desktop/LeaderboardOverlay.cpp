/*
 * Builds the dialog that shows up to two score boards as columns of rank, score and day. The
 * create call hands its boards to initWithBoards, which draws the frame, title, columns and close
 * button in one pass and records each shown board's id and row texts as it goes. The getters later
 * read back what that pass stored, so the texts match the labels they were made with. A change in
 * the scores needs a new overlay, since no reference to the caller's boards is kept.
 */
#include "desktop/LeaderboardOverlay.h"

#include <algorithm>
#include <ctime>

#include "App/GameConfig.h"
#include "App/MySprite.h"
#include "App/ResIds.h"
#include "desktop/CloseButton.h"
#include "engine/scene/Label.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/Sprite.h"

namespace {

constexpr float TITLE_SIZE = 44.f;
constexpr float HEADING_SIZE = 36.f;
constexpr float ROW_SIZE = 32.f;
constexpr float DATE_SIZE = 22.f;
constexpr float TITLE_Y = LeaderboardOverlay::H - 75.f;
constexpr float HEADING_Y = LeaderboardOverlay::H - 150.f;
constexpr float FIRST_ROW_Y = LeaderboardOverlay::H - 210.f;
// Ten rows fit: the first is at 900 - 210 = 690 and the tenth at 690 - 9 * 52 = 222, which leaves
// room above the button at 95.
constexpr float ROW_STEP = 52.f;
// A column's places, from its left edge.
constexpr float MARGIN = 30.f;
// (676 - 60) / 2 = 308 for each column, so two columns start at 30 and 338 and fill the width
// between the margins.
constexpr float COLUMN_W = (LeaderboardOverlay::W - 2.f * MARGIN) / 2.f;
// Within a 308 wide column the rank's box spans 0 to 50, the score's 56 to 172 and the date's 186
// to 308. Changing one edge means checking the widths passed to addText for the rows.
constexpr float RANK_RIGHT = 50.f;
constexpr float SCORE_RIGHT = 172.f;
constexpr float DATE_LEFT = 186.f;
constexpr float BUTTON_Y = 95.f;
const eng::Color4B GOLD(254, 253, 163, 255);
const eng::Color4B PALE(225, 220, 255, 255);
const eng::Color4B DIM(175, 165, 215, 255);

// Turns wall-clock milliseconds into a day in the machine's time zone, so a score made near
// midnight gets the player's own date. The month's short name follows the C locale in force.
std::string dayOf(int64_t ms) {
    const std::time_t t = static_cast<std::time_t>(ms / 1000);
    std::tm local{};
    localtime_r(&t, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%d %b %Y", &local);
    return buf;
}

// A label whose box starts at `left` (left-aligned), ends there (right-
// aligned) or is centred on it.
eng::Label* addText(eng::Node* parent, const std::string& text, float size, eng::TextHAlign align, float at,
                    float y, float width, const eng::Color4B& color, int lines = 1) {
    eng::Label* l = eng::Label::create(text, ResId::FONT_ARIAL, size,
                                       eng::Size(width, size * 1.4f * static_cast<float>(lines)), align,
                                       eng::TextVAlign::Center);
    l->setTextColor(color);
    // The position set below is the middle of the box, so an edge is moved by half the width:
    // right-aligned at 80 with width 50 gives x = 55, a box from 30 to 80.
    const float x = align == eng::TextHAlign::Left    ? at + width / 2.f
                    : align == eng::TextHAlign::Right ? at - width / 2.f
                                                      : at;
    l->setPosition(eng::Vec2(x, y));
    parent->addChild(l, 1);
    return l;
}

}  // namespace

LeaderboardOverlay* LeaderboardOverlay::create(const std::vector<Board>& boards) {
    auto* o = new LeaderboardOverlay();
    o->initWithBoards(boards);
    return eng::autoreleased(o);
}

std::string LeaderboardOverlay::boardName(const std::string& boardId) {
    if (boardId == config::LEADERBOARD_TIMING) return "TIMING";
    if (boardId == config::LEADERBOARD_CLASSIC) return "CLASSIC";
    return boardId;
}

// The shared empty list lets an unknown id return a reference without adding an entry to rows_.
const std::vector<std::string>& LeaderboardOverlay::rowTexts(const std::string& boardId) const {
    static const std::vector<std::string> none;
    auto it = rows_.find(boardId);
    return it == rows_.end() ? none : it->second;
}

bool LeaderboardOverlay::initWithBoards(const std::vector<Board>& boards) {
    if (!BaseDialog::init()) return false;
    setContentSize(eng::Size(W, H));
    setAnchorPoint(eng::Vec2(0.f, 0.f));
    // With the anchor in the lower left corner, this centres the box on (360, 600): the corner
    // lands at (22, 150).
    setPosition(eng::Vec2(360.f - W / 2.f, 600.f - H / 2.f));

    // The dialog box, stretched taller with its corners kept.
    if (eng::NineSliceSprite* bg =
            MySprite::createUiScale(eng::Rect(80.f, 80.f, 516.f, 478.f), ResId::IMG_POPUP_BG)) {
        bg->setContentSize(eng::Size(W, H));
        bg->setPosition(eng::Vec2(W / 2.f, H / 2.f));
        addChild(bg);
    }
    addText(this, TITLE, TITLE_SIZE, eng::TextHAlign::Center, W / 2.f, TITLE_Y, W - 60.f,
            eng::Color4B(255, 255, 255, 255));

    // The layout has room for two columns, so boards after the second are neither drawn nor listed
    // in ids_.
    const size_t columns = std::min<size_t>(boards.size(), 2);
    for (size_t k = 0; k < columns; ++k) {
        const Board& b = boards[k];
        ids_.push_back(b.id);
        // Creates the entry even for a board without scores, whose list then stays empty.
        std::vector<std::string>& texts = rows_[b.id];
        // One board alone is centred.
        const float left = columns == 1 ? (W - COLUMN_W) / 2.f : MARGIN + COLUMN_W * static_cast<float>(k);
        addText(this, boardName(b.id), HEADING_SIZE, eng::TextHAlign::Center, left + COLUMN_W / 2.f,
                HEADING_Y, COLUMN_W, GOLD);
        for (size_t i = 0; i < b.top.size() && i < LocalLeaderboard::TOP; ++i) {
            const float y = FIRST_ROW_Y - ROW_STEP * static_cast<float>(i);
            const eng::Color4B& c = i == 0 ? GOLD : PALE;
            const std::string rank = std::to_string(i + 1) + ".";
            const std::string score = std::to_string(b.top[i].score);
            const std::string day = dayOf(b.top[i].time);
            addText(this, rank, ROW_SIZE, eng::TextHAlign::Right, left + RANK_RIGHT, y, 50.f, c);
            addText(this, score, ROW_SIZE, eng::TextHAlign::Right, left + SCORE_RIGHT, y, 116.f, c);
            addText(this, day, DATE_SIZE, eng::TextHAlign::Left, left + DATE_LEFT, y, COLUMN_W - DATE_LEFT,
                    DIM);
            // Joins the very strings given to the labels, so the text cannot differ from the row
            // on the screen.
            texts.push_back(rank + "  " + score + "  " + day);
        }
        // The message takes the place of the rows, two steps below the first one (690 - 104 =
        // 586), in a box two lines high because the text holds a line break.
        if (b.top.empty())
            addText(this, EMPTY_TEXT, DATE_SIZE + 4.f, eng::TextHAlign::Center, left + COLUMN_W / 2.f,
                    FIRST_ROW_Y - ROW_STEP * 2.f, COLUMN_W - 10.f, PALE, 2);
    }

    menu_ = CloseButton::add(this, W / 2.f, BUTTON_Y, 0.8f, [this] { close(); });
    return true;
}

void LeaderboardOverlay::close() { dismiss(); }
