// The visible side of clearing: sparks on every cleared gem, the floating
// points of a group (which is also where its points join the score and the
// level) and the praise pictures, the decorations that mark the three special
// gems, the bomb's explosion and blast, the line gem's lightning, and the
// sparkle along the experience bar. Also the continue offer. The four board
// shows are in NewPlaySequences.cpp; levels, score and clock in
// Play/NewPlayLevel.cpp.
#include <climits>

#include "AdvGame/AdvHelper.h"
#include "App/BaseLayer.h"
#include "App/Dialog.h"
#include "App/MyApp.h"
#include "App/MySprite.h"
#include "App/Res.h"
#include "App/ResIds.h"
#include "App/Sound.h"
#include "Board/BoardTypes.h"
#include "Board/DiaMice.h"
#include "Effects/Ani4.h"
#include "Effects/AniBomb.h"
#include "Effects/StormBand.h"
#include "Effects/StormEfxHozirontal.h"
#include "Effects/StormEfxVertical.h"
#include "Play/NewPlay.h"
#include "engine/actions/Action.h"
#include "engine/actions/Fades.h"
#include "engine/actions/Motion.h"
#include "engine/actions/Sequences.h"
#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"

namespace {

// The sparks of a cleared gem, and the smaller ones at the end of a line or
// colour show, from one particle file.
constexpr const char* SUN_FILE = "Particles/SmallSun.plist";
const eng::Color4F SUN_COLOUR(1.f, 1.f, 1.f, 0.8f);
constexpr float BURST_TIME = 0.5f;
constexpr int BURST_PARTICLES = 50;
constexpr float SMALL_BURST_TIME = 0.3f;

// Floating points and praise: they grow in from a fifth of their size and
// rise for 2 s, fading out over the last half second.
constexpr float POINTS_FONT_SIZE = 48.f;
const eng::Color4B POINTS_RED(255, 0, 0, 255);
constexpr float FLOAT_START_SCALE = 0.2f;
constexpr uint8_t FLOAT_START_OPACITY = 100;
constexpr float FLOAT_RISE = 150.f;
constexpr float FLOAT_RISE_TIME = 2.f;
constexpr float FLOAT_GROW = 0.5f;
constexpr float FLOAT_HOLD = 1.5f;
constexpr float FLOAT_FADE = 0.5f;

// A group of three is worth 3 units, of four 6, and every gem past four one
// more; a bonus adds 3.
constexpr int POINTS_BONUS = 3;
constexpr int POINTS_OF_FOUR = 6;
constexpr int GROUP_OF_FOUR = 4;

// Decorations sit on the middle of the gem's picture.
const eng::Vec2 GEM_MIDDLE(board::CELL_SIZE / 2.f, board::CELL_SIZE / 2.f);
constexpr float FLAME_FRAME_TIME = 0.15f;
constexpr float LINE_FLAME_SCALE = 1.f;
constexpr float COLOUR_FLAME_SCALE = 1.2f;
constexpr int LOOP_FOREVER = -1;
constexpr int BEHIND_THE_GEM = -1;

// The line gem's sparks: 80 warm particles drifting round it.
constexpr int LINE_SPARKS = 80;

// The bomb's explosion, and the blast that lifts the gems above it (more in
// its own column) until they next come to rest.
constexpr float EXPLOSION_FRAME_TIME = 0.085f;
constexpr float EXPLOSION_SCALE = 2.3f;
constexpr float BLAST_DELAY = 0.23f;
constexpr float BLAST_LIFT_TIME = 0.22f;
constexpr float BLAST_LIFT_SIDE = 40.f;
constexpr float BLAST_LIFT_MIDDLE = 65.f;

int praisePicture(int kind) {
    switch (kind) {
        case KIND_GOOD:
            return ResId::IMG_GOOD;
        case KIND_EXCELLENT:
            return ResId::IMG_EXCELLENT;
        case KIND_LEVEL_COMPLETE:
            return ResId::IMG_LEVEL_COMPLETE;
        default:
            return ResId::IMG_NICE;
    }
}

}  // namespace

