// The player's swap, match detection and the cascade scan, where a special
// gem is born, and the praise of a chain.

#include "App/ResIds.h"
#include "Board/BoardTypes.h"
#include "Board/DiaMice.h"
#include "Play/NewPlay.h"
#include "Play/PlayObserver.h"
#include "engine/actions/Action.h"
#include "engine/actions/Motion.h"
#include "engine/actions/Sequences.h"
#include "engine/core/Assert.h"
#include "engine/core/Log.h"

namespace {

constexpr float SWAP_SECONDS = 0.2f;
const Vec2I RIGHT(0, 1), LEFT(0, -1), UP(1, 0), DOWN(-1, 0);

// Praise thresholds, in gems cleared since the chain began.
constexpr int PRAISE_NICE = 6;
constexpr int PRAISE_GOOD = 9;
constexpr int PRAISE_EXCELLENT = 15;

// A chain pays a third of what it has made so far, and never more than this.
constexpr int CHAIN_BONUS_CAP = 10;
constexpr int CHAIN_BONUS_CAP_FROM = 16;

}  // namespace

bool NewPlay::checkSwapTouch(const Vec2I& c) const {
    if (selectedCell.x == -1 || selectedCell.y == -1) return false;
    const int dx = c.x - selectedCell.x;
    const int dy = c.y - selectedCell.y;
    return (dx == 0 && (dy == 1 || dy == -1)) || (dy == 0 && (dx == 1 || dx == -1));
}

void NewPlay::swapPiceDia(const Vec2I& a, const Vec2I& b) {
    DiaMice* gem = cellAt(a).dia;
    mutableCell(a).dia = mutableCell(b).dia;
    mutableCell(b).dia = gem;
}

void NewPlay::swapDiamond1(const Vec2I& a, const Vec2I& b) { startSwap(a, b, &NewPlay::onSwap1); }

// The swing-back is the same slide, ending in onSwap2.
void NewPlay::swapDiamond2(const Vec2I& a, const Vec2I& b) { startSwap(a, b, &NewPlay::onSwap2); }

void NewPlay::startSwap(const Vec2I& a, const Vec2I& b, void (NewPlay::*onEnd)(const Vec2I&, const Vec2I&)) {
    ContainDia& cellA = mutableCell(a);
    ContainDia& cellB = mutableCell(b);
    cellA.swapFrom = a;
    cellA.swapTo = b;
    cellA.changeState(Swapping);
    cellB.changeState(Swapping);
    cellB.runActionSwap(eng::MoveTo::create(SWAP_SECONDS, homeOf(a)));
    // The end gets the two cells as they were named now, whatever the cells
    // record of later swaps by then.
    cellA.runActionSwap(
        eng::Sequence::create(eng::MoveTo::create(SWAP_SECONDS, homeOf(b)),
                              eng::Call::create([this, a, b, onEnd]() { (this->*onEnd)(a, b); })));
    playEffect(ResId::SOUND_SWAP);
}

bool NewPlay::callOffCaughtSwap(const Vec2I& a, const Vec2I& b) {
    if (cellAt(a).getState() == Swapping && cellAt(b).getState() == Swapping) return false;
    // A clear caught one of the gems on its way; that clear will empty the
    // cell the gem still belongs to. Exchanging the gems now would empty the
    // other gem's cell instead and leave the caught gem clearing for ever, so
    // the swap is called off and the other gem rests where it belongs.
    if (mutableCell(a).getState() == Swapping) mutableCell(a).changeState(Idle);
    if (mutableCell(b).getState() == Swapping) mutableCell(b).changeState(Idle);
    return true;
}

void NewPlay::onSwap2(const Vec2I& a, const Vec2I& b) {
    if (callOffCaughtSwap(a, b)) return;
    swapPiceDia(a, b);
    mutableCell(a).changeState(Idle);
    mutableCell(b).changeState(Idle);
}

int NewPlay::eatSwapGroup(const Vec2I& p, const std::vector<Vec2I>& group) {
    const size_t n = group.size();
    if (n >= 5) return eat5(++eatGroupCounter, p, group);
    if (n == 4) {
        ++eatGroupCounter;
        return eat4(eatGroupCounter, getIdxBunnus(p, group), group);
    }
    if (n == 3) return eat3(++eatGroupCounter, group);
    return 0;
}

