// A button made of a normal node and a pressed node (either may be a sprite
// or any node; the pressed one is shown while a touch is held on the button).
// Lives inside a ButtonMenu, which routes touches to it. Anchor (0.5, 0.5);
// content size = the normal node's size.
//
// A button never loses its face: when the normal picture is missing or broken
// (no node, or a node with nothing to show), the button draws a plain face of
// PLAIN_FACE_SIZE itself, so it still shows where it is, its caption (drawn by
// whoever placed it) still sits on something, and it still takes touches:
// every dialog can be answered.
#pragma once

#include <functional>

#include "engine/scene/Node.h"

namespace eng {

class ImageButton : public Node {
public:
    using Callback = std::function<void(Ref* sender)>;
    // `pressed` may be null (the normal node is shown while held).
    static ImageButton* create(Node* normal, Node* pressed, Callback onClick);
    // The plain face's size: the game's dialog buttons are this big.
    static constexpr float PLAIN_FACE_WIDTH = 295.f;
    static constexpr float PLAIN_FACE_HEIGHT = 100.f;

    void setCallback(Callback cb) { callback_ = std::move(cb); }
    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }
    // Shows the pressed node (or the normal one).
    virtual void selected();
    virtual void unselected();
    bool isSelected() const { return selected_; }
    // Runs the click callback with this button as the sender.
    virtual void activate();
    // The button's box in world space, for hit tests.
    Rect worldRect() const;

    Node* getNormalImage() const { return normal_; }
    Node* getSelectedImage() const { return pressed_; }
    // The picture could not be had and the button draws its own face.
    bool hasPlainFace() const { return plainFace_; }

protected:
    ImageButton() = default;
    void initButton(Node* normal, Node* pressed, Callback onClick);
    Node* normal_ = nullptr;   // child
    Node* pressed_ = nullptr;  // child, hidden unless held
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
    bool plainFace_ = false;
};

// A button whose face is a text label.
class TextButton : public ImageButton {
public:
    static TextButton* create(const std::string& text, const std::string& fontFile, float size,
                              Callback onClick);
};

// Holds buttons and routes one touch at a time to them: a touch that begins on
// an enabled button and ends on it clicks; the pressed image shows while the
// finger is on the button. Disabled as a whole with setEnabled(false).
class ButtonMenu : public Node {
public:
    static ButtonMenu* create();
    static ButtonMenu* create(const std::vector<ImageButton*>& items);
    void addChild(Node* child) override;
    void addChild(Node* child, int z) override;
    void addChild(Node* child, int z, int tag) override;
    void setEnabled(bool e);
    bool isEnabled() const { return enabled_; }
    void onEnter() override;
    void onExit() override;

    // Touch handling (design-space points), called by the menu's listener.
    bool touchBegan(const Vec2& worldPoint);
    void touchMoved(const Vec2& worldPoint);
    void touchEnded(const Vec2& worldPoint);
    void touchCancelled();

protected:
    ButtonMenu() = default;
    bool enabled_ = true;
    ImageButton* tracked_ = nullptr;  // not owned: a child of this menu
    Ref* listener_ = nullptr;         // not owned: the event dispatcher holds it
    ImageButton* itemAt(const Vec2& worldPoint) const;
    bool owns(const ImageButton* item) const;
};

}  // namespace eng
