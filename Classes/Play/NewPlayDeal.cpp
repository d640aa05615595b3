// Dealing: every cell gets a random colour, and the deal is repeated while
// the board offers no move. A deal does not avoid ready-made lines: the
// cascade clears (and scores) them as soon as play begins.

#include "App/BaseLayer.h"
#include "Board/BoardTypes.h"
#include "Board/DiaMice.h"
#include "Play/NewPlay.h"
#include "engine/core/Assert.h"
#include "engine/core/Random.h"
#include "engine/scene/ParticleSystem.h"

namespace {
// One deal, then up to this many more while the board has no move.
constexpr int MAX_DEALS = 11;
}  // namespace

void NewPlay::reFreshBoard(eng::Node* layer) {
    ENG_ASSERT(layer, "reFreshBoard: new gems need the play layer");
    for (int x = 0; x < board::ROWS; ++x) {
        for (int y = 0; y < board::COLS; ++y) {
            ContainDia& cell = board[x][y];
            const int t = eng::Random::range(0, board::MAX_TYPE);
            if (cell.dia) {
                if (cell.dia->lazerParticles) {
                    cell.dia->removeChild(cell.dia->lazerParticles, true);
                    cell.dia->lazerParticles = nullptr;
                }
                cell.nextType(t, board::MAX_TYPE);
            } else {
                cell.init(t, board::MAX_TYPE);
                adoptGem(cell, layer);
            }
            DiaMice* gem = cell.dia;
            // A special survives one deal in place; the next deal makes it plain.
            gem->bonnus = gem->keptBonnus;
            if (gem->keptBonnus == SameColor) gem->type = board::NO_TYPE;
            gem->keptBonnus = BonnusNone;

            restAtHome(Vec2I(x, y));
            gem->setScale(1.f);
            gem->setOpacity(0);
        }
    }
}

void NewPlay::adoptGem(ContainDia& cell, eng::Node* layer) {
    layer->addChild(cell.dia, board::Z_GEM);
    gems_.emplace_back(cell.dia);
}

bool NewPlay::initNewBoard(eng::Node* layer) {
    reFreshBoard(layer);
    int deals = 1;
    bool playable = checkEatAble();
    while (!playable && deals < MAX_DEALS) {
        reFreshBoard(layer);
        ++deals;
        playable = checkEatAble();
    }
    return playable;
}
