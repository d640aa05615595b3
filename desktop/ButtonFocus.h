// The keyboard's focus over the buttons of whatever is in front: the
// cross-promotion when it is up, else the top dialog, else the current
// screen's layer (the menu, the open settings panel, the game-over dialog,
// the continue offer, the desktop's overlays).
// The buttons are found in the node tree as they are, each time: every
// button that shows, takes touches and lies on the screen, and every slider,
// so the focus keeps working whatever a screen adds or hides.
//
// The arrow keys move the focus to the nearest control that way; Enter (or
// Space) presses the focused button with a touch on it, down with the key and
// up with the key, as a click would; Left and Right move a focused slider a
// tenth of its way with a touch on its track.
#pragma once

#include <utility>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

class TouchOut;
namespace eng {
class Node;
class NineSliceSprite;
}  // namespace eng

class ButtonFocus {
public:
    // How far a key moves a slider, as a share of its range.
    static constexpr float SLIDER_STEP = 0.1f;

    // A button (pressed with a touch held as long as the key), a slider
    // (moved with a tap on its track), or a spot that takes a tap (the
    // cross-promotion's download button and close corner).
    enum class Kind { Button, Slider, Spot };
    struct Target {
        eng::Node* node;  // not owned: a node of the tree searched
        Kind kind;
        eng::Rect box;  // in design space
    };
    // The controls under `root` that can take the focus, in tree order.
    static std::vector<Target> targets(eng::Node* root);

    explicit ButtonFocus(TouchOut& out);
    ~ButtonFocus();
    ButtonFocus(const ButtonFocus&) = delete;
    ButtonFocus& operator=(const ButtonFocus&) = delete;

    // A key pressed or let go while `root` has the keys. `shown` is false
    // when the focus is hidden (the mouse was used): the key only brings it back.
    void onKey(eng::Node* root, int key, bool down, bool shown);
    // Once a frame: the ring round the focused control, a child of `layer`
    // (the key controls' own node over everything). `root` null: nothing
    // has the focus.
    void sync(eng::Node* root, bool shown, eng::Node* layer);

    // The control with the focus under `root` (the first button while no
    // key has moved it); null when there is none.
    eng::Node* focused(eng::Node* root);
    eng::NineSliceSprite* ring() const { return ring_.get(); }

private:
    // Follows `root`; what had the focus under an earlier front comes back
    // with it (a closed dialog gives the focus back to the button that opened it).
    void follow(eng::Node* root);
    void move(const std::vector<Target>& all, const Target& from, const eng::Vec2& dir);
    void release();

    TouchOut& out_;  // not owned: the key controls
    eng::RefPtr<eng::Node> root_;
    eng::RefPtr<eng::Node> focus_;
    // Focus kept for fronts that are covered, most recent last.
    std::vector<std::pair<eng::RefPtr<eng::Node>, eng::RefPtr<eng::Node>>> kept_;
    // A button held down by the key, and where.
    bool holding_ = false;
    eng::Vec2 heldAt_;
    eng::RefPtr<eng::NineSliceSprite> ring_;
    bool ringMissing_ = false;
};
