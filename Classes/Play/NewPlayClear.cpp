// Clearing a group: the gems shrink or slide away while Eating, then one
// delayed callback turns all their cells into empty cells for the refill.
// A group of four or five leaves a special gem, and every Bomb or Lazer caught
// in a clear goes off.
#include <algorithm>

#include "App/BaseLayer.h"
#include "App/ResIds.h"
#include "App/Sound.h"
#include "Board/BoardTypes.h"
#include "Board/DiaMice.h"
#include "Board/EatOB.h"
#include "Effects/StormEfx.h"
#include "Play/NewPlay.h"
#include "Play/PlayObserver.h"
#include "engine/actions/Action.h"
#include "engine/actions/Fades.h"
#include "engine/actions/Motion.h"
#include "engine/actions/Sequences.h"
#include "engine/core/Assert.h"
#include "engine/core/Random.h"
#include "engine/scene/ParticleSystem.h"

namespace {

// How long each clear animates, and when its cells are handed to the refill.
constexpr float EAT3_SHRINK = 0.3f;
constexpr float EAT3_DONE = 0.375f;
constexpr float AUTO_SWELL_SCALE = 1.35f;
constexpr float AUTO_SWELL = 0.2f;
constexpr float AUTO_SHRINK = 0.3f;
constexpr float AUTO_DONE = 0.575f;
constexpr float GATHER = 0.3f;
constexpr uint8_t GATHER_OPACITY = 50;
constexpr float GATHER_DONE = 0.375f;
constexpr float BOMB_SHRINK = 0.45f;
constexpr float BOMB_DONE = 0.525f;
constexpr float LAZER_SHOW = 0.825f;
constexpr float LAZER_SHRINK = 0.3f;
constexpr float LAZER_DONE = 0.375f;
constexpr float STRIKE_INTERVAL = 0.08f;
// Fixed 0.02 s steps add up to a hair under 0.08 s in floats.
constexpr float STRIKE_EPSILON = 1e-4f;
constexpr float STRIKE_SHRINK = 0.3f;
constexpr float STRIKE_CLEAR_DELAY = 0.7f;
// Each bolt lives a little longer per target still waiting, unless that gets silly.
constexpr float BOLT_LIFE_PER_TARGET = 0.04f;
constexpr float BOLT_LIFE_MAX = 10.f;
constexpr float SMALLEST = 0.01f;

void tellMade(int kind) {
    PlayObserver::tell([kind](PlayObserver& watcher) { watcher.specialMade(kind); });
}

void tellFired(int kind) {
    PlayObserver::tell([kind](PlayObserver& watcher) { watcher.specialFired(kind); });
}

bool contains(const std::vector<Vec2I>& cells, const Vec2I& c) {
    return std::find(cells.begin(), cells.end(), c) != cells.end();
}

}  // namespace

int NewPlay::clearCell(const Vec2I& c, eng::Action* clear) {
    ContainDia& cell = mutableCell(c);
    cell.changeState(Eating);
    cell.dia->keptBonnus = BonnusNone;
    cell.runActionEat(clear);
    // Counted once: a gem caught by a second clear is worth nothing more.
    const int points = cell.dia->expValue;
    cell.dia->expValue = 0;
    aniEndEat(cell.dia->getPosition());
    return points;
}

void NewPlay::setOffSpecials(int group, const std::vector<Vec2I>& cells, int& total, ShowPoints show,
                             const Vec2I& at) {
    for (const Vec2I& c : cells) {
        const int kind = cellAt(c).dia->bonnus;
        if (kind == Bomb) {
            const int p = eatBomb(group, c, getListBomb(c));
            if (show == ShowPoints::AtCell) aniPlusExp(gemCentre(at), KIND_POINTS, p, false);
            if (show == ShowPoints::AtEachBomb) aniPlusExp(gemCentre(c), KIND_POINTS, p, false);
            total += p;
        } else if (kind == Lazer) {
            total += eatLazer(group, c, getListLazer(c));
        }
    }
}

