// Someone outside the game who follows what it decides: the desktop's trace
// writes down every game begun, every swap started and every rest of the
// board the game judges, so that the rules can be checked from outside (by
// a player's run or a test's as well as by the bot's), and the bot counts
// the special gems of each game. Any number at a time, none by default; the
// game never waits for one and never reads anything back from it, and hands
// each the play screen to read only.
#pragma once

#include <algorithm>
#include <vector>

#include "Util/Vec2I.h"

class NewPlay;

class PlayObserver {
public:
    // How a game came onto the board.
    enum class Start {
        New,        // dealt afresh from the menu
        Resumed,    // the game kept through the panel's "Menu", taken up again
        Restarted,  // the game-over dialog's "Restart"
    };

    virtual ~PlayObserver() = default;

    // The game's first board is dealt (or brought back), before its opening show.
    virtual void gameBegun(const NewPlay& play, Start how) {}
    // The board takes a swap of the gems at `from` and `to` (the first one
    // the gem picked, the second its neighbour), before either has moved.
    virtual void swapStarted(const NewPlay& play, const Vec2I& from, const Vec2I& to) {}
    // Every gem is at rest, nothing cleared, and the game has decided what
    // comes next (its gameState says what). `searched`: the move search ran
    // (it does not when the level's target is reached, which wins);
    // `hasMove`: what the search returned, and play.state().hintPos what it set.
    virtual void restJudged(const NewPlay& play, bool searched, bool hasMove) {}
    // A four or five left a special gem of this kind (Bomb, Lazer, SameColor).
    virtual void specialMade(int kind) {}
    // A special gem of this kind went off.
    virtual void specialFired(int kind) {}

    // Not owned: whoever adds an observer removes it before it goes. Adding
    // one twice adds it once.
    static void add(PlayObserver* observer) {
        if (!isAdded(observer)) observers().push_back(observer);
    }
    static void remove(PlayObserver* observer) {
        std::vector<PlayObserver*>& all = observers();
        all.erase(std::remove(all.begin(), all.end(), observer), all.end());
    }
    static bool isAdded(const PlayObserver* observer) {
        const std::vector<PlayObserver*>& all = observers();
        return std::find(all.begin(), all.end(), observer) != all.end();
    }

    // Calls `f` with each observer, in the order they were added. One that
    // is removed on the way (by itself or another) is not called after.
    template <class F>
    static void tell(F&& f) {
        if (observers().empty()) return;
        const std::vector<PlayObserver*> now = observers();
        for (PlayObserver* o : now)
            if (isAdded(o)) f(*o);
    }

private:
    static std::vector<PlayObserver*>& observers() {
        static std::vector<PlayObserver*> all;
        return all;
    }
};
