// One gem: a sprite cut from the gem strip, with its colour, its special
// kind, its place in the cell life cycle and the actions that animate it.
#pragma once

#include <vector>

#include "Effects/BaseAction.h"
#include "engine/core/Ref.h"
#include "engine/scene/Sprite.h"

namespace eng {
class Action;
class ParticleSystem;
}  // namespace eng

class DiaMice : public eng::Sprite {
public:
    // A gem showing square `type` of the strip (the SameColor picture for -1),
    // anchored at its bottom centre. Without the strip picture the gem is still
    // made, blank but full size, so that the board keeps working.
    static DiaMice* create(int type);

    // A new colour: random in [0, maxType] when `type` is -1. Back to a plain,
    // fully visible gem at scale 1: the special kind and its decorations go.
    void nextType(int type, int maxType);
    // A plain sprite (not added anywhere) that looks like the gem and stands
    // where it stands now.
    eng::Sprite* clone() const;
    // Colourless, showing the SameColor picture; the special kind is the caller's.
    void becomeSameColor();

    // Each stops the landing squash first, runs the action and remembers it.
    virtual void runActionSwap(eng::Action* action);
    virtual void runActionEat(eng::Action* action);
    virtual void runActionContain(eng::Action* action);
    // The blast lift of a bomb; tagged so that coming to rest can stop it.
    virtual void runActionEBomd(eng::Action* action);

    void stopActionEbomb();
    void stopAction(eng::Action* action);
    void stopActionEat();
    void stopAllActions();
    // Removes every child (the border, flame and particles of a special) and
    // lets go of the flames.
    void removeDecorations();

    int type = -1;
    int bonnus = 0;
    // The special kind again, kept so that a reshuffle can give it back.
    int keptBonnus = 0;
    int state = 0;
    // Points the gem is worth when cleared; 0 once counted.
    int expValue = 1;
    int fallSpeed = 700;
    // The last actions started through the run functions. Held so that a
    // stop never reaches a freed action; holding them keeps nothing running.
    eng::RefPtr<eng::Action> swapAction, eatAction, containAction, bombAction;
    eng::ParticleSystem* lazerParticles = nullptr;  // not owned: a child of the gem
    // The looping flames of a colour or line gem. Held here: a looping
    // animation is held by nothing else, and its sprite is a child of the gem.
    eng::RefPtr<BaseAction> sameColorAnim;
    eng::RefPtr<BaseAction> lazerAnim;
    // Gems that must land before this one may come to rest.
    std::vector<eng::RefPtr<DiaMice>> waitList;

    // The strip square of a colour, in pixels.
    static eng::Rect stripRect(int type);

protected:
    DiaMice() = default;
    // Shows `type`'s picture: a strip square, or the SameColor picture for -1.
    void showType(int type);
};
