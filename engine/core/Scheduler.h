// Per-frame and interval callbacks, keyed by target object. Safe to schedule
// and unschedule from inside a callback: changes made during update() take
// effect for the next frame (a removed entry never runs again, even later in
// the same frame).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace eng {

class Ref;

using TickFn = std::function<void(float dt)>;

class Scheduler {
public:
    Scheduler();
    ~Scheduler();

    // Called every frame with the frame's dt. One per target; scheduling again
    // replaces the function. `followsChanges`: the callback only follows
    // what changed (the tree, input) and has nothing to do in a frame where
    // nothing did, so it does not keep a still window's loop stepping (the
    // keyboard's focus ring); it still runs in every frame that is stepped.
    void scheduleUpdate(Ref* target, TickFn fn, bool followsChanges = false);
    void unscheduleUpdate(Ref* target);

    // Called when the time accumulated since the previous call reaches
    // `interval` (0 = every frame); the callback receives that accumulated time.
    // One per (target, key); scheduling again replaces it and restarts the count.
    void schedule(Ref* target, const std::string& key, float interval, TickFn fn);
    void unschedule(Ref* target, const std::string& key);
    bool isScheduled(Ref* target, const std::string& key) const;
    // An interval callback with nothing to do for now (the screen manager's
    // tick on a screen without a tick of its own) keeps its time and its
    // calls, but no longer keeps a still window's loop stepping for them:
    // it is called, with the time gathered, when a frame is next stepped.
    void setResting(Ref* target, const std::string& key, bool resting);

    void unscheduleAll(Ref* target);
    void unscheduleEverything();

    // A paused target's callbacks are skipped (time does not accumulate).
    void pauseTarget(Ref* target);
    void resumeTarget(Ref* target);
    bool isTargetPaused(Ref* target) const;

    // Runs due callbacks: per-frame callbacks first, in order of scheduling,
    // then interval callbacks, in order of scheduling.
    void update(float dt);

    // Seconds until a callback is due: 0 while a per-frame callback that is
    // not only following changes is scheduled (it needs every frame), the
    // time left to the soonest interval callback that is not resting
    // otherwise, negative when there is none. Paused targets count for
    // nothing.
    float secondsUntilDue() const;

    // Number of live entries, for tests.
    size_t entryCount() const;

private:
    struct Entry {
        Ref* target;      // not owned: a node unschedules itself on clean-up
        std::string key;  // empty for the per-frame update
        bool perFrame;
        float interval;
        float elapsed;
        TickFn fn;
        bool dead;
        // A per-frame callback that only follows changes, an interval
        // callback resting: neither keeps a still loop stepping.
        bool quiet = false;
    };
    std::vector<Entry> entries_;
    std::vector<Entry> added_;
    std::vector<Ref*> paused_;
    bool updating_ = false;

    Entry* find(Ref* target, const std::string& key, bool perFrame);
    const Entry* find(Ref* target, const std::string& key, bool perFrame) const;
    void add(Entry e);
    void compact();
};

}  // namespace eng
