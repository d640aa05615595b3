#include "engine/ui/ImageButton.h"

#include <algorithm>

#include "engine/core/Assert.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/ShapeNode.h"
#include "engine/ui/HitTest.h"

namespace eng {

// ---- ImageButton -------------------------------------------------------------

namespace {

// Nothing to show: no node, or one of no size (a sprite whose picture failed).
bool isBlank(const Node* face) {
    if (!face) return true;
    const Size s = face->getBoundingBox().size;
    return !(s.width > 0.f && s.height > 0.f);
}

// A rounded slab with a darker rim and a lighter upper half, in the warm
// browns and golds of the game's own buttons; darker while held.
Node* plainFace(bool pressed) {
    const float w = ImageButton::PLAIN_FACE_WIDTH, h = ImageButton::PLAIN_FACE_HEIGHT;
    ShapeNode* face = ShapeNode::create();
    face->setContentSize(Size(w, h));
    const auto slab = [face](float inset, float radius, const Color4F& c) {
        const float x0 = inset, y0 = inset, x1 = ImageButton::PLAIN_FACE_WIDTH - inset,
                    y1 = ImageButton::PLAIN_FACE_HEIGHT - inset;
        face->drawSolidRect(Vec2(x0 + radius, y0), Vec2(x1 - radius, y1), c);
        face->drawSolidRect(Vec2(x0, y0 + radius), Vec2(x1, y1 - radius), c);
        for (const Vec2& corner : {Vec2(x0 + radius, y0 + radius), Vec2(x1 - radius, y0 + radius),
                                   Vec2(x0 + radius, y1 - radius), Vec2(x1 - radius, y1 - radius)})
            face->drawSolidCircle(corner, radius, c, 16);
    };
    const float shade = pressed ? 0.8f : 1.f;
    slab(0.f, 24.f, Color4F(0.16f, 0.07f, 0.f, 1.f));
    slab(5.f, 19.f, Color4F(0.78f * shade, 0.55f * shade, 0.2f * shade, 1.f));
    // The sheen on the upper half: a pill of its own.
    const Color4F sheen(0.9f * shade, 0.7f * shade, 0.33f * shade, 1.f);
    const float y0 = h * 0.52f, y1 = h - 11.f, r = (y1 - y0) * 0.5f;
    face->drawSolidRect(Vec2(12.f + r, y0), Vec2(w - 12.f - r, y1), sheen);
    face->drawSolidCircle(Vec2(12.f + r, y0 + r), r, sheen, 16);
    face->drawSolidCircle(Vec2(w - 12.f - r, y0 + r), r, sheen, 16);
    return face;
}

}  // namespace

ImageButton* ImageButton::create(Node* normal, Node* pressed, Callback onClick) {
    auto* b = new ImageButton();
    b->initButton(normal, pressed, std::move(onClick));
    return autoreleased(b);
}

void ImageButton::initButton(Node* normal, Node* pressed, Callback onClick) {
    init();
    setAnchorPoint(Vec2(0.5f, 0.5f));
    callback_ = std::move(onClick);
    if (pressed == normal) pressed = nullptr;
    if (isBlank(normal)) {
        // A picture that failed to load (logged where it failed): a face of
        // our own, so the button can still be seen and pressed.
        logError("ImageButton: the button's picture is missing; it gets a plain face");
        plainFace_ = true;
        normal = plainFace(false);
        pressed = plainFace(true);
    } else if (pressed && isBlank(pressed)) {
        pressed = nullptr;  // the normal face shows while held
    }
    // The button is as big as its face as drawn, scale included.
    const Size face = normal->getBoundingBox().size;
    setContentSize(face);
    const Vec2 centre(face.width * 0.5f, face.height * 0.5f);
    normal_ = normal;
    normal_->setAnchorPoint(Vec2(0.5f, 0.5f));
    normal_->setPosition(centre);
    addChild(normal_);
    if (pressed) {
        // Centred too, so a pressed face drawn a little larger grows evenly.
        pressed_ = pressed;
        pressed_->setAnchorPoint(Vec2(0.5f, 0.5f));
        pressed_->setPosition(centre);
        pressed_->setVisible(false);
        addChild(pressed_);
    }
}

void ImageButton::selected() {
    selected_ = true;
    if (pressed_) {
        normal_->setVisible(false);
        pressed_->setVisible(true);
    }
}

void ImageButton::unselected() {
    selected_ = false;
    if (pressed_) {
        pressed_->setVisible(false);
        normal_->setVisible(true);
    }
}

void ImageButton::activate() {
    if (!enabled_ || !callback_) return;
    // The callback may remove this button (a dialog dismissing itself): keep
    // the button and the function alive until it returns.
    Callback cb = callback_;
    retain();
    cb(this);
    release();
}

Rect ImageButton::worldRect() const { return worldBoxOf(this); }

// ---- TextButton --------------------------------------------------------------

TextButton* TextButton::create(const std::string& text, const std::string& fontFile, float size,
                               Callback onClick) {
    auto* b = new TextButton();
    Label* normal = Label::create(text, fontFile, size);
    // Held, the text swells a little, the way a pressed picture does.
    Label* pressed = Label::create(text, fontFile, size);
    if (pressed) pressed->setScale(1.1f);
    b->initButton(normal, pressed, std::move(onClick));
    return autoreleased(b);
}

// ---- ButtonMenu --------------------------------------------------------------

ButtonMenu* ButtonMenu::create() {
    auto* m = new ButtonMenu();
    m->init();
    // No size of its own: the buttons sit in the parent's coordinates.
    m->setAnchorPoint(Vec2(0.f, 0.f));
    return autoreleased(m);
}

ButtonMenu* ButtonMenu::create(const std::vector<ImageButton*>& items) {
    ButtonMenu* m = create();
    for (ImageButton* item : items) {
        if (item) {
            m->addChild(item);
        } else {
            logError("ButtonMenu: a null button was left out");
        }
    }
    return m;
}

void ButtonMenu::addChild(Node* child) {
    ENG_ASSERT(dynamic_cast<ImageButton*>(child), "ButtonMenu holds only buttons");
    Node::addChild(child);
}

void ButtonMenu::addChild(Node* child, int z) {
    ENG_ASSERT(dynamic_cast<ImageButton*>(child), "ButtonMenu holds only buttons");
    Node::addChild(child, z);
}

void ButtonMenu::addChild(Node* child, int z, int tag) {
    ENG_ASSERT(dynamic_cast<ImageButton*>(child), "ButtonMenu holds only buttons");
    Node::addChild(child, z, tag);
}

void ButtonMenu::setEnabled(bool e) {
    enabled_ = e;
    // A press in progress when the menu is switched off never clicks.
    if (!e) touchCancelled();
}

void ButtonMenu::onEnter() {
    Node::onEnter();
    attachControlListener(this, listener_);
}

void ButtonMenu::onExit() {
    touchCancelled();
    detachControlListener(listener_);
    Node::onExit();
}

ImageButton* ButtonMenu::itemAt(const Vec2& worldPoint) const {
    // Topmost first: the last drawn button wins where two overlap.
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        auto* b = dynamic_cast<ImageButton*>(*it);
        if (b && b->isVisible() && b->isEnabled() && b->worldRect().containsPoint(worldPoint)) return b;
    }
    return nullptr;
}

