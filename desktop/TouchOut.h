// How the keyboard and the controller make their moves: as touches, the same
// path a mouse click takes, so every rule the game has for touches holds for
// them too.
#pragma once

#include "engine/core/Geometry.h"

class TouchOut {
public:
    virtual ~TouchOut() = default;
    // Design-space points; the touch is the engine's one touch at a time.
    virtual void began(const eng::Vec2& p) = 0;
    virtual void ended(const eng::Vec2& p) = 0;
    virtual void cancelled(const eng::Vec2& p) = 0;
    // Touches posted that the game has not been given yet.
    virtual bool pending() const = 0;
    void tap(const eng::Vec2& p) {
        began(p);
        ended(p);
    }
};