int NewPlay::playEffect(int soundId, bool loop) {
    return playSoundEffect(Res::getInstance()->getSound(soundId), loop);
}

// ---- bursts ----------------------------------------------------------------------

eng::ParticleSystem* NewPlay::addSunBurst(const eng::Vec2& position, float seconds, int z) {
    eng::Node* layer = getLayer();
    if (!layer) return nullptr;
    eng::ParticleSystem* sparks = eng::ParticleSystem::createFromFile(SUN_FILE);
    sparks->setStartColor(SUN_COLOUR);
    sparks->setBlendAdditive(false);
    sparks->setAutoRemoveOnFinish(true);
    sparks->setDuration(seconds);
    sparks->setPosition(position);
    layer->addChild(sparks, z);
    return sparks;
}

void NewPlay::aniEndEat(const eng::Vec2& position) {
    if (eng::ParticleSystem* sparks =
            addSunBurst(position + eng::Vec2(0.f, board::GEM_CENTRE_LIFT), BURST_TIME, board::Z_BURST))
        sparks->setTotalParticles(BURST_PARTICLES);
}

void NewPlay::smallSunBurst(const eng::Vec2& position) {
    addSunBurst(position, SMALL_BURST_TIME, board::Z_GEM);
}

// ---- points and praise -------------------------------------------------------------

int NewPlay::pointsOf(int value, bool bonus) const {
    const int m = expStepBase;
    const int extra = bonus ? POINTS_BONUS * m : 0;
    const int base = value < GROUP_OF_FOUR ? value * m : POINTS_OF_FOUR * m;
    int total = extra + base;
    if (value > GROUP_OF_FOUR) total += (value - GROUP_OF_FOUR) * m;
    return total;
}

void NewPlay::aniPlusExp(const eng::Vec2& position, int kind, int value, bool bonus) {
    ENG_ASSERT(kind >= KIND_POINTS && kind <= KIND_NICE, "aniPlusExp: no such kind");
    if (value <= 0 && kind == KIND_POINTS) return;
    eng::Node* shown = nullptr;
    if (kind == KIND_POINTS) {
        // The points join the score and the level here, once; the number
        // that floats up only shows them.
        const int total = pointsOf(value, bonus);
        // A score taken up from a saved game can stand at the top of the range:
        // it stays there rather than wrap round to a negative one.
        int& score = MyApp::getInstance()->currentScore;
        score = total > INT_MAX - score ? INT_MAX : score + total;
        levelExp += total;
        if (eng::Label* label =
                eng::Label::create(formatNumber("%d", total), ResId::FONT_COLOSSALIS, POINTS_FONT_SIZE)) {
            label->setTextColor(POINTS_RED);
            shown = label;
        }
    } else {
        if (kind == KIND_LEVEL_COMPLETE) AdvHelper::showFull(nullptr, false);
        shown = MySprite::create(praisePicture(kind));
    }
    eng::Node* layer = getLayer();
    if (!shown || !layer) return;
    shown->setPosition(position);
    shown->setScale(FLOAT_START_SCALE);
    shown->setOpacity(FLOAT_START_OPACITY);
    layer->addChild(shown, board::Z_FLOATING);
    shown->runAction(eng::MoveTo::create(FLOAT_RISE_TIME, position + eng::Vec2(0.f, FLOAT_RISE)));
    shown->runAction(
        eng::Spawn::create(eng::ScaleTo::create(FLOAT_GROW, 1.f), eng::FadeTo::create(FLOAT_GROW, 255)));
    shown->runAction(eng::Sequence::create(eng::Delay::create(FLOAT_HOLD), eng::FadeTo::create(FLOAT_FADE, 0),
                                           eng::Call::create([this](eng::Node* n) { onAniPlusExp(n); })));
}

