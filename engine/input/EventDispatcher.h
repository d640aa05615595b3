// Touch and key delivery. There is one touch at a time (a mouse or one finger).
//
// Touch: "began" is offered to the touch listeners whose node is in the
// running scene, topmost node first (the reverse of draw order); a listener
// claims the touch by returning true from onTouchBegan. A claiming listener
// that swallows stops the offer; one that does not swallow lets listeners
// below see "began" as well. Only claiming listeners get moved, ended and
// cancelled. Keys go to every key listener whose node is in the running scene.
//
// Platforms queue raw events (post*), and the engine dispatches them at the
// start of the next frame; tests may call dispatch* directly.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

namespace eng {

class Node;

// Key codes the game listens for. A game controller's buttons arrive as the
// same keys (see engine/platform/Gamepad.h).
enum KeyCode : int {
    KEY_NONE = 0,
    KEY_BACK = 6,  // Escape on the desktop; a controller's B
    KEY_BACKSPACE = 7,
    KEY_ENTER = 35,  // Enter, keypad Enter; a controller's A
    KEY_SPACE = 59,
    // The arrow keys; a controller's d-pad and left stick.
    KEY_LEFT_ARROW = 100,
    KEY_RIGHT_ARROW = 101,
    KEY_UP_ARROW = 102,
    KEY_DOWN_ARROW = 103,
    // A controller's Start.
    KEY_MENU = 104,
    // The Pause key; a controller's Select (Back).
    KEY_PAUSE = 105,
    // The letters: KEY_A + 0 .. 25 for 'a' .. 'z'.
    KEY_A = 200,
    KEY_Z = KEY_A + 25,
    // Any other key but a modifier alone (Shift, Ctrl, Alt ...).
    KEY_OTHER = 300,
};

constexpr int keyForLetter(char c) { return KEY_A + (c - 'a'); }

class Touch {
public:
    int getId() const { return id_; }
    Vec2 getLocation() const { return location_; }  // design units
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }

    void setTouchInfo(int id, const Vec2& location);  // keeps previous/start
    void begin(int id, const Vec2& location);

private:
    int id_ = 0;
    Vec2 location_, previous_, start_;
};

// Carried with every event; listeners may ignore it.
class Event {
public:
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }

private:
    bool stopped_ = false;
};

class TouchListener : public Ref {
public:
    static TouchListener* create();
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;
    void setSwallowTouches(bool s) { swallow_ = s; }
    bool isSwallowTouches() const { return swallow_; }
    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }

protected:
    TouchListener() = default;

private:
    bool swallow_ = false;
    bool enabled_ = true;
};

class KeyListener : public Ref {
public:
    static KeyListener* create();
    std::function<void(int key, Event*)> onKeyPressed;
    std::function<void(int key, Event*)> onKeyReleased;
    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }

protected:
    KeyListener() = default;

private:
    bool enabled_ = true;
};

class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();

    // The dispatcher retains the listener until it is removed. `node` is the
    // node the listener belongs to (not retained; a node's clean-up and
    // destruction remove its listeners).
    void addTouchListener(TouchListener* l, Node* node);
    void addKeyListener(KeyListener* l, Node* node);
    void removeListener(Ref* listener);
    void removeListenersForNode(Node* node);
    void removeAllListeners();
    size_t listenerCount() const;
    // Every listener, the event queue and the touch in progress dropped (Engine::reset).
    void reset();

    // Direct delivery (frame thread).
    void dispatchTouchBegan(int id, const Vec2& designPoint);
    void dispatchTouchMoved(int id, const Vec2& designPoint);
    void dispatchTouchEnded(int id, const Vec2& designPoint);
    void dispatchTouchCancelled(int id, const Vec2& designPoint);
    void dispatchKeyPressed(int key);
    void dispatchKeyReleased(int key);

    // Queued delivery, drained by the engine at the start of a frame.
    enum class Kind { Began, Moved, Ended, Cancelled, KeyDown, KeyUp };
    void post(Kind kind, int idOrKey, const Vec2& designPoint = Vec2());
    void dispatchQueued();

private:
    struct Entry {
        RefPtr<Ref> listener;
        Node* node;  // not owned
        bool isTouch;
        bool dead;
        bool claimed;   // this listener owns the current touch
        int claimRank;  // order of claiming: moved/ended follow the began order
    };
    struct Queued {
        Kind kind;
        int id;
        Vec2 p;
    };
    std::vector<Entry> entries_;
    std::vector<Queued> queue_;
    Touch touch_;
    bool touchActive_ = false;
    int dispatching_ = 0;
    void compact();
    // Key events go to every enabled key listener of a running node, topmost first.
    void dispatchKey(int key, bool pressed);
    std::vector<size_t> touchOrder() const;  // indices, topmost node first
    std::vector<size_t> listenerOrder(bool touch) const;
    std::vector<size_t> claimers() const;  // claiming touch listeners, in claim order
    void deliverToClaimers(Kind kind, bool finish);
};

}  // namespace eng
