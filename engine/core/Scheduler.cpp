#include "engine/core/Scheduler.h"

#include <algorithm>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"

namespace eng {

namespace {
// 0.02 s steps summed in float fall a hair short of a 0.02 s interval; this
// keeps such a callback firing on every frame instead of every other one.
constexpr float INTERVAL_EPSILON = 1e-5f;
}  // namespace

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() { unscheduleEverything(); }

Scheduler::Entry* Scheduler::find(Ref* target, const std::string& key, bool perFrame) {
    for (auto* list : {&entries_, &added_}) {
        for (Entry& e : *list) {
            if (!e.dead && e.target == target && e.perFrame == perFrame && e.key == key) return &e;
        }
    }
    return nullptr;
}

const Scheduler::Entry* Scheduler::find(Ref* target, const std::string& key, bool perFrame) const {
    return const_cast<Scheduler*>(this)->find(target, key, perFrame);
}

void Scheduler::add(Entry e) {
    Entry* old = find(e.target, e.key, e.perFrame);
    // The replaced function may hold the last reference to something whose
    // destructor unschedules itself: let it die after the lists are settled.
    TickFn graveyard;
    if (old) {
        bool inAdded = old >= added_.data() && old < added_.data() + added_.size();
        if (!updating_ || inAdded) {
            // Not running right now: replace in place, keeping its place in the order.
            graveyard = std::move(old->fn);
            old->fn = std::move(e.fn);
            old->interval = e.interval;
            old->elapsed = 0.f;
            old->quiet = e.quiet;
            return;
        }
        // The old function may be the one running: retire it, add the new one.
        old->dead = true;
    }
    if (updating_) {
        added_.push_back(std::move(e));
    } else {
        entries_.push_back(std::move(e));
    }
}

void Scheduler::scheduleUpdate(Ref* target, TickFn fn, bool followsChanges) {
    ENG_ASSERT(target && fn, "scheduleUpdate needs a target and a function");
    add(Entry{target, std::string(), true, 0.f, 0.f, std::move(fn), false, followsChanges});
}

void Scheduler::unscheduleUpdate(Ref* target) {
    if (Entry* e = find(target, std::string(), true)) {
        e->dead = true;
        if (!updating_) compact();
    }
}

void Scheduler::schedule(Ref* target, const std::string& key, float interval, TickFn fn) {
    ENG_ASSERT(target && fn, "schedule needs a target and a function");
    add(Entry{target, key, false, std::max(0.f, interval), 0.f, std::move(fn), false});
}

void Scheduler::unschedule(Ref* target, const std::string& key) {
    if (Entry* e = find(target, key, false)) {
        e->dead = true;
        if (!updating_) compact();
    }
}

void Scheduler::setResting(Ref* target, const std::string& key, bool resting) {
    if (Entry* e = find(target, key, false)) e->quiet = resting;
}

bool Scheduler::isScheduled(Ref* target, const std::string& key) const {
    return find(target, key, false) != nullptr;
}

void Scheduler::unscheduleAll(Ref* target) {
    for (auto* list : {&entries_, &added_}) {
        for (Entry& e : *list) {
            if (e.target == target) e.dead = true;
        }
    }
    paused_.erase(std::remove(paused_.begin(), paused_.end(), target), paused_.end());
    if (!updating_) compact();
}

void Scheduler::unscheduleEverything() {
    for (auto* list : {&entries_, &added_}) {
        for (Entry& e : *list) e.dead = true;
    }
    paused_.clear();
    if (!updating_) compact();
}

void Scheduler::pauseTarget(Ref* target) {
    if (!isTargetPaused(target)) paused_.push_back(target);
}

void Scheduler::resumeTarget(Ref* target) {
    paused_.erase(std::remove(paused_.begin(), paused_.end(), target), paused_.end());
}

bool Scheduler::isTargetPaused(Ref* target) const {
    return std::find(paused_.begin(), paused_.end(), target) != paused_.end();
}

void Scheduler::update(float dt) {
    ENG_ASSERT(!updating_, "Scheduler::update is not reentrant");
    updating_ = true;
    // Entries added during this update wait in added_, so entries_ keeps its
    // shape and the references below stay valid while callbacks run.
    const size_t n = entries_.size();
    for (bool perFramePass : {true, false}) {
        for (size_t i = 0; i < n; ++i) {
            Entry& e = entries_[i];
            if (e.dead || e.perFrame != perFramePass || isTargetPaused(e.target)) continue;
            if (e.perFrame) {
                // Held for the call: a node may remove itself from its own tick.
                RefPtr<Ref> hold(e.target);
                e.fn(dt);
                continue;
            }
            e.elapsed += dt;
            if (e.interval <= 0.f || e.elapsed + INTERVAL_EPSILON >= e.interval) {
                float accumulated = e.elapsed;
                e.elapsed = 0.f;
                RefPtr<Ref> hold(e.target);
                e.fn(accumulated);
            }
        }
    }
    updating_ = false;
    for (Entry& e : added_) {
        if (!e.dead) entries_.push_back(std::move(e));
    }
    std::vector<Entry> deadAdded;
    deadAdded.swap(added_);
    compact();
}

void Scheduler::compact() {
    // Destroying a function can free a node whose destructor calls back into
    // the scheduler, so the dead functions are destroyed after the list is whole.
    std::vector<TickFn> graveyard;
    for (Entry& e : entries_) {
        if (e.dead) graveyard.push_back(std::move(e.fn));
    }
    for (Entry& e : added_) {
        if (e.dead) graveyard.push_back(std::move(e.fn));
    }
    auto isDead = [](const Entry& e) { return e.dead; };
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), isDead), entries_.end());
    added_.erase(std::remove_if(added_.begin(), added_.end(), isDead), added_.end());
}

float Scheduler::secondsUntilDue() const {
    float soonest = -1.f;
    for (const auto* list : {&entries_, &added_}) {
        for (const Entry& e : *list) {
            if (e.dead || isTargetPaused(e.target)) continue;
            if (e.perFrame) {
                if (!e.quiet) return 0.f;
                continue;
            }
            if (e.quiet) continue;
            // Due when update() would call it: within the same hair of its interval.
            const float left = std::max(0.f, e.interval - e.elapsed - INTERVAL_EPSILON);
            if (soonest < 0.f || left < soonest) soonest = left;
        }
    }
    return soonest;
}

size_t Scheduler::entryCount() const {
    size_t n = 0;
    for (const auto* list : {&entries_, &added_}) {
        for (const Entry& e : *list) n += e.dead ? 0 : 1;
    }
    return n;
}

}  // namespace eng
