// A band of three parallel lightning bolts (the line gem's show): the body
// shared by StormEfxHozirontal and StormEfxVertical, which differ only in
// the band's direction. The lines sit a quarter of the band width apart,
// and every stride of their walks is held inside the band's edges. Like
// every lightning node it draws its segments itself and removes itself when
// its lifetime has run out (see StormNode).
#pragma once

#include <array>

#include "Effects/StormNode.h"

class StormBand : public StormNode {
public:
    static constexpr int LINES = 3;
    static constexpr int LINE_CAPACITY = 30;
    // Where the line gem's bands sit on the play layer.
    static constexpr int Z_LINE_SHOW = 20;

    // Lays the three lines out across `start` (its y for a horizontal band,
    // its x for a vertical one), holds the jitter to [0.1, 2] and builds the
    // first paths at once, so the band draws from the frame it is added in.
    // The step must be positive.
    void initStorm(const eng::Vec2& start, const eng::Vec2& end, int bandWidth, float jitter, float step,
                   int framesPerPath, float stopDistance);
    void generateRandomStorm() override;

    bool isHorizontal() const { return horizontal_; }
    int lineCount(int line) const { return counts_[static_cast<size_t>(line)]; }
    const eng::Vec2& linePoint(int line, int i) const {
        return paths_[static_cast<size_t>(line)][static_cast<size_t>(i)];
    }
    const eng::Vec2& lineStart(int line) const { return starts_[static_cast<size_t>(line)]; }
    const eng::Vec2& lineEnd(int line) const { return ends_[static_cast<size_t>(line)]; }
    float lowerEdge() const { return lower_; }
    float upperEdge() const { return upper_; }

protected:
    explicit StormBand(bool horizontal);
    void layoutPaths() override;
    // The line gem's show through `across` (a y for a horizontal band, an x
    // for a vertical one): the whole board wide or high, for 0.75 s.
    void initLineShow(float across);
    // create() of the two directions.
    template <class Band>
    static Band* createBand(int imageId, int rows, int columns, const char* what) {
        auto* band = new Band();
        if (!band->initWithImage(imageId, rows, columns, what)) {
            band->release();
            return nullptr;
        }
        return eng::autoreleased(band);
    }

    const bool horizontal_;
    std::array<std::array<eng::Vec2, LINE_CAPACITY>, LINES> paths_;
    int bandWidth_ = 0;
    float lower_ = 0.f, upper_ = 0.f;  // across the band: y when horizontal, x when vertical
    std::array<eng::Vec2, LINES> starts_, ends_;
    std::array<int, LINES> counts_{};
};
