#include "desktop/ButtonFocus.h"

#include <algorithm>
#include <cmath>

#include "AdvGame/AdvGameLayer.h"
#include "desktop/DesktopArt.h"
#include "desktop/TouchOut.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/HitTest.h"
#include "engine/ui/ImageButton.h"
#include "engine/ui/Slider.h"

namespace {

// Fronts remembered for giving the focus back.
constexpr size_t MAX_KEPT = 8;

bool onScreen(const eng::Rect& box) {
    const eng::Size design = eng::Engine::instance().designSize();
    const eng::Vec2 c(box.midX(), box.midY());
    return c.x >= 0.f && c.x <= design.width && c.y >= 0.f && c.y <= design.height;
}

void addSpot(eng::Node* n, std::vector<ButtonFocus::Target>& out) {
    if (!n || !eng::isShownInTree(n)) return;
    const eng::Rect box = eng::worldBoxOf(n);
    if (onScreen(box)) out.push_back({n, ButtonFocus::Kind::Spot, box});
}

eng::Rect united(const eng::Rect& a, const eng::Rect& b) {
    const float x0 = std::min(a.minX(), b.minX()), y0 = std::min(a.minY(), b.minY());
    const float x1 = std::max(a.maxX(), b.maxX()), y1 = std::max(a.maxY(), b.maxY());
    return eng::Rect(x0, y0, x1 - x0, y1 - y0);
}

// A slider as the player sees it: its track, its thumb wherever the value
// puts it (half of it past either end), and the pieces drawn beside it that
// touch its ends (the rounded caps of its groove).
eng::Rect sliderLook(eng::Slider* slider) {
    const eng::Rect track = eng::worldBoxOf(slider);
    eng::Rect box = track;
    float reach = 0.f;
    for (eng::Node* child : slider->getChildren()) {
        if (!child->isVisible()) continue;
        const eng::Rect b = eng::worldBoxOf(child);
        box = united(box, b);
        // The thumb: narrower than the track, it travels along it.
        if (b.size.width < track.size.width / 2.f) reach = std::max(reach, b.size.width / 2.f);
    }
    box = united(box, eng::Rect(track.minX() - reach, box.minY(), track.size.width + 2.f * reach, 0.f));
    constexpr float TOUCHING = 2.f;
    if (eng::Node* parent = slider->getParent()) {
        for (eng::Node* piece : parent->getChildren()) {
            if (piece == slider || !piece->isVisible() || dynamic_cast<eng::Slider*>(piece)) continue;
            const eng::Rect b = eng::worldBoxOf(piece);
            const bool level = b.midY() >= track.minY() && b.midY() <= track.maxY() &&
                               b.size.height <= track.size.height * 2.f;
            const bool atAnEnd = std::fabs(b.maxX() - track.minX()) <= TOUCHING ||
                                 std::fabs(b.minX() - track.maxX()) <= TOUCHING;
            if (level && atAnEnd) box = united(box, b);
        }
    }
    return box;
}

void collect(eng::Node* n, std::vector<ButtonFocus::Target>& out) {
    if (!n->isVisible()) return;
    if (auto* promo = dynamic_cast<AdvGameLayer*>(n)) {
        // The cross-promotion takes taps anywhere: its download button and
        // its close corner are the places a player taps.
        addSpot(promo->getDownloadButton(), out);
        addSpot(promo->getCloseButton(), out);
        return;
    }
    if (auto* button = dynamic_cast<eng::ImageButton*>(n)) {
        const auto* menu = dynamic_cast<const eng::ButtonMenu*>(button->getParent());
        const eng::Rect box = button->worldRect();
        if (button->isEnabled() && (!menu || menu->isEnabled()) && onScreen(box))
            out.push_back({button, ButtonFocus::Kind::Button, box});
        return;
    }
    if (auto* slider = dynamic_cast<eng::Slider*>(n)) {
        const eng::Rect box = sliderLook(slider);
        if (slider->isEnabled() && onScreen(box)) out.push_back({slider, ButtonFocus::Kind::Slider, box});
        return;
    }
    for (eng::Node* child : n->getChildren()) collect(child, out);
}

eng::Vec2 centreOf(const eng::Rect& r) { return eng::Vec2(r.midX(), r.midY()); }

eng::Vec2 directionFor(int key) {
    switch (key) {
        case eng::KEY_LEFT_ARROW:
            return eng::Vec2(-1.f, 0.f);
        case eng::KEY_RIGHT_ARROW:
            return eng::Vec2(1.f, 0.f);
        case eng::KEY_UP_ARROW:
            return eng::Vec2(0.f, 1.f);
        case eng::KEY_DOWN_ARROW:
            return eng::Vec2(0.f, -1.f);
        default:
            return eng::Vec2(0.f, 0.f);
    }
}

// The point on a slider's track for `value`.
eng::Vec2 sliderPoint(eng::Slider* s, float value) {
    const float range = s->getMaximumValue() - s->getMinimumValue();
    const float f = range > 0.f ? (value - s->getMinimumValue()) / range : 0.f;
    const eng::Size size = s->getContentSize();
    return s->nodeToWorldTransform().apply(eng::Vec2(std::clamp(f, 0.f, 1.f) * size.width, size.height / 2));
}

}  // namespace

ButtonFocus::ButtonFocus(TouchOut& out) : out_(out) {}

// Out of line: the nodes are only declared in the header.
ButtonFocus::~ButtonFocus() = default;

std::vector<ButtonFocus::Target> ButtonFocus::targets(eng::Node* root) {
    std::vector<Target> out;
    if (root && eng::isShownInTree(root)) collect(root, out);
    return out;
}

