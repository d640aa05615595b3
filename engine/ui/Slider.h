// A horizontal slider: a track, a progress picture over the track up to the
// value, and a thumb. Dragging the thumb (or touching the track) changes the
// value; every change, from a drag or from setValue, fires the value-changed
// callback. Anchor (0.5, 0.5); content size = the track's.
#pragma once

#include <functional>

#include "engine/scene/Node.h"

namespace eng {

class Sprite;

class Slider : public Node {
public:
    using ValueChanged = std::function<void(Slider* slider)>;
    static Slider* create(Sprite* track, Sprite* progress, Sprite* thumb);

    void setMinimumValue(float v);
    void setMaximumValue(float v);
    float getMinimumValue() const { return min_; }
    float getMaximumValue() const { return max_; }
    // Clamped to [min, max]; fires the callback when the value changes.
    void setValue(float v);
    float getValue() const { return value_; }
    void setValueChanged(ValueChanged cb) { changed_ = std::move(cb); }
    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }
    void onEnter() override;
    void onExit() override;

    // Touch handling, public for tests (design-space points).
    bool touchBegan(const Vec2& worldPoint);
    void touchMoved(const Vec2& worldPoint);
    void touchEnded(const Vec2& worldPoint);
    void touchCancelled() { dragging_ = false; }

protected:
    Slider() = default;
    Sprite* track_ = nullptr;     // child
    Sprite* progress_ = nullptr;  // child
    Sprite* thumb_ = nullptr;     // child
    float min_ = 0.f, max_ = 1.f, value_ = 0.f;
    bool enabled_ = true;
    bool dragging_ = false;
    ValueChanged changed_;
    Rect progressRect_;        // the progress sprite's whole region; the value cuts its width
    Ref* listener_ = nullptr;  // not owned: the event dispatcher holds it
    void layoutValue();
    void applyValue(float v);  // clamps, lays out, fires the callback on a change
    float valueForPoint(const Vec2& worldPoint) const;
};

}  // namespace eng
