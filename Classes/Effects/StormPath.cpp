/*
 * Builds a random zig-zag of points and covers it with lightning sprites. walk fills the caller's
 * array and returns the count, which layout needs to turn each pair of neighbouring points into
 * one stretched and turned sprite in the draw list. Neither keeps state between calls.
 */
#include "Effects/StormPath.h"

#include <cmath>

#include "Effects/ListStorm.h"
#include "engine/core/Assert.h"
#include "engine/core/Random.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteDrawList.h"

namespace {

constexpr float DEGREES_PER_RADIAN = 57.29578f;
// A stride that strays within this of a band edge is put back this far inside.
constexpr float BAND_MARGIN = 10.f;
constexpr float BAND_PUSH = 15.f;

float& across(eng::Vec2& p, bool acrossIsY) { return acrossIsY ? p.y : p.x; }

// Lightning is only seen: it draws from the generator of looks, never the game's.
float lookFloat(float a, float b) { return a + eng::Random::looks().next01() * (b - a); }

}  // namespace

int StormPath::walk(const Walk& w, const Band* band, eng::Vec2* path, int capacity) {
    ENG_ASSERT(path && capacity >= 2, "StormPath::walk: a path needs room for its start and its end");
    eng::Vec2 current = w.start;
    int i = 0;
    float distance = 0.f;
    do {
        path[i] = current;
        eng::Vec2 d = w.end - current;
        const float r1 = lookFloat(-w.jitter, w.jitter);
        const float r2 = lookFloat(-w.jitter, w.jitter);
        // With d = (10, 0) and both draws 0.5, d.y becomes 5 and d.x then becomes 10 + 5 * 0.5 =
        // 12.5.
        d.y += d.x * r1;
        d.x += d.y * r2;  // with the new d.y
        distance = d.length();
        current += d.normalized() * w.step;
        ++i;
        if (band) {
            float& c = across(current, band->acrossIsY);
            // In a band from 0 to 100, a stride to 95 is put back to 85 and one to 4 goes to 15.
            // Only strides are held: the start and the end are stored as given.
            if (c > band->upper - BAND_MARGIN) {
                c = band->upper - BAND_PUSH;
            } else if (c < band->lower + BAND_MARGIN) {
                c = band->lower + BAND_PUSH;
            }
        }
    } while (distance > w.stopDistance && i < capacity - 1);
    // The loop fills at most capacity - 1 slots, so this one is free; with a capacity of 2 the
    // path is just start and end.
    path[i] = w.end;
    return i + 1;
}

void StormPath::layout(const eng::Vec2* path, int count, ListStorm& frames, float frameHeight,
                       float widthFactor, eng::SpriteDrawList& out) {
    const int lastUsable = frames.frameCount() - 1;
    for (int i = 0; i + 1 < count; ++i) {
        const eng::Vec2& a = path[i];
        const eng::Vec2& b = path[i + 1];
        const eng::Vec2 d = b - a;
        const float angle = std::atan2(d.y, d.x) * DEGREES_PER_RADIAN;
        const float scale = d.length() / frameHeight;
        // With 8 frames lastUsable is 7, so a draw of 0.5 picks frame 3.
        const int index = static_cast<int>(eng::Random::looks().next01() * static_cast<float>(lastUsable));
        eng::Sprite* s = frames.get(index);
        s->setScaleY(scale);
        s->setScaleX(widthFactor * scale);
        s->setRotation(90.f - angle);  // the frame stands upright; rotation runs clockwise
        s->setPosition((a + b) * 0.5f);
        out.add(s);
    }
}
