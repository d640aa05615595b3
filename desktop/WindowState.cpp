/*
 * Reads the stored window state into the loop options at startup and hooks a callback that writes
 * each reported change back through save().
 */
#include "desktop/WindowState.h"

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/KeyValueStore.h"

namespace windowstate {

namespace {
bool inRange(int side) { return side >= MIN_SIDE && side <= MAX_SIDE; }
}  // namespace

State load() {
    const eng::KeyValueStore& store = eng::KeyValueStore::instance();
    State s;
    s.width = store.getInt(KEY_WIDTH.key, KEY_WIDTH.def);
    s.height = store.getInt(KEY_HEIGHT.key, KEY_HEIGHT.def);
    s.fullscreen = store.getBool(KEY_FULLSCREEN.key, KEY_FULLSCREEN.def);
    // 0 x 0 passes silently as the default. One zero side does not: 0 x 600 is logged and reset to
    // 0 x 0, so no half-default size gets out.
    if ((s.width != 0 || s.height != 0) && !(inRange(s.width) && inRange(s.height))) {
        eng::logInfo("window: the stored size %d x %d is not a window's; the usual size instead", s.width,
                     s.height);
        s.width = s.height = 0;
    }
    return s;
}

void save(const State& s) {
    eng::KeyValueStore& store = eng::KeyValueStore::instance();
    // An out-of-range size leaves both stored sides as they were; the fullscreen flag is written
    // regardless.
    if (inRange(s.width) && inRange(s.height)) {
        store.setInt(KEY_WIDTH.key, s.width);
        store.setInt(KEY_HEIGHT.key, s.height);
    }
    store.setBool(KEY_FULLSCREEN.key, s.fullscreen);
}

void keepWith(eng::LoopOptions& options) {
    const State kept = load();
    options.windowWidth = kept.width;
    options.windowHeight = kept.height;
    options.fullscreen = kept.fullscreen;
    options.windowChanged = [](int w, int h, bool full) { save({w, h, full}); };
}

}  // namespace windowstate