void ButtonFocus::follow(eng::Node* root) {
    if (root == root_.get()) return;
    release();
    if (root_ && focus_) {
        kept_.erase(std::remove_if(kept_.begin(), kept_.end(),
                                   [&](const auto& k) { return k.first.get() == root_.get(); }),
                    kept_.end());
        kept_.emplace_back(root_, focus_);
    }
    // Fronts that are gone no longer give anything back.
    kept_.erase(
        std::remove_if(kept_.begin(), kept_.end(), [](const auto& k) { return !k.first->isRunning(); }),
        kept_.end());
    if (kept_.size() > MAX_KEPT) kept_.erase(kept_.begin());
    root_.reset(root);
    focus_.reset();
    for (auto it = kept_.rbegin(); it != kept_.rend(); ++it) {
        if (it->first.get() == root_.get()) {
            focus_ = it->second;
            kept_.erase(std::next(it).base());
            break;
        }
    }
}

eng::Node* ButtonFocus::focused(eng::Node* root) {
    follow(root);
    const std::vector<Target> all = targets(root);
    if (all.empty()) return nullptr;
    for (const Target& t : all)
        if (t.node == focus_.get()) return t.node;
    // Until a key moves it: the first button in the tree, the order the
    // screen built them in (the menu's first mode, a dialog's first answer),
    // found afresh each time, so that one still sliding in when the front
    // appeared is not passed over.
    for (const Target& t : all)
        if (t.kind != Kind::Slider) return t.node;
    return all.front().node;
}

void ButtonFocus::release() {
    if (!holding_) return;
    holding_ = false;
    out_.cancelled(heldAt_);
}

void ButtonFocus::move(const std::vector<Target>& all, const Target& from, const eng::Vec2& dir) {
    // The nearest control that way, a step aside counting as two ahead, so
    // that the next row wins over a control straight beyond it.
    const eng::Vec2 c = centreOf(from.box);
    const Target* best = nullptr;
    float bestScore = 0.f;
    for (const Target& t : all) {
        if (t.node == from.node) continue;
        const eng::Vec2 d = centreOf(t.box) - c;
        const float ahead = d.x * dir.x + d.y * dir.y;
        if (ahead <= 1.f) continue;
        const float aside = std::fabs(d.x * dir.y - d.y * dir.x);
        const float score = ahead * ahead + 4.f * aside * aside;
        if (!best || score < bestScore) {
            best = &t;
            bestScore = score;
        }
    }
    if (best) focus_.reset(best->node);
}

void ButtonFocus::onKey(eng::Node* root, int key, bool down, bool shown) {
    eng::Node* now = focused(root);
    const bool press = key == eng::KEY_ENTER || key == eng::KEY_SPACE;
    if (!down) {
        // The press ends where it began, as a click that stays on its button.
        if (press && holding_) {
            holding_ = false;
            out_.ended(heldAt_);
        }
        return;
    }
    if (!now || !shown) return;
    const std::vector<Target> all = targets(root);
    const Target* from = nullptr;
    for (const Target& t : all)
        if (t.node == now) from = &t;
    if (!from) return;
    if (press) {
        if (from->kind == Kind::Slider) return;
        release();
        heldAt_ = centreOf(from->box);
        holding_ = true;
        out_.began(heldAt_);
        return;
    }
    const eng::Vec2 dir = directionFor(key);
    if (dir.x == 0.f && dir.y == 0.f) return;
    if (from->kind == Kind::Slider && dir.y == 0.f) {
        auto* s = static_cast<eng::Slider*>(from->node);
        const float range = s->getMaximumValue() - s->getMinimumValue();
        const float value = std::clamp(s->getValue() + dir.x * SLIDER_STEP * range, s->getMinimumValue(),
                                       s->getMaximumValue());
        out_.tap(sliderPoint(s, value));
        return;
    }
    release();
    move(all, *from, dir);
}

void ButtonFocus::sync(eng::Node* root, bool shown, eng::Node* layer) {
    eng::Node* now = root ? focused(root) : nullptr;
    if (!root) follow(nullptr);
    if (!ring_ && ringMissing_) return;
    if (!ring_ || ring_->getParent() != layer) {
        if (ring_) ring_->removeFromParent();
        const float size = static_cast<float>(desktopart::FOCUS_SIZE);
        const float inset = static_cast<float>(desktopart::FOCUS_INSET);
        eng::Sprite* picture = eng::Sprite::create(desktopart::FOCUS_PICTURE);
        if (!picture) {
            // Said once; the keys work on without the ring.
            eng::logError("keys: no focus picture %s; the focus is not drawn", desktopart::FOCUS_PICTURE);
            ringMissing_ = true;
        }
        ring_.reset(picture ? eng::NineSliceSprite::createWithSprite(
                                  picture, eng::Rect(inset, inset, size - 2 * inset, size - 2 * inset))
                            : nullptr);
        if (!ring_) return;
        ring_->setAnchorPoint(eng::Vec2(0.f, 0.f));
        layer->addChild(ring_.get());
    }
    if (!now || !shown) {
        ring_->setVisible(false);
        return;
    }
    eng::Rect box;
    for (const Target& t : targets(root))
        if (t.node == now) box = t.box;
    // The ring stands a little outside the control, in the layer's space.
    const float out = desktopart::FOCUS_INSET * 0.55f;
    const eng::Vec2 at = layer->convertToNodeSpace(eng::Vec2(box.origin.x - out, box.origin.y - out));
    ring_->setPosition(at);
    ring_->setContentSize(eng::Size(box.size.width + 2 * out, box.size.height + 2 * out));
    ring_->setVisible(true);
}
