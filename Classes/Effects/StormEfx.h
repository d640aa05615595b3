// One lightning bolt: a zig-zag path from a start point to an end point,
// built by a random walk and rebuilt every few frames, each segment drawn
// with a random frame of the lightning strip stretched along it. It flickers
// like a discharge and removes itself when its lifetime has run out (see
// StormNode).
//
// Use: create, initStorm, setLifeTime, add to the play layer and forget it.
//
//     if (StormEfx* bolt = StormEfx::create(ResId::IMG_THUNDER, 1, 8)) {
//         bolt->initStorm(from, to, 1.f, 80.f, 4, 80.f);
//         bolt->setLifeTime(StormEfx::strikeLifeTime(targetsLeft));
//         layer->addChild(bolt, StormEfx::Z_STRIKE);
//     }
//
// createStrike makes exactly that bolt for a colour gem's strike.
#pragma once

#include <array>

#include "Effects/StormNode.h"

class StormEfx : public StormNode {
public:
    static constexpr int PATH_CAPACITY = 500;
    // Where the colour gem's strike bolts sit on the play layer.
    static constexpr int Z_STRIKE = 10;

    // None (logged) when the picture is missing or cannot be cut into rows x
    // columns frames: callers skip the effect.
    static StormEfx* create(int imageId, int rows, int columns);
    // The bolt of a colour gem striking its next target: from the gem's
    // cell home to the target's (both raised half a cell), with `targetsLeft`
    // targets not yet struck. Not added anywhere; none as for create.
    static StormEfx* createStrike(const eng::Vec2& fromHome, const eng::Vec2& toHome, int targetsLeft);
    // 0.5 s, plus 0.04 s for each target not yet struck unless that extra
    // passes 10 s.
    static float strikeLifeTime(int targetsLeft);

    // The jitter is held to [0.5, 2]. The path is built on the next frame,
    // so until then the bolt draws nothing. The step must be positive.
    void initStorm(const eng::Vec2& start, const eng::Vec2& end, float jitter, float step, int framesPerPath,
                   float stopDistance);
    void generateRandomStorm() override;

    int pathCount() const { return count_; }
    const eng::Vec2& pathPoint(int i) const { return path_[static_cast<size_t>(i)]; }
    const eng::Vec2& start() const { return start_; }
    const eng::Vec2& end() const { return end_; }

protected:
    StormEfx();
    void layoutPaths() override;

    std::array<eng::Vec2, PATH_CAPACITY> path_;
    int count_ = 0;
    eng::Vec2 start_, end_;
};