int NewPlay::eatLine(int group, const std::vector<Vec2I>& cells, bool cascade) {
    playEffect(ResId::SOUND_EAT);
    int points = 0;
    const bool hasLazer = std::any_of(cells.begin(), cells.end(),
                                      [this](const Vec2I& c) { return cellAt(c).dia->bonnus == Lazer; });
    // A Lazer in the line clears the line itself: it lies in its row or column.
    if (!hasLazer) {
        for (const Vec2I& c : cells) {
            eng::Action* clear = cascade ? static_cast<eng::Action*>(eng::Sequence::create(
                                               eng::ScaleTo::create(AUTO_SWELL, AUTO_SWELL_SCALE),
                                               eng::ScaleTo::create(AUTO_SHRINK, SMALLEST)))
                                         : eng::ScaleTo::create(EAT3_SHRINK, SMALLEST);
            points += clearCell(c, clear);
        }
        playEffect(ResId::SOUND_POWER);
        eng::RefPtr<EatOB> eob(EatOB::create(group));
        eob->add(cells);
        mutableCell(cells.back())
            .runActionContain(
                eng::Sequence::create(eng::Delay::create(cascade ? AUTO_DONE : EAT3_DONE),
                                      eng::Call::create([this, eob]() { onFinishAniEat(eob.get()); })));
    }
    setOffSpecials(group, cells, points);
    return points;
}

int NewPlay::eat3(int group, std::vector<Vec2I> cells) { return eatLine(group, cells, false); }

int NewPlay::eat3Auto(int group, std::vector<Vec2I> cells) { return eatLine(group, cells, true); }

int NewPlay::gatherToCentre(int group, const Vec2I& centre, const std::vector<Vec2I>& cells,
                            std::vector<Vec2I>& rest) {
    ENG_ASSERT(contains(cells, centre), "a four or five gathers into one of its own cells");
    playEffect(ResId::SOUND_EAT);
    playEffect(ResId::SOUND_EAT4);
    const eng::Vec2 home = homeOf(centre);
    int points = 0;
    for (const Vec2I& c : cells) {
        ContainDia& cell = mutableCell(c);
        points += cell.dia->expValue;
        if (c != centre) {
            cell.changeState(Eating);
            cell.dia->keptBonnus = BonnusNone;
            cell.runActionEat(eng::Spawn::create(eng::MoveTo::create(GATHER, home),
                                                 eng::FadeTo::create(GATHER, GATHER_OPACITY)));
            cell.dia->expValue = 0;
        }
        aniEndEat(cell.dia->getPosition());
    }
    playEffect(ResId::SOUND_POWER);

    rest.clear();
    for (const Vec2I& c : cells)
        if (c != centre) rest.push_back(c);
    eng::RefPtr<EatOB> eob(EatOB::create(group));
    eob->add(rest);
    ContainDia& middle = mutableCell(centre);
    // The centre keeps its gem. A clear that had already caught it must not
    // go on shrinking the special it is about to carry.
    middle.stopActionEat();
    middle.changeState(Idle);
    middle.runActionContain(eng::Sequence::create(
        eng::Delay::create(GATHER_DONE), eng::Call::create([this, eob]() { onFinishAniEat(eob.get()); })));
    return points;
}

int NewPlay::fireOldSpecial(int group, const Vec2I& centre, int oldSpecial) {
    if (oldSpecial == Bomb) return eatBomb(group, centre, getListBomb(centre));
    if (oldSpecial == Lazer) return eatLazer(group, centre, getListLazer(centre));
    return 0;
}

int NewPlay::eat4(int group, Vec2I centre, std::vector<Vec2I> cells) {
    const int oldSpecial = cellAt(centre).dia->bonnus;
    std::vector<Vec2I> rest;
    int points = gatherToCentre(group, centre, cells, rest);
    DiaMice* gem = cellAt(centre).dia;
    gem->bonnus = Bomb;
    gem->keptBonnus = Bomb;
    ani4(cellAt(centre));
    tellMade(Bomb);
    setOffSpecials(group, rest, points);
    // An old special fires where it stood and strips the new one again.
    return points + fireOldSpecial(group, centre, oldSpecial);
}

int NewPlay::eat5(int group, Vec2I centre, std::vector<Vec2I> cells) {
    const int oldSpecial = cellAt(centre).dia->bonnus;
    std::vector<Vec2I> rest;
    int points = gatherToCentre(group, centre, cells, rest);
    DiaMice* gem = cellAt(centre).dia;
    const int kind = checkBonnustype(rest);
    gem->bonnus = kind;
    gem->keptBonnus = kind;
    if (kind == Lazer) {
        ani5l(getLayer(), cellAt(centre));
        tellMade(Lazer);
    } else if (oldSpecial != Bomb) {
        // Over an old Bomb the gem keeps its colour: the bomb goes off below
        // and takes the new kind away again.
        leaveColourGem(centre);
    }
    setOffSpecials(group, rest, points);
    points += fireOldSpecial(group, centre, oldSpecial);
    // A bomb with nothing left round it does not go off, so nothing takes the
    // new kind away: the colour gem must stand, not a coloured gem carrying it.
    if (gem->bonnus == SameColor && gem->type != board::NO_TYPE) leaveColourGem(centre);
    return points;
}

