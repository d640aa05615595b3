/*
 * Draws a gem and keeps its colour, special kind and running actions in step. Creation,
 * recolouring and turning colourless share one picture routine, which copes with a missing
 * texture. The run functions remember the latest action of each sort, and the stop functions drop
 * those references again.
 */
#include "Board/DiaMice.h"

#include "App/MySprite.h"
#include "App/ResIds.h"
#include "Board/BoardTypes.h"
#include "engine/actions/Action.h"
#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Texture.h"

namespace {

// One line is enough: every gem would say the same.
void reportMissingPicture(int img) {
    static bool reported = false;
    if (reported) return;
    reported = true;
    eng::logError("DiaMice: picture %d is missing; gems are drawn blank", img);
}

}  // namespace

// Squares lie side by side in one row: type 3 starts at x = 3 * 90 = 270.
eng::Rect DiaMice::stripRect(int type) {
    return eng::Rect(static_cast<float>(type * board::CELL_SIZE), 0.f, static_cast<float>(board::CELL_SIZE),
                     static_cast<float>(board::CELL_SIZE));
}

DiaMice* DiaMice::create(int type) {
    ENG_ASSERT(type >= board::NO_TYPE && type <= board::MAX_TYPE, "DiaMice::create: no such gem colour");
    auto* gem = new DiaMice();
    if (!gem->initWithTexture(nullptr, eng::Rect())) {
        delete gem;
        return nullptr;
    }
    // Picture and size are set here, as the sprite was initialised without a texture and with an
    // empty rectangle.
    gem->showType(type);
    gem->setAnchorPoint(eng::Vec2(0.5f, 0.f));
    gem->type = type;
    return eng::autoreleased(gem);
}

void DiaMice::showType(int t) {
    const int img = t < 0 ? ResId::IMG_SAME_COLOR : ResId::IMG_GEM_STRIP;
    eng::Texture* tex = MySprite::getTexttureCacle(img);
    if (!tex) reportMissingPicture(img);
    setTexture(tex);
    if (tex) {
        setTextureRect(
            t < 0 ? eng::Rect(0.f, 0.f, static_cast<float>(tex->width()), static_cast<float>(tex->height()))
                  : stripRect(t));
    } else {
        // With no texture to take a size from, the gem gets a full 90 by 90 cell.
        setContentSize(eng::Size(board::CELL_SIZE, board::CELL_SIZE));
    }
}

// Leaves keptBonnus, state and expValue as they were; ContainDia resets the points after calling
// this.
void DiaMice::nextType(int t, int maxType) {
    if (t == board::NO_TYPE) t = eng::Random::range(0, maxType);
    showType(t);
    setScale(1.f);
    setOpacity(255);
    type = t;
    bonnus = BonnusNone;
    removeDecorations();
}

void DiaMice::becomeSameColor() {
    showType(board::NO_TYPE);
    type = board::NO_TYPE;
}

// Copies the picture, anchor and position, but not scale, opacity or the decorations.
eng::Sprite* DiaMice::clone() const {
    eng::Sprite* copy = eng::Sprite::createWithTexture(getTexture(), getTextureRect());
    copy->setAnchorPoint(eng::Vec2(0.5f, 0.f));
    copy->setPosition(getPosition());
    return copy;
}

// The squash is stopped by its tag, so the swap does not run alongside it. A later swap replaces
// the remembered action without stopping the earlier one.
void DiaMice::runActionSwap(eng::Action* action) {
    stopAllActionsByTag(board::TAG_FALL_BOUNCE);
    runAction(action);
    swapAction = action;
}

void DiaMice::runActionEat(eng::Action* action) {
    stopAllActionsByTag(board::TAG_FALL_BOUNCE);
    runAction(action);
    eatAction = action;
}

void DiaMice::runActionContain(eng::Action* action) {
    stopAllActionsByTag(board::TAG_FALL_BOUNCE);
    runAction(action);
    containAction = action;
}

void DiaMice::runActionEBomd(eng::Action* action) {
    action->setTag(board::TAG_BOMB_BLAST);
    runAction(action);
    bombAction = action;
}

// Stops by tag, so it also reaches a blast that bombAction no longer remembers.
void DiaMice::stopActionEbomb() {
    stopAllActionsByTag(board::TAG_BOMB_BLAST);
    bombAction.reset();
}

void DiaMice::stopAction(eng::Action* action) {
    if (!action) return;
    // Held while we stop it: the reference below may be the last one.
    eng::RefPtr<eng::Action> hold(action);
    // Named with its class because this method hides the base one; a plain call would recurse.
    eng::Sprite::stopAction(action);
    if (eatAction == action) eatAction.reset();
    if (swapAction == action) swapAction.reset();
    if (containAction == action) containAction.reset();
}

void DiaMice::stopActionEat() {
    if (eatAction) stopAction(eatAction.get());
}

// Clears the remembered actions too, so a later stopActionEat finds nothing to stop.
void DiaMice::stopAllActions() {
    eng::Sprite::stopAllActions();
    swapAction.reset();
    eatAction.reset();
    containAction.reset();
    bombAction.reset();
}

void DiaMice::removeDecorations() {
    // The flames' sprites are children too; stopping them takes them off.
    if (lazerAnim) lazerAnim->stop();
    if (sameColorAnim) sameColorAnim->stop();
    lazerAnim.reset();
    sameColorAnim.reset();
    removeAllChildren();
    // The particles were a child just removed, so the unowned pointer must not outlive them.
    lazerParticles = nullptr;
}