void NewPlay::onSwap1(const Vec2I& a, const Vec2I& b) {
    if (callOffCaughtSwap(a, b)) return;
    cellAt(a).dia->stopAllActionsByTag(board::TAG_FALL_BOUNCE);
    cellAt(b).dia->stopAllActionsByTag(board::TAG_FALL_BOUNCE);
    swapPiceDia(a, b);

    DiaMice* gemA = cellAt(a).dia;
    DiaMice* gemB = cellAt(b).dia;
    const bool colourA = gemA->bonnus == SameColor;
    const bool colourB = gemB->bonnus == SameColor;
    // One colour strike at a time: a second SameColor gem swapped while one
    // strikes would take over its list and leave the first one's gems
    // half-cleared for good. It counts as a plain swap then, and a
    // colourless gem matches nothing.
    if (colourA != colourB && sameColorCell == Vec2I(-1, -1)) {
        const Vec2I s = colourA ? a : b;
        const Vec2I o = colourA ? b : a;
        sameColorCell = s;
        ++eatGroupCounter;
        PlayObserver::tell([](PlayObserver& watcher) { watcher.specialFired(SameColor); });
        DiaMice* striker = cellAt(s).dia;
        striker->removeDecorations();
        striker->bonnus = BonnusNone;
        striker->keptBonnus = BonnusNone;
        mutableCell(o).changeState(Idle);
        sameColorList = getListSameColor(o);
        sameColorFired = 0;
        // Far past the strike interval: the first strike comes on the next frame.
        sameColorTimer = 10.f;
        isSpecialRunning = true;
        sameColorCount = static_cast<int>(sameColorList.size());
        sameColorTarget = s;
        playEffect(ResId::SOUND_EAT);
        removeHint();
        return;
    }

    const std::vector<Vec2I> groupA = checkEat(a);
    const int pointsA = eatSwapGroup(a, groupA);
    aniPlusExp(gemCentre(a), KIND_POINTS, pointsA, false);
    const std::vector<Vec2I> groupB = checkEat(b);
    const int pointsB = eatSwapGroup(b, groupB);
    // Both swapped gems made a line: the second pays the double-match bonus.
    aniPlusExp(gemCentre(b), KIND_POINTS, pointsB, pointsA > 0);

    if (groupA.size() <= 2 && groupB.size() <= 2) {
        swapDiamond2(a, b);
        return;
    }
    if (groupA.size() <= 2 && mutableCell(a).getState() == Swapping) mutableCell(a).changeState(Idle);
    if (groupB.size() <= 2 && mutableCell(b).getState() == Swapping) mutableCell(b).changeState(Idle);
    removeHint();
}

std::vector<Vec2I> NewPlay::checkEat(const Vec2I& p) const {
    std::vector<Vec2I> list;
    const DiaMice* gem = cellAt(p).dia;
    if (gem->type == board::NO_TYPE) return list;
    const int t = gem->type;
    auto matches = [this, t](const Vec2I& q) {
        const DiaMice* g = cellAt(q).dia;
        return g->type == t && g->state == Idle;
    };
    list.reserve(16);
    list.push_back(p);

    // Along each axis a single neighbour is only a pair, not a line.
    int n = 0;
    for (Vec2I q = p + RIGHT; q.y < board::COLS && matches(q); q += RIGHT, ++n) list.push_back(q);
    for (Vec2I q = p + LEFT; q.y >= 0 && matches(q); q += LEFT, ++n) list.push_back(q);
    if (n == 1) list.pop_back();

    n = 0;
    for (Vec2I q = p + UP; q.x < board::ROWS && matches(q); q += UP, ++n) list.push_back(q);
    for (Vec2I q = p + DOWN; q.x >= 0 && matches(q); q += DOWN, ++n) list.push_back(q);
    if (n == 1) list.pop_back();

    if (list.size() <= 2) list.clear();
    return list;
}

std::vector<Vec2I> NewPlay::checkEatWithDir(const Vec2I& p, bool vertical) const {
    std::vector<Vec2I> list;
    const int t = cellAt(p).dia->type;
    auto matches = [this, t](const Vec2I& q) {
        if (!isInArr(q)) return false;
        const DiaMice* g = cellAt(q).dia;
        return g->type == t && g->state == Idle;
    };
    const Vec2I first = vertical ? UP : RIGHT;
    const Vec2I second = vertical ? DOWN : LEFT;
    for (Vec2I q = p + first; matches(q); q += first) list.push_back(q);
    for (Vec2I q = p + second; matches(q); q += second) list.push_back(q);
    if (list.size() < 2) list.clear();
    return list;
}