void NewPlay::onAniPlusExp(eng::Node* node) {
    if (node) node->removeFromParent();
}

// ---- the special gems' looks --------------------------------------------------------

void NewPlay::ani4(const ContainDia& cell) {
    DiaMice* gem = cell.dia;
    if (!gem || gem->type < 0) return;
    eng::Sprite* border = MySprite::create(ResId::IMG_BORDER, DiaMice::stripRect(gem->type));
    if (!border) return;
    border->setPosition(GEM_MIDDLE);
    gem->addChild(border);
}

void NewPlay::ani5l(eng::Node* layer, const ContainDia& cell) {
    (void)layer;  // the decorations are the gem's children
    DiaMice* gem = cell.dia;
    if (!gem) return;
    // Decorated again (a line gem dealt anew, or shown again): the old
    // sparks and flame make way, so that there is one of each.
    if (gem->lazerParticles) {
        gem->lazerParticles->stopSystem();
        gem->removeChild(gem->lazerParticles, true);
        gem->lazerParticles = nullptr;
    }
    if (gem->lazerAnim) gem->lazerAnim->stop();
    gem->lazerAnim.reset();

    eng::ParticleConfig c;
    c.totalParticles = LINE_SPARKS;
    c.duration = -1.f;
    c.gravity = eng::Vec2(0.f, 0.f);
    c.angle = 360.f;
    c.angleVar = 360.f;
    c.speed = 17.f;
    c.speedVar = 3.f;
    c.radialAccel = 1.f;
    c.radialAccelVar = 0.f;
    c.tangentialAccel = 0.f;
    c.tangentialAccelVar = 0.f;
    c.life = 2.1f;
    c.lifeVar = 0.9f;
    c.startSpin = 0.f;
    c.startSpinVar = 0.f;
    c.endSpin = 10.f;
    c.endSpinVar = 10.f;
    c.startColor = eng::Color4F(1.f, 0.8f, 0.5f, 1.f);
    c.startColorVar = eng::Color4F(1.f, 0.8f, 0.f, 1.f);
    c.endColor = eng::Color4F(0.5f, 0.7f, 0.64f, 0.2f);
    c.endColorVar = eng::Color4F(0.15f, 1.f, 0.23f, 0.3f);
    c.startSize = 15.f;
    c.startSizeVar = 0.f;
    c.endSize = -1.f;  // the start size
    c.emissionRate = static_cast<float>(c.totalParticles) / c.life;
    c.posVar = eng::Vec2(0.f, 0.f);
    c.positionType = eng::PositionType::Relative;  // the sparks go where the gem goes
    c.additive = false;
    eng::ParticleSystem* sparks = eng::ParticleSystem::create(c, MySprite::getTexttureCacle(ResId::IMG_BALL));
    sparks->setAutoRemoveOnFinish(true);
    sparks->setPosition(GEM_MIDDLE);
    gem->addChild(sparks, BEHIND_THE_GEM);
    gem->lazerParticles = sparks;

    gem->lazerAnim = Ani4::create();
    if (gem->lazerAnim)
        gem->lazerAnim->runAc(gem, GEM_MIDDLE, LOOP_FOREVER, FLAME_FRAME_TIME, LINE_FLAME_SCALE, 0.f);
}

void NewPlay::ani5I(const ContainDia& cell) {
    DiaMice* gem = cell.dia;
    if (!gem) return;
    if (gem->sameColorAnim) gem->sameColorAnim->stop();
    gem->sameColorAnim = Ani4::create();
    if (gem->sameColorAnim)
        gem->sameColorAnim->runAc(gem, GEM_MIDDLE, LOOP_FOREVER, FLAME_FRAME_TIME, COLOUR_FLAME_SCALE, 0.f);
}

// ---- specials going off -------------------------------------------------------------

