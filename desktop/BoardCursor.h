// The keyboard's cursor on the play screen's board: a frame of its own over
// one cell. The arrow keys move it (it stops at the edges); Space or Enter
// picks the gem under it, as a tap on that gem would; an arrow while a gem is
// picked taps the neighbour that way, which swaps them as a second tap does.
// Space or Enter on the picked gem lets the cursor move on without a swap
// (the game keeps its selection, as it does for a mouse player; a tap on a
// neighbour of the selected gem still swaps them). Keys do nothing while the
// game is not in play (the opening, a reshuffle, a level's end, game over).
#pragma once

#include "Util/Vec2I.h"
#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

class NewPlay;
class TouchOut;
namespace eng {
class Sprite;
}

class BoardCursor {
public:
    // Where a new game's cursor starts.
    static constexpr int START_ROW = 3;
    static constexpr int START_COL = 3;

    explicit BoardCursor(TouchOut& out);
    ~BoardCursor();
    BoardCursor(const BoardCursor&) = delete;
    BoardCursor& operator=(const BoardCursor&) = delete;

    // A key pressed while the board has the keys. `shown` is false when the
    // cursor is hidden (the mouse was used): the key only brings it back.
    void onKey(NewPlay& play, int key, bool shown);
    // Once a frame: the cursor's frame on `play`'s layer, where it is and
    // whether it shows. `play` null: no board has the keys.
    void sync(NewPlay* play, bool shown);

    const Vec2I& cell() const { return cell_; }
    // A gem was picked with the keys and the game still holds it.
    bool picked(const NewPlay& play) const;
    // The cursor's frame, null while no play screen has it.
    eng::Sprite* frame() const { return frame_.get(); }

private:
    void follow(NewPlay* play);
    eng::Vec2 worldCentre(const NewPlay& play, const Vec2I& c) const;

    TouchOut& out_;  // not owned: the key controls
    Vec2I cell_{START_ROW, START_COL};
    bool armed_ = false;
    // The game the cursor belongs to and its frame on that game's layer,
    // held so that a new game is never taken for the old one.
    eng::RefPtr<NewPlay> play_;
    eng::RefPtr<eng::Sprite> frame_;
};
