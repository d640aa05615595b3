// Whether the player still has a move, and the hint that points at one after
// ten idle seconds.
#include <cstdint>
#include <cstring>

#include "App/BaseLayer.h"
#include "App/MySprite.h"
#include "App/ResIds.h"
#include "Board/BoardTypes.h"
#include "Board/DiaMice.h"
#include "Play/NewPlay.h"
#include "Util/Util.h"
#include "engine/actions/Action.h"
#include "engine/actions/Motion.h"
#include "engine/actions/Sequences.h"
#include "engine/core/Assert.h"
#include "engine/scene/Sprite.h"

namespace {

// The colours of the board with a border of two cells that match nothing, so
// that the pattern tests need no bounds checks. Indices are cell + 2. Small
// and flat: the search runs on every rest of the board and in every deal.
constexpr int PAD = 2;
constexpr int8_t OUTSIDE = -100;
struct TypeGrid {
    int8_t t[board::ROWS + 2 * PAD][board::COLS + 2 * PAD];
    bool sameColor[board::ROWS][board::COLS];
    int at(int x, int y) const { return t[x + PAD][y + PAD]; }
};

void fillGrid(const ContainDia (&cells)[board::ROWS][board::COLS], TypeGrid& g) {
    std::memset(g.t, OUTSIDE, sizeof g.t);
    for (int x = 0; x < board::ROWS; ++x) {
        for (int y = 0; y < board::COLS; ++y) {
            const DiaMice* gem = cells[x][y].dia;
            g.t[x + PAD][y + PAD] = static_cast<int8_t>(gem->type);
            g.sameColor[x][y] = gem->bonnus == SameColor;
        }
    }
}

// A cell whose gem can move one step to make a line of three with (x, y)'s
// colour, or (-1, -1).
Vec2I findMoveAround(const TypeGrid& g, int x, int y) {
    const int t = g.at(x, y);
    // The diagonal neighbours d0 (+1, +1), d1 (-1, +1), d2 (-1, -1), d3 (+1, -1).
    const bool f0 = g.at(x + 1, y + 1) == t;
    const bool f1 = g.at(x - 1, y + 1) == t;
    const bool f2 = g.at(x - 1, y - 1) == t;
    const bool f3 = g.at(x + 1, y - 1) == t;
    if (f0 | f1 | f2 | f3) {
        // Stepping sideways or up/down lines the gem up with a diagonal and
        // the gem beyond it; or two diagonals on one side take it between them.
        const bool beyond = (f0 && (g.at(x + 2, y + 1) == t || g.at(x + 1, y + 2) == t)) ||
                            (f1 && (g.at(x - 2, y + 1) == t || g.at(x - 1, y + 2) == t)) ||
                            (f2 && (g.at(x - 2, y - 1) == t || g.at(x - 1, y - 2) == t)) ||
                            (f3 && (g.at(x + 2, y - 1) == t || g.at(x + 1, y - 2) == t));
        const bool between = (f0 && f1) || (f1 && f2) || (f2 && f3) || (f3 && f0);
        if (beyond || between) return Vec2I(x, y);
    }
    // A gap in a straight line: the far gem steps into it.
    if (y + 3 < board::COLS && g.at(x, y + 1) == t && g.at(x, y + 3) == t) return Vec2I(x, y + 3);
    if (y - 3 >= 0 && g.at(x, y - 1) == t && g.at(x, y - 3) == t) return Vec2I(x, y - 3);
    if (x + 3 < board::ROWS && g.at(x + 1, y) == t && g.at(x + 3, y) == t) return Vec2I(x + 3, y);
    if (x - 3 >= 0 && g.at(x - 1, y) == t && g.at(x - 3, y) == t) return Vec2I(x - 3, y);
    return Vec2I(-1, -1);
}

// The same search over all cells at once, one bit per cell (bit x * 8 + y),
// one mask per colour. It only says which cells have a move; the first of
// them in board order is then looked at cell by cell for the gem to point at.
using Mask = uint64_t;
static_assert(board::ROWS == 8 && board::COLS == 8, "the masks hold a row in each byte");
constexpr Mask EVERY_ROW = 0x0101010101010101ULL;

// The cells whose neighbour at (dx, dy) is in `m`.
template <int dx, int dy>
constexpr Mask neighbourIn(Mask m) {
    constexpr int shift = board::COLS * dx + dy;
    Mask n = shift >= 0 ? m >> shift : m << -shift;
    // A step past the right or left edge would wrap into the next row.
    if constexpr (dy > 0) n &= ~((((1ULL << dy) - 1) << (board::COLS - dy)) * EVERY_ROW);
    if constexpr (dy < 0) n &= ~(((1ULL << -dy) - 1) * EVERY_ROW);
    return n;
}

// The cells of `m` that findMoveAround would find a move for.
constexpr Mask cellsWithMove(Mask m) {
    const Mask f0 = neighbourIn<1, 1>(m), f1 = neighbourIn<-1, 1>(m);
    const Mask f2 = neighbourIn<-1, -1>(m), f3 = neighbourIn<1, -1>(m);
    const Mask beyond = (f0 & (neighbourIn<2, 1>(m) | neighbourIn<1, 2>(m))) |
                        (f1 & (neighbourIn<-2, 1>(m) | neighbourIn<-1, 2>(m))) |
                        (f2 & (neighbourIn<-2, -1>(m) | neighbourIn<-1, -2>(m))) |
                        (f3 & (neighbourIn<2, -1>(m) | neighbourIn<1, -2>(m)));
    const Mask between = (f0 & f1) | (f1 & f2) | (f2 & f3) | (f3 & f0);
    const Mask gaps =
        (neighbourIn<0, 1>(m) & neighbourIn<0, 3>(m)) | (neighbourIn<0, -1>(m) & neighbourIn<0, -3>(m)) |
        (neighbourIn<1, 0>(m) & neighbourIn<3, 0>(m)) | (neighbourIn<-1, 0>(m) & neighbourIn<-3, 0>(m));
    return m & (beyond | between | gaps);
}

constexpr float ARROW_NEAR = 50.f;
constexpr float ARROW_FAR = 70.f;
constexpr float ARROW_BOB = 0.5f;

}  // namespace

