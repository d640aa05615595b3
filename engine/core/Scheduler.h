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
    // replaces the function.
    void scheduleUpdate(Ref* target, TickFn fn);
    void unscheduleUpdate(Ref* target);

    // Called when the time accumulated since the previous call reaches
    // `interval` (0 = every frame); the callback receives that accumulated time.
    // One per (target, key); scheduling again replaces it and restarts the count.
    void schedule(Ref* target, const std::string& key, float interval, TickFn fn);
    void unschedule(Ref* target, const std::string& key);
    bool isScheduled(Ref* target, const std::string& key) const;

    void unscheduleAll(Ref* target);
    void unscheduleEverything();

    // A paused target's callbacks are skipped (time does not accumulate).
    void pauseTarget(Ref* target);
    void resumeTarget(Ref* target);
    bool isTargetPaused(Ref* target) const;

    // Runs due callbacks: per-frame callbacks first, in order of scheduling,
    // then interval callbacks, in order of scheduling.
    void update(float dt);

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
