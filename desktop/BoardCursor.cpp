#include "desktop/BoardCursor.h"

#include <algorithm>

#include "App/BaseLayer.h"
#include "Board/BoardTypes.h"
#include "Play/NewPlay.h"
#include "desktop/DesktopArt.h"
#include "desktop/TouchOut.h"
#include "engine/core/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Sprite.h"

namespace {

// Just above the selection marker, below the hint arrows and the panel.
constexpr int Z_CURSOR = board::Z_SELECT + 1;

Vec2I stepFor(int key) {
    switch (key) {
        case eng::KEY_LEFT_ARROW:
            return Vec2I(0, -1);
        case eng::KEY_RIGHT_ARROW:
            return Vec2I(0, 1);
        case eng::KEY_UP_ARROW:
            return Vec2I(1, 0);
        case eng::KEY_DOWN_ARROW:
            return Vec2I(-1, 0);
        default:
            return Vec2I(0, 0);
    }
}

// The cell's centre in the layer: a gem's home is the bottom of its cell.
eng::Vec2 localCentre(const NewPlay& play, const Vec2I& c) {
    return play.homeOf(c) + eng::Vec2(0.f, static_cast<float>(board::GEM_CENTRE_LIFT));
}

}  // namespace

BoardCursor::BoardCursor(TouchOut& out) : out_(out) {}

// Out of line: the game and the sprite are only declared in the header.
BoardCursor::~BoardCursor() = default;

bool BoardCursor::picked(const NewPlay& play) const { return armed_ && play.state().selectedCell == cell_; }

eng::Vec2 BoardCursor::worldCentre(const NewPlay& play, const Vec2I& c) const {
    const eng::Vec2 local = localCentre(play, c);
    const BaseLayer* layer = play.getLayer();
    return layer ? layer->nodeToWorldTransform().apply(local) : local;
}

void BoardCursor::onKey(NewPlay& play, int key, bool shown) {
    follow(&play);
    const Vec2I step = stepFor(key);
    const bool pick = key == eng::KEY_SPACE || key == eng::KEY_ENTER;
    if ((step == Vec2I(0, 0) && !pick) || !shown) return;
    // The sequences and the dialogs' waits take no moves.
    if (play.state().gameState != NewPlay::Playing) return;
    if (pick) {
        if (picked(play)) {
            armed_ = false;
            return;
        }
        out_.tap(worldCentre(play, cell_));
        armed_ = true;
        return;
    }
    if (picked(play)) {
        const Vec2I target = cell_ + step;
        if (NewPlay::isInArr(target)) out_.tap(worldCentre(play, target));
        return;
    }
    armed_ = false;
    cell_.x = std::clamp(cell_.x + step.x, 0, board::ROWS - 1);
    cell_.y = std::clamp(cell_.y + step.y, 0, board::COLS - 1);
}

void BoardCursor::follow(NewPlay* play) {
    if (play == play_.get()) return;
    if (frame_) frame_->removeFromParent();
    frame_.reset();
    play_.reset(play);
    cell_ = Vec2I(START_ROW, START_COL);
    armed_ = false;
}

void BoardCursor::sync(NewPlay* play, bool shown) {
    if (!play) {
        // Off the board (the panel, a dialog, another screen): the frame
        // hides; the cursor keeps its place for when the board is back.
        if (frame_) frame_->setVisible(false);
        return;
    }
    follow(play);
    BaseLayer* layer = play->getLayer();
    if (!layer) return;
    if (!frame_ || frame_->getParent() != layer) {
        // A layer built again (the play screen covered and shown again) gets its own.
        if (frame_) frame_->removeFromParent();
        frame_.reset(eng::Sprite::create(desktopart::CURSOR_PICTURE));
        if (!frame_) {
            eng::logError("keys: no cursor picture %s; the cursor is not drawn", desktopart::CURSOR_PICTURE);
            frame_.reset(eng::Sprite::create());
        }
        frame_->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        layer->addChild(frame_.get(), Z_CURSOR);
    }
    // A pick the game did not take (the gem was busy) is no pick; a tap
    // still on its way is judged when the game has it.
    if (armed_ && !out_.pending() && play->state().selectedCell != cell_) armed_ = false;
    frame_->setPosition(localCentre(*play, cell_));
    frame_->setVisible(shown && play->state().gameState == NewPlay::Playing);
}