void NewPlay::aniBomb(const Vec2I& c) {
    playEffect(ResId::SOUND_BOMB);
    if (eng::Node* layer = getLayer()) {
        // It plays once and takes itself away.
        if (AniBomb* blast = AniBomb::create())
            blast->runAc(layer, gemCentre(c), 1, EXPLOSION_FRAME_TIME, EXPLOSION_SCALE, 0.f);
    }
    for (int col = c.y - 1; col <= c.y + 1; ++col) {
        if (col < 0 || col >= board::COLS) continue;
        const float lift = col == c.y ? BLAST_LIFT_MIDDLE : BLAST_LIFT_SIDE;
        for (int row = c.x + 1; row < board::ROWS; ++row) {
            ContainDia& cell = board[row][col];
            DiaMice* gem = cell.dia;
            const eng::Vec2 to(static_cast<float>(cell.posOriginX), gem->getPositionY() + lift);
            gem->runActionEBomd(eng::Sequence::create(eng::Delay::create(BLAST_DELAY),
                                                      eng::MoveTo::create(BLAST_LIFT_TIME, to)));
        }
    }
}

void NewPlay::aniLazer(const Vec2I& c) {
    playEffect(ResId::SOUND_THUNDER);
    eng::Node* layer = getLayer();
    if (!layer) return;
    // Across the board through the gem's middle, and down the board through its column.
    const DiaMice* gem = cellAt(c).dia;
    if (StormEfxHozirontal* across =
            StormEfxHozirontal::createLineShow(gem->getPositionY() + board::GEM_CENTRE_LIFT))
        layer->addChild(across, StormBand::Z_LINE_SHOW);
    if (StormEfxVertical* down = StormEfxVertical::createLineShow(gem->getPositionX()))
        layer->addChild(down, StormBand::Z_LINE_SHOW);
}

// ---- the experience bar's sparkle ------------------------------------------------------

void NewPlay::createpeff(eng::Node* parent, const eng::Vec2& position) {
    if (!parent) return;
    // The warm sun preset, turned into a slow drift of stars along the bar.
    eng::ParticleSystem* stars = eng::ParticleSystem::createSun();
    stars->setAnchorPoint(eng::Vec2(0.f, 0.f));
    stars->setPosition(position);
    stars->setPositionType(eng::PositionType::Relative);
    stars->setTexture(MySprite::getTexttureCacle(ResId::IMG_STARS));
    stars->setGravity(eng::Vec2(0.f, 90.f));
    stars->setRadialAccel(0.5f);
    stars->setRadialAccelVar(0.2f);
    stars->setSpeed(0.5f);
    stars->setSpeedVar(0.2f);
    stars->setAngle(90.f);
    stars->setAngleVar(360.f);
    stars->setLife(1.3f);
    stars->setLifeVar(0.7f);
    stars->setStartSize(30.f);
    stars->setStartSizeVar(5.f);
    stars->setPosVar(eng::Vec2(698.f, 0.f));
    stars->setStartColor(eng::Color4F(1.f, 0.965f, 0.76f, 1.f));
    stars->setStartColorVar(eng::Color4F(1.f, 0.965f, 0.76f, 0.5f));
    stars->setEndColor(eng::Color4F(0.f, 0.f, 0.f, 0.f));
    parent->addChild(stars);
}

// ---- the continue offer ----------------------------------------------------------------

void NewPlay::showConfirmPlusPlay() {
    Dialog* dialog = Dialog::create(
        MSG_MORE_TIME, "Watch", [this](eng::Ref* button) { onWatch(button); }, "Close",
        [this](eng::Ref* button) { onCloseWatch(button); });
    if (!dialog) {
        eng::logError("NewPlay: the continue offer could not be made; the game ends");
        onCloseWatch(nullptr);
        return;
    }
    dialog->setCancelAble(false);
    dialog->show();
}

void NewPlay::onWatch(eng::Ref* button) {
    giftPending = true;
    MyApp::getInstance()->showGiftGetBonnus();
}

void NewPlay::onCloseWatch(eng::Ref* button) { enterOver(); }