bool ButtonMenu::owns(const ImageButton* item) const {
    return item && std::find(children_.begin(), children_.end(), item) != children_.end();
}

bool ButtonMenu::touchBegan(const Vec2& worldPoint) {
    if (!enabled_ || !isShownInTree(this)) return false;
    tracked_ = itemAt(worldPoint);
    if (!tracked_) return false;
    tracked_->selected();
    return true;
}

void ButtonMenu::touchMoved(const Vec2& worldPoint) {
    if (!owns(tracked_)) {
        tracked_ = nullptr;  // the button was taken out of the menu while held
        return;
    }
    const bool onIt = itemAt(worldPoint) == tracked_;
    if (onIt && !tracked_->isSelected()) tracked_->selected();
    if (!onIt && tracked_->isSelected()) tracked_->unselected();
}

void ButtonMenu::touchEnded(const Vec2& worldPoint) {
    ImageButton* item = tracked_;
    tracked_ = nullptr;
    if (!owns(item)) return;
    const bool click = enabled_ && itemAt(worldPoint) == item;
    item->unselected();
    // Last: the click may remove this menu from the scene.
    if (click) item->activate();
}

void ButtonMenu::touchCancelled() {
    if (owns(tracked_)) tracked_->unselected();
    tracked_ = nullptr;
}

}  // namespace eng
