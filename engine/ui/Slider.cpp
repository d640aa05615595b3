/*
 * Turns a touch position along a track into a number within a range and draws that number as a cut
 * progress picture and a thumb position. Touches and the setters for value and range all end in
 * one step that clamps, lays the parts out again and then notifies the handler if the value
 * differs. The touch listener is attached on entering the scene and detached on leaving it.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/HitTest.h"

namespace eng {

namespace {

// A missing picture is replaced by an empty sprite, so the layout code can use all three parts
// without null checks.
Sprite* orEmpty(Sprite* s, const char* part) {
    if (s) return s;
    logError("Slider: no picture for the %s; that part stays empty", part);
    return Sprite::create();
}

Rect unionOf(const Rect& a, const Rect& b) {
    float x0 = std::min(a.minX(), b.minX()), y0 = std::min(a.minY(), b.minY());
    float x1 = std::max(a.maxX(), b.maxX()), y1 = std::max(a.maxY(), b.maxY());
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

}  // namespace

Slider* Slider::create(Sprite* track, Sprite* progress, Sprite* thumb) {
    auto* s = new Slider();
    s->init();
    s->setAnchorPoint(Vec2(0.5f, 0.5f));
    s->track_ = orEmpty(track, "track");
    s->progress_ = orEmpty(progress, "progress");
    s->thumb_ = orEmpty(thumb, "thumb");

    const Size size = s->track_->getBoundingBox().size;
    s->setContentSize(size);
    s->track_->setAnchorPoint(Vec2(0.5f, 0.5f));
    s->track_->setPosition(size.width * 0.5f, size.height * 0.5f);
    s->addChild(s->track_, 0);
    // The progress grows from the track's left end; its width is cut to the value.
    s->progressRect_ = s->progress_->getTextureRect();
    s->progress_->setAnchorPoint(Vec2(0.f, 0.5f));
    s->progress_->setPosition(0.f, size.height * 0.5f);
    s->addChild(s->progress_, 1);
    s->thumb_->setAnchorPoint(Vec2(0.5f, 0.5f));
    s->addChild(s->thumb_, 2);
    // Places the thumb for the first time; with the default range and value it sits at the left
    // end and the progress is hidden.
    s->layoutValue();
    return autoreleased(s);
}

void Slider::setMinimumValue(float v) {
    if (!std::isfinite(v)) return;
    min_ = v;
    // The other end is pushed along: a minimum of 5 against a maximum of 1 moves the maximum to 6,
    // and a value of 0 then becomes 5.
    if (min_ >= max_) max_ = min_ + 1.f;
    applyValue(value_);
}

void Slider::setMaximumValue(float v) {
    if (!std::isfinite(v)) return;
    max_ = v;
    if (max_ <= min_) min_ = max_ - 1.f;
    applyValue(value_);
}

void Slider::setValue(float v) {
    // The clamp would turn NaN into the minimum without a word; infinities pass and land on an
    // end.
    if (std::isnan(v)) {
        logError("Slider: NaN value ignored");
        return;
    }
    applyValue(v);
}

void Slider::applyValue(float v) {
    const float old = value_;
    value_ = std::min(max_, std::max(min_, v));
    // Laid out even without a change: the range may have moved under the value.
    layoutValue();
    if (value_ != old && changed_) {
        // The handler may take the slider down with its panel.
        ValueChanged cb = changed_;
        retain();
        cb(this);
        release();
    }
}

void Slider::layoutValue() {
    const Size& size = getContentSize();
    // For a range of 0 to 10, value 2.5 gives 0.25: a 200-wide progress region is cut to 50.
    const float f = max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.f;
    const float w = progressRect_.size.width * f;
    // At the minimum there is no progress to draw: hidden rather than cut to
    // an empty region.
    progress_->setVisible(w > 0.f);
    if (w > 0.f) {
        progress_->setTextureRect(
            Rect(progressRect_.origin.x, progressRect_.origin.y, w, progressRect_.size.height));
    }
    thumb_->setPosition(size.width * f, size.height * 0.5f);
}

float Slider::valueForPoint(const Vec2& worldPoint) const {
    const float w = getContentSize().width;
    // A track without width would mean dividing by zero below.
    if (w <= 0.f) return min_;
    const float x = convertToNodeSpace(worldPoint).x;
    const float f = std::min(1.f, std::max(0.f, x / w));
    return min_ + f * (max_ - min_);
}

bool Slider::touchBegan(const Vec2& worldPoint) {
    if (!enabled_ || !isShownInTree(this)) return false;
    // The thumb may stand out of the track; a touch on it counts too.
    const Rect box = unionOf(worldBoxOf(this), worldBoxOf(thumb_));
    if (!box.containsPoint(worldPoint)) return false;
    dragging_ = true;
    setValue(valueForPoint(worldPoint));
    return true;
}

void Slider::touchMoved(const Vec2& worldPoint) {
    if (!dragging_ || !enabled_) return;
    setValue(valueForPoint(worldPoint));
}

void Slider::touchEnded(const Vec2& worldPoint) {
    if (!dragging_) return;
    // Cleared before the value is set, so the handler already sees the drag as over.
    dragging_ = false;
    if (enabled_) setValue(valueForPoint(worldPoint));
}

void Slider::onEnter() {
    Node::onEnter();
    attachControlListener(this, listener_);
}

void Slider::onExit() {
    dragging_ = false;
    detachControlListener(listener_);
    Node::onExit();
}

}  // namespace eng