void NewPlay::leaveColourGem(Vec2I centre) {
    cellAt(centre).dia->becomeSameColor();
    ani5I(cellAt(centre));
    tellMade(SameColor);
}

int NewPlay::eatBomb(int group, Vec2I centre, std::vector<Vec2I> cells) {
    if (cells.empty()) return 0;
    tellFired(Bomb);
    DiaMice* bomb = cellAt(centre).dia;
    bomb->bonnus = BonnusNone;
    bomb->keptBonnus = BonnusNone;
    int points = 0;
    for (const Vec2I& c : cells) points += clearCell(c, eng::ScaleTo::create(BOMB_SHRINK, SMALLEST));
    playEffect(ResId::SOUND_POWER);
    eng::RefPtr<EatOB> eob(EatOB::create(group));
    eob->add(cells);
    ContainDia& last = mutableCell(cells.back());
    last.runActionContain(eng::Sequence::create(
        eng::Delay::create(BOMB_DONE), eng::Call::create([this, eob]() { onFinishAniEat(eob.get()); })));
    last.dia->removeDecorations();
    bomb->lazerAnim = nullptr;
    aniBomb(centre);
    // Bombs chain into bombs and lines.
    setOffSpecials(group, cells, points);
    return points;
}

int NewPlay::eatLazer(int group, Vec2I centre, std::vector<Vec2I> cells) {
    tellFired(Lazer);
    DiaMice* lazer = cellAt(centre).dia;
    lazer->bonnus = BonnusNone;
    lazer->keptBonnus = BonnusNone;
    // The board stands still while the lightning plays.
    isSpecialRunning = true;
    for (const Vec2I& c : cells) {
        mutableCell(c).changeState(Eating);
        cellAt(c).dia->keptBonnus = BonnusNone;
    }
    eng::RefPtr<EatOB> eob(EatOB::create(group));
    eob->add(cells);
    mutableCell(cells.back())
        .runActionContain(
            eng::Sequence::create(eng::Delay::create(LAZER_SHOW),
                                  eng::Call::create([this, eob]() { onFinishAniEatLazer(eob.get()); })));
    aniLazer(centre);
    if (lazer->lazerParticles) lazer->lazerParticles->stopSystem();
    lazer->removeDecorations();
    // Its points are counted when the show ends.
    return 0;
}

std::vector<Vec2I> NewPlay::getListBomb(const Vec2I& c) const {
    static const Vec2I RING_STEPS[4] = {Vec2I(0, 1), Vec2I(1, 0), Vec2I(0, -1), Vec2I(-1, 0)};
    std::vector<Vec2I> list;
    list.reserve(8);
    Vec2I q = c + Vec2I(-1, -1);
    for (const Vec2I& stepDir : RING_STEPS) {
        for (int k = 0; k < 2; ++k) {
            q += stepDir;
            if (isInArr(q) && !cellAt(q).eqs(Eating, WaitUp)) list.push_back(q);
        }
    }
    return list;
}

std::vector<Vec2I> NewPlay::getListLazer(const Vec2I& c) const {
    std::vector<Vec2I> list;
    list.reserve(15);
    for (int y = 0; y < board::COLS; ++y) {
        const Vec2I q(c.x, y);
        if (q != c && cellAt(q).eqs(Idle, Swapping, Falling)) list.push_back(q);
    }
    for (int x = 0; x < board::ROWS; ++x) {
        const Vec2I q(x, c.y);
        if (q != c && cellAt(q).eqs(Idle, Swapping, Falling)) list.push_back(q);
    }
    list.push_back(c);
    return list;
}

std::vector<Vec2I> NewPlay::getListSameColor(const Vec2I& c) {
    const int t = cellAt(c).dia->type;
    std::vector<Vec2I> list;
    for (int x = 0; x < board::ROWS; ++x) {
        for (int y = 0; y < board::COLS; ++y) {
            const Vec2I q(x, y);
            ContainDia& cell = mutableCell(q);
            if (q == c || cell.dia->type != t || !cell.eqs(Idle, Swapping)) continue;
            list.push_back(q);
            cell.changeState(Eating);
            cell.dia->keptBonnus = BonnusNone;
        }
    }
    list.push_back(c);
    mutableCell(c).changeState(Eating);
    cellAt(c).dia->keptBonnus = BonnusNone;
    return list;
}

void NewPlay::onFinishAniEat(EatOB* eatOB) {
    for (const Vec2I& c : eatOB->getCells()) {
        ContainDia& cell = mutableCell(c);
        // Only a gem still being cleared (or the SameColor gem, which clears
        // while Swapping) goes. A cell caught by two clears may already hold a
        // new gem from the first one, and a game that ended meanwhile owns
        // its gems for the game-over show.
        if (!cell.eqs(Eating, Swapping)) continue;
        cell.changeState(WaitUp);
    }
}

