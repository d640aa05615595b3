/*
 * Deletes an object when its last reference goes, and lets a pool give up references later. Counts
 * are plain integers, so threads must not retain or release one object at the same time.
 */
#include "engine/core/Ref.h"

#include <algorithm>
#include <atomic>

#include "engine/core/Assert.h"

namespace eng {

namespace {
std::atomic<int64_t> g_live{0};
}

Ref::Ref() { ++g_live; }

Ref::~Ref() { --g_live; }

int64_t Ref::liveCount() { return g_live.load(); }

void Ref::retain() {
    ENG_ASSERT(refs_ > 0, "retain on a released object");
    ++refs_;
}

void Ref::release() {
    ENG_ASSERT(refs_ > 0, "release of an object that is already released");
    if (--refs_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::instance().add(this);
    return this;
}

AutoreleasePool& AutoreleasePool::instance() {
    static AutoreleasePool pool;
    return pool;
}

// Takes over the caller's reference without retaining; an object added twice is released twice.
void AutoreleasePool::add(Ref* obj) { objects_.push_back(obj); }

void AutoreleasePool::drain() {
    std::vector<Ref*> batch;
    // Releasing can run destructors that add to the pool; the swap keeps the loop's vector
    // unchanged.
    batch.swap(objects_);
    for (Ref* obj : batch) obj->release();
}

bool AutoreleasePool::contains(const Ref* obj) const {
    return std::find(objects_.begin(), objects_.end(), obj) != objects_.end();
}

}  // namespace eng