bool NewPlay::autoCheck() {
    bool cleared = false;
    for (int x = 0; x < board::ROWS; ++x) {
        for (int y = 0; y < board::COLS; ++y) {
            const Vec2I scanned(x, y);
            if (cellAt(scanned).getState() != Idle) continue;
            Vec2I centre = scanned;
            std::vector<Vec2I> group = checkEat(centre);

            // A line of three or four may have an arm that makes it an L or a T.
            if (group.size() == 3 || group.size() == 4) {
                const bool horizontal = group[0].x == group[1].x;
                for (size_t i = 0; i < group.size(); ++i) {
                    std::vector<Vec2I> arm = checkEatWithDir(group[i], horizontal);
                    if (!arm.empty()) {
                        centre = group[i];
                        group.insert(group.end(), arm.begin(), arm.end());
                        break;
                    }
                }
            }

            int points = 0;
            if (group.size() >= 5) {
                points = eat5(++eatGroupCounter, centre, group);
                cleared = true;
            } else if (group.size() == 4) {
                ++eatGroupCounter;
                points = eat4(eatGroupCounter, getIdxBunnus(Vec2I(-1, -1), group), group);
                cleared = true;
            } else if (group.size() == 3) {
                points = eat3Auto(++eatGroupCounter, group);
                cleared = true;
            }

            if (points > 0 && chainExp > 0) {
                points += chainExp >= CHAIN_BONUS_CAP_FROM ? CHAIN_BONUS_CAP : chainExp / 3;
            }
            chainExp += points;
            aniPlusExp(gemCentre(scanned), KIND_POINTS, points, false);
        }
    }
    return cleared;
}

int NewPlay::checkBonnustype(const std::vector<Vec2I>& group) const {
    ENG_ASSERT(group.size() >= 2, "checkBonnustype: a group of five has at least two other cells");
    if (group[0].x == group[1].x) {
        for (size_t i = 2; i < group.size(); ++i)
            if (group[i].x != group[0].x) return Lazer;
        return SameColor;
    }
    if (group[0].y == group[1].y) {
        for (size_t i = 2; i < group.size(); ++i)
            if (group[i].y != group[0].y) return Lazer;
        return SameColor;
    }
    return Lazer;
}

Vec2I NewPlay::getIdxBunnus(const Vec2I& preferred, const std::vector<Vec2I>& group) const {
    ENG_ASSERT(!group.empty(), "getIdxBunnus: an empty group has no place for a Bomb");
    if (preferred != Vec2I(-1, -1) && cellAt(preferred).dia->bonnus == BonnusNone) return preferred;
    for (size_t i = 1; i < group.size(); ++i)
        if (cellAt(group[i]).dia->bonnus == BonnusNone) return group[i];
    return group[0];
}

void NewPlay::checkGoog(bool busy) {
    const int c = chainExp;
    // While gems still move only the top word may come; the others wait for
    // the rest, so that a chain that keeps growing earns the bigger word.
    if (c >= PRAISE_EXCELLENT && !isExcellentShown) {
        isExcellentShown = true;
        playEffect(ResId::SOUND_EXCELLENT);
        aniPlusExp(board::BOARD_CENTRE, KIND_EXCELLENT, 1, false);
        return;
    }
    if (busy) return;
    if (c >= PRAISE_GOOD && !isGoodShown && !isExcellentShown) {
        isGoodShown = true;
        playEffect(ResId::SOUND_GOOD);
        aniPlusExp(board::BOARD_CENTRE, KIND_GOOD, 1, false);
    } else if (c >= PRAISE_NICE && !isNiceShown && !isGoodShown && !isExcellentShown) {
        isNiceShown = true;
        playEffect(ResId::SOUND_NICE);
        aniPlusExp(board::BOARD_CENTRE, KIND_NICE, 1, false);
    }
}

void NewPlay::reSetBonnus(bool isFinal) {
    if (isFinal) checkGoog(false);
    chainExp = 0;
    isGoodShown = false;
    isExcellentShown = false;
    isNiceShown = false;
}