void NewPlay::onFinishAniEatLazer(EatOB* eatOB) {
    isSpecialRunning = false;
    const std::vector<Vec2I> cells = eatOB->getCells();
    int points = 0;
    for (const Vec2I& c : cells) {
        smallSunBurst(cellAt(c).dia->getPosition());
        points += clearCell(c, eng::ScaleTo::create(LAZER_SHRINK, SMALLEST));
    }
    playEffect(ResId::SOUND_POWER);
    const Vec2I last = cells.back();
    aniPlusExp(gemCentre(last), KIND_POINTS, points, true);
    int total = points;

    eng::RefPtr<EatOB> done(EatOB::create(eatOB->getGroup()));
    done->add(cells);
    mutableCell(last).runActionContain(eng::Sequence::create(
        eng::Delay::create(LAZER_DONE), eng::Call::create([this, done]() { onFinishAniEat(done.get()); })));

    // What its Bombs clear shows where the line's own points showed.
    setOffSpecials(eatOB->getGroup(), cells, total, ShowPoints::AtCell, last);
    chainExp += total;
}

void NewPlay::eatSameColor(int group, Vec2I from, const std::vector<Vec2I>& cells, float dt) {
    (void)cells;
    if (sameColorTimer == -1.f) return;
    sameColorTimer += dt;
    const int size = static_cast<int>(sameColorList.size());
    if (sameColorTimer + STRIKE_EPSILON < STRIKE_INTERVAL || sameColorFired >= size) return;

    sameColorTimer = 0.f;
    // The struck entries gather at the end of the list; pick among the others.
    const int k = eng::Random::range(0, size - sameColorFired - 1);
    const Vec2I target = sameColorList[k];
    sameColorTarget = target;
    sameColorList.erase(sameColorList.begin() + k);
    sameColorList.push_back(target);
    ++sameColorFired;
    if (sameColorFired == size) sameColorTimer = -1.f;

    sameColorSoundId = playEffect(ResId::SOUND_THUNDER, true);

    // The bolt jumps on from the gem struck before (the colour gem itself
    // the first time); the first bolts stay longest.
    const int notYetStruck = size - sameColorFired;
    if (eng::Node* layer = getLayer()) {
        if (StormEfx* bolt = StormEfx::createStrike(homeOf(from), homeOf(target), notYetStruck))
            layer->addChild(bolt, StormEfx::Z_STRIKE);
    }
    float life = BOLT_LIFE_PER_TARGET * static_cast<float>(notYetStruck);
    if (life > BOLT_LIFE_MAX) life = 0.f;

    if (sameColorFired == size) {
        eng::RefPtr<EatOB> eob(EatOB::create(group));
        eob->add({target});
        mutableCell(target).runActionContain(
            eng::Sequence::create(eng::Delay::create(life + STRIKE_CLEAR_DELAY),
                                  eng::Call::create([this, eob]() { onFinishAniEatSameColor(eob.get()); })));
    }
}

void NewPlay::onFinishAniEatSameColor(EatOB* eatOB) {
    stopSoundEffect();
    sameColorSoundId = -1;
    const Vec2I striker = sameColorCell;
    sameColorList.push_back(striker);
    const std::vector<Vec2I> cells = sameColorList;

    int points = 0;
    eng::RefPtr<EatOB> done(EatOB::create(eatOB->getGroup()));
    done->add(cells);
    for (size_t i = 0; i < cells.size(); ++i) {
        ContainDia& cell = mutableCell(cells[i]);
        points += cell.dia->expValue;
        smallSunBurst(cell.dia->getPosition());
        if (i + 1 == cells.size()) {
            cell.runActionContain(
                eng::Sequence::create(eng::ScaleTo::create(STRIKE_SHRINK, SMALLEST),
                                      eng::Call::create([this, done]() { onFinishAniEat(done.get()); })));
        } else {
            cell.runActionEat(eng::ScaleTo::create(STRIKE_SHRINK, SMALLEST));
        }
    }
    playEffect(ResId::SOUND_POWER);
    aniPlusExp(gemCentre(striker), KIND_POINTS, points, true);

    DiaMice* gem = cellAt(striker).dia;
    gem->removeDecorations();
    sameColorCell = Vec2I(-1, -1);
    isSpecialRunning = false;
    chainExp += points;

    setOffSpecials(eatOB->getGroup(), cells, chainExp, ShowPoints::AtEachBomb);
    sameColorList.clear();
}
