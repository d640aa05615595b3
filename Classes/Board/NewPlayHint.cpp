// Whether the player still has a move, and the hint that points at one after
// ten idle seconds.
#include <cassert>

#include "App/BaseLayer.h"
#include "App/MySprite.h"
#include "Board/BoardTypes.h"
#include "Board/DiaMice.h"
#include "Play/NewPlay.h"
#include "Util/Util.h"
#include "engine/actions/Action.h"
#include "engine/scene/Sprite.h"

namespace {

// The colours of the board with a border of two cells that match nothing, so
// that the pattern tests need no bounds checks. Indices are cell + 2.
constexpr int PAD = 2;
constexpr int OUTSIDE = -100;
struct TypeGrid {
    int t[board::ROWS + 2 * PAD][board::COLS + 2 * PAD];
    int at(int x, int y) const { return t[x + PAD][y + PAD]; }
};

void fillGrid(const ContainDia (&cells)[8][8], TypeGrid& g) {
    for (auto& row : g.t)
        for (int& v : row) v = OUTSIDE;
    for (int x = 0; x < board::ROWS; ++x)
        for (int y = 0; y < board::COLS; ++y) g.t[x + PAD][y + PAD] = cells[x][y].dia->type;
}

// A cell whose gem can move one step to make a line of three with (x, y)'s
// colour, or (-1, -1).
Vec2I findMoveAround(const TypeGrid& g, int x, int y) {
    static const int DX[4] = {1, -1, -1, 1};
    static const int DY[4] = {1, 1, -1, -1};
    const int t = g.at(x, y);
    bool found[4] = {false, false, false, false};
    for (int k = 0; k < 4; ++k) {
        const int dx = DX[k], dy = DY[k];
        if (g.at(x + dx, y + dy) == t) {
            found[k] = true;
            // Stepping sideways lines it up with the diagonal and the one beyond.
            if (g.at(x + 2 * dx, y + dy) == t) return Vec2I(x, y);
            if (g.at(x + dx, y + 2 * dy) == t) return Vec2I(x, y);
        }
        // Two diagonals on one side: stepping between them makes the line.
        if (k >= 1 && found[k - 1] && found[k]) return Vec2I(x, y);
        if (k == 3 && found[3] && found[0]) return Vec2I(x, y);
    }
    // A gap in a straight line: the far gem steps into it.
    if (y <= 4 && g.at(x, y + 1) == t && g.at(x, y + 3) == t) return Vec2I(x, y + 3);
    if (y >= 3 && g.at(x, y - 1) == t && g.at(x, y - 3) == t) return Vec2I(x, y - 3);
    if (x <= 4 && g.at(x + 1, y) == t && g.at(x + 3, y) == t) return Vec2I(x + 3, y);
    if (x >= 3 && g.at(x - 1, y) == t && g.at(x - 3, y) == t) return Vec2I(x - 3, y);
    return Vec2I(-1, -1);
}

constexpr float ARROW_NEAR = 50.f;
constexpr float ARROW_FAR = 70.f;
constexpr float ARROW_BOB = 0.5f;

}  // namespace

bool NewPlay::checkEatAble() {
    TypeGrid grid;
    fillGrid(board, grid);
    for (int x = 0; x < board::ROWS; ++x) {
        for (int y = 0; y < board::COLS; ++y) {
            // A SameColor gem can always be swapped.
            if (board[x][y].dia->bonnus == SameColor) {
                hintPos = gemCentre(Vec2I(x, y));
                return true;
            }
            const Vec2I v = findMoveAround(grid, x, y);
            if (v.x != -1) {
                hintPos = gemCentre(v);
                return true;
            }
        }
    }
    return false;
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
    // Above, right, below, left; rotations are clockwise.
    static const eng::Vec2 DIRS[4] = {eng::Vec2(0.f, 1.f), eng::Vec2(1.f, 0.f), eng::Vec2(0.f, -1.f),
                                      eng::Vec2(-1.f, 0.f)};
    for (int i = 0; i < 4; ++i) {
        eng::Sprite* arrow = MySprite::create(board::IMG_ARROW);
        if (!arrow) continue;
        arrow->setPosition(pos + DIRS[i] * ARROW_NEAR);
        arrow->setRotation(90.f * static_cast<float>(i));
        arrow->runAction(eng::RepeatForever::create(
            eng::Sequence::create(eng::MoveTo::create(ARROW_BOB, pos + DIRS[i] * ARROW_FAR),
                                  eng::MoveTo::create(ARROW_BOB, pos + DIRS[i] * ARROW_NEAR))));
        layer->addChild(arrow, board::Z_HINT, board::TAG_HINT_FIRST + i);
    }
    hintShownAt = Util::systemCurrentMilisecond();
    isHintShown = true;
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
