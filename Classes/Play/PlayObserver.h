// Someone outside the game who follows what it decides: the desktop's bot
// counts the special gems of each game from it, and its trace writes down
// every rest of the board the game judges, so that the rules can be checked
// from outside. At most one at a time, none by default; the game never waits
// for one and never reads anything back from it.
#pragma once

class NewPlay;

class PlayObserver {
public:
    virtual ~PlayObserver() = default;

    // Every gem is at rest, nothing cleared, and the game has decided what
    // comes next (its gameState says what). `searched`: the move search ran
    // (it does not when the level's target is reached, which wins);
    // `hasMove`: what the search returned, and play.hintPos what it set.
    virtual void restJudged(NewPlay& play, bool searched, bool hasMove) {}
    // A four or five left a special gem of this kind (Bomb, Lazer, SameColor).
    virtual void specialMade(int kind) {}
    // A special gem of this kind went off.
    virtual void specialFired(int kind) {}

    // Not owned: whoever sets an observer clears it before it goes.
    static PlayObserver* current() { return current_; }
    static void set(PlayObserver* observer) { current_ = observer; }

private:
    static inline PlayObserver* current_ = nullptr;
};
