// Playing without the mouse: the keyboard, and game controllers (whose
// buttons the engine turns into the same keys). On the play screen the keys
// drive the board's cursor (desktop/BoardCursor.h); everywhere else, and over
// the open settings panel, they move a focus between the buttons of what is
// in front (desktop/ButtonFocus.h). Every move is made as a touch, through
// the engine's input queue, so the game's own rules for touches decide.
//
// The back key (Escape, a controller's B) keeps its meaning everywhere but on
// the play screen, where the game ignores it: there it opens and closes the
// settings panel, as a controller's Start does too. On the play screen P,
// the Pause key and a controller's Select pause the game (PauseCover.h),
// and H shows the hint at once; a paused game goes on at the next key.
//
// The cursor and the focus hide as soon as the mouse is used and come back
// with the next key; that key only brings them back.
#pragma once

#include <cstdint>

#include "desktop/BoardCursor.h"
#include "desktop/ButtonFocus.h"
#include "desktop/TouchOut.h"
#include "engine/core/Ref.h"

class NewPlay;
namespace eng {
class Event;
class KeyListener;
class Node;
class Touch;
class TouchListener;
}  // namespace eng

class KeyControls : public eng::Ref, public TouchOut {
public:
    // The controls' own node sits over everything in the scene (the focus
    // ring is drawn there), so that they hear keys and touches first.
    static constexpr int Z = 200000;

    static KeyControls* create();

    // From now on, once a frame (after the frame's input).
    void start();
    void stop();
    void update(float dt);

    // What has the keys now.
    enum class Mode { None, Board, Buttons };
    Mode mode() const;
    // The cursor and the focus show (a key was used since the mouse was).
    bool shown() const { return shown_; }

    BoardCursor& cursor() { return cursor_; }
    ButtonFocus& focus() { return focus_; }

    // TouchOut: touches posted to the engine's queue.
    void began(const eng::Vec2& p) override;
    void ended(const eng::Vec2& p) override;
    void cancelled(const eng::Vec2& p) override;
    bool pending() const override { return ownTouches_ > 0; }
    // The touch under way (or the last one) began as one of ours: a key's.
    bool touchFromKeys() const { return keysTouch_; }

protected:
    KeyControls();
    ~KeyControls() override;

private:
    // The node in the running scene, with its listeners (again after the
    // scene or the listeners were dropped).
    void attach();
    void onKey(int key, bool down, eng::Event* event);
    bool onTouchBegan(eng::Touch* touch);
    // The play screen when nothing is over it; the one whose board has the
    // keys (its panel is closed); what is in front.
    NewPlay* playInFront() const;
    NewPlay* boardPlay() const;
    eng::Node* front() const;
    // The back key or Start on the play screen: a click on the panel's handle.
    void togglePanel(NewPlay& play);

    BoardCursor cursor_;
    ButtonFocus focus_;
    eng::RefPtr<eng::Node> node_;
    eng::RefPtr<eng::KeyListener> keys_;
    eng::RefPtr<eng::TouchListener> touches_;
    bool started_ = false;
    bool shown_ = false;
    // Touches posted whose "began" the game has not had yet.
    int ownTouches_ = 0;
    // The key that ended a pause: its letting go is no one else's.
    int swallowUp_ = 0;
    bool keysTouch_ = false;
    // What the log last said has the keys.
    eng::RefPtr<eng::Node> said_;
    bool saidBoard_ = false;
    // The tree's revision at the last look, whether the board had the keys
    // then, and whether a key or a touch came since.
    uint64_t syncedRevision_ = 0;
    bool syncedBoard_ = true;
    bool heard_ = true;
};