bool NewPlay::checkEatAble() { return findMove(hintPos); }

bool NewPlay::findMove(eng::Vec2& at) const {
    // Colours -1..6 (-1: colourless) in masks 0..7.
    Mask colours[board::MAX_TYPE + 2] = {};
    Mask sameColor = 0;
    for (int x = 0; x < board::ROWS; ++x) {
        for (int y = 0; y < board::COLS; ++y) {
            const DiaMice* gem = board[x][y].dia;
            ENG_ASSERT(gem->type >= board::NO_TYPE && gem->type <= board::MAX_TYPE,
                       "a gem colour out of range");
            const Mask bit = 1ULL << (x * board::COLS + y);
            colours[gem->type + 1] |= bit;
            if (gem->bonnus == SameColor) sameColor |= bit;
        }
    }
    Mask found = sameColor;
    for (Mask m : colours) found |= cellsWithMove(m);
    if (!found) return false;

    // The first such cell in board order, from the bottom left.
    const int first = __builtin_ctzll(found);
    const Vec2I c(first / board::COLS, first % board::COLS);
    // A SameColor gem can always be swapped.
    if (sameColor & (1ULL << first)) {
        at = gemCentre(c);
        return true;
    }
    at = gemCentre(checkEatAbleItem(c));
    return true;
}

Vec2I NewPlay::checkEatAbleItem(const Vec2I& c) const {
    TypeGrid grid;
    fillGrid(board, grid);
    return findMoveAround(grid, c.x, c.y);
}

void NewPlay::hint(const eng::Vec2& pos) {
    removeHint();
    eng::Node* layer = getLayer();
    if (!layer) return;
    addHintArrows(layer, pos);
    hintShownAt = Util::systemCurrentMilisecond();
    isHintShown = true;
}

bool NewPlay::hintNow() {
    // Only a board at rest in play has a move found for it (the search runs
    // when the board comes to rest); while gems move the hint would point
    // where the move was.
    if (gameState != Playing || checkAuto != -1 || isSpecialRunning || levelCompletePending ||
        sameColorCell != Vec2I(-1, -1) || !getLayer())
        return false;
    hint(hintPos);
    return true;
}

void NewPlay::addHintArrows(eng::Node* layer, const eng::Vec2& pos) {
    // Above, right, below, left; rotations are clockwise.
    static const eng::Vec2 DIRS[4] = {eng::Vec2(0.f, 1.f), eng::Vec2(1.f, 0.f), eng::Vec2(0.f, -1.f),
                                      eng::Vec2(-1.f, 0.f)};
    for (int i = 0; i < 4; ++i) {
        eng::Sprite* arrow = MySprite::create(ResId::IMG_ARROW);
        if (!arrow) continue;
        arrow->setPosition(pos + DIRS[i] * ARROW_NEAR);
        arrow->setRotation(90.f * static_cast<float>(i));
        arrow->runAction(eng::RepeatForever::create(
            eng::Sequence::create(eng::MoveTo::create(ARROW_BOB, pos + DIRS[i] * ARROW_FAR),
                                  eng::MoveTo::create(ARROW_BOB, pos + DIRS[i] * ARROW_NEAR))));
        layer->addChild(arrow, board::Z_HINT, board::TAG_HINT_FIRST + i);
    }
}

void NewPlay::removeHint() {
    if (isHintShown) {
        if (eng::Node* layer = getLayer()) {
            for (int i = 0; i < 4; ++i) layer->removeChildByTag(board::TAG_HINT_FIRST + i, true);
        }
    }
    idleTime = 0.f;
    isHintShown = false;
}
