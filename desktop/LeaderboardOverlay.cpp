/*
 * Builds a dialog that shows one board's scores as ranked rows with a title and a close button.
 * create hands the id and the entries to initWithBoard, which lays out everything once:
 * background, title, rows or the empty text, then the button. The rows are formatted from the
 * vector as it is at that moment, so scores submitted later do not appear in an open overlay. Each
 * row's text is also kept in rows_, and the button leaves through close, which hands over to
 * dismiss.
 */
#include "desktop/LeaderboardOverlay.h"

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
constexpr float ROW_SIZE = 34.f;
constexpr float TITLE_Y = LeaderboardOverlay::H - 75.f;
// The first row sits at 900 - 160 = 740 and the tenth at 740 - 9 * 54 = 254, which leaves room
// above the button at 95. A larger TOP or ROW_STEP has to be checked against that gap.
constexpr float FIRST_ROW_Y = LeaderboardOverlay::H - 160.f;
constexpr float ROW_STEP = 54.f;
constexpr float RANK_X = 110.f;
constexpr float SCORE_RIGHT_X = 370.f;
constexpr float DATE_X = 420.f;
constexpr float BUTTON_Y = 95.f;
const eng::Color4B GOLD(254, 253, 163, 255);
const eng::Color4B PALE(225, 220, 255, 255);

// Takes wall-clock milliseconds, drops the part below a second and formats the day in the
// machine's local time zone, so one entry can show a different day after a change of zone.
std::string dayOf(int64_t ms) {
    const std::time_t t = static_cast<std::time_t>(ms / 1000);
    std::tm local{};
    localtime_r(&t, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%d %b %Y", &local);
    return buf;
}

eng::Label* addText(eng::Node* parent, const std::string& text, float size, eng::TextHAlign align, float x,
                    float y, float width, const eng::Color4B& color, int lines = 1) {
    // The box is 1.4 times the font size for each line: 34 gives 47.6, which fits within the 54
    // between rows.
    eng::Label* l = eng::Label::create(text, ResId::FONT_ARIAL, size,
                                       eng::Size(width, size * 1.4f * static_cast<float>(lines)), align,
                                       eng::TextVAlign::Center);
    l->setTextColor(color);
    l->setPosition(eng::Vec2(x, y));
    parent->addChild(l, 1);
    return l;
}

}  // namespace

LeaderboardOverlay* LeaderboardOverlay::create(const std::string& boardId,
                                               const std::vector<LocalLeaderboard::Entry>& top) {
    auto* o = new LeaderboardOverlay();
    o->initWithBoard(boardId, top);
    return eng::autoreleased(o);
}

std::string LeaderboardOverlay::boardName(const std::string& boardId) {
    if (boardId == config::LEADERBOARD_TIMING) return "TIMING";
    if (boardId == config::LEADERBOARD_CLASSIC) return "CLASSIC";
    return boardId;
}

bool LeaderboardOverlay::initWithBoard(const std::string& boardId,
                                       const std::vector<LocalLeaderboard::Entry>& top) {
    if (!BaseDialog::init()) return false;
    setContentSize(eng::Size(W, H));
    setAnchorPoint(eng::Vec2(0.f, 0.f));
    // With the anchor at the lower left corner, this centres the box on (360, 600): the corner
    // lands at (22, 150).
    setPosition(eng::Vec2(360.f - W / 2.f, 600.f - H / 2.f));

    // The dialog box, stretched taller with its corners kept.
    if (eng::NineSliceSprite* bg =
            MySprite::createUiScale(eng::Rect(80.f, 80.f, 516.f, 478.f), ResId::IMG_POPUP_BG)) {
        bg->setContentSize(eng::Size(W, H));
        bg->setPosition(eng::Vec2(W / 2.f, H / 2.f));
        addChild(bg);
    }
    addText(this, boardName(boardId) + "  \xC2\xB7  Best scores", TITLE_SIZE, eng::TextHAlign::Center,
            W / 2.f, TITLE_Y, W - 60.f, eng::Color4B(255, 255, 255, 255));

    // Stops at TOP even when the caller passes a longer vector, as the layout has room for no
    // more.
    for (size_t i = 0; i < top.size() && i < LocalLeaderboard::TOP; ++i) {
        const float y = FIRST_ROW_Y - ROW_STEP * static_cast<float>(i);
        const eng::Color4B& c = i == 0 ? GOLD : PALE;
        const std::string rank = std::to_string(i + 1) + ".";
        const std::string score = std::to_string(top[i].score);
        const std::string day = dayOf(top[i].time);
        // addText is given the middle of a text box, so each column edge is shifted by half the
        // box's width: the rank spans 30 to 110, the score 150 to 370 and the day 420 to 640,
        // without overlap.
        addText(this, rank, ROW_SIZE, eng::TextHAlign::Right, RANK_X - 40.f, y, 80.f, c);
        addText(this, score, ROW_SIZE, eng::TextHAlign::Right, SCORE_RIGHT_X - 110.f, y, 220.f, c);
        addText(this, day, ROW_SIZE - 4.f, eng::TextHAlign::Left, DATE_X + 110.f, y, 220.f, c);
        rows_.push_back(rank + "  " + score + "  " + day);
    }
    // EMPTY_TEXT holds a line break, hence the box two lines high.
    if (top.empty())
        addText(this, EMPTY_TEXT, ROW_SIZE, eng::TextHAlign::Center, W / 2.f, H / 2.f + 40.f, W - 80.f, PALE,
                2);

    menu_ = CloseButton::add(this, W / 2.f, BUTTON_Y, 0.8f, [this] { close(); });
    return true;
}

void LeaderboardOverlay::close() { dismiss(); }
