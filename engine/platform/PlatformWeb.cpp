// The browser's side of the platform seam: no threads, the frames on the
// page's animation frames (requestAnimationFrame), a page that cannot close
// itself, a canvas instead of a display (nothing to lose under the game, no
// terminal to hang up, the browser's own fullscreen), and the writable folder
// in memory, copied to IndexedDB after each change.
#include "engine/platform/PlatformWeb.h"

#include <SDL.h>
#include <emscripten.h>

#include <utility>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"

namespace eng::platform {

namespace {

// A copy to IndexedDB that failed is tried again after this long, doubled
// each time up to the cap.
constexpr int RETRY_FIRST_MS = 500;
constexpr int RETRY_MAX_MS = 8000;

struct Frames {
    std::function<bool()> frame;
    std::function<void()> finished;
};

void runOneFrame(void* arg) {
    auto* frames = static_cast<Frames*>(arg);
    if (frames->frame()) return;
    emscripten_cancel_main_loop();
    frames->finished();
    delete frames;
}

// The copies of the writable folder to IndexedDB: one at a time; changes
// made during one are taken by the next.
struct Keeper {
    bool mounted = false;
    bool copying = false;
    bool retryWaiting = false;
    int changes = 0;   // changes not yet in IndexedDB
    int inCopy = 0;    // of which the copy under way takes
    int failures = 0;  // copies in a row that failed
    std::function<void()> ready;
};
Keeper g_keeper;
const Traits* g_override = nullptr;  // not owned: a test's

void startCopy();

void retry(void*) {
    g_keeper.retryWaiting = false;
    startCopy();
}

}  // namespace

}  // namespace eng::platform

// The page's script calls these back when IndexedDB has answered.
extern "C" {

EMSCRIPTEN_KEEPALIVE void zafirel_folder_restored(int failed) {
    using namespace eng::platform;
    if (failed) eng::logError("Files: the saved data of earlier visits could not be read; starting afresh");
    eng::logInfo("Files: the writable folder is kept in the browser's IndexedDB");
    g_keeper.mounted = true;
    std::function<void()> ready = std::move(g_keeper.ready);
    if (ready) ready();
}

// For the page and its tests: changes not yet in IndexedDB.
EMSCRIPTEN_KEEPALIVE int zafirel_unsaved_changes() { return eng::platform::unsavedChanges(); }

EMSCRIPTEN_KEEPALIVE void zafirel_folder_copied(int failed) {
    using namespace eng::platform;
    g_keeper.copying = false;
    if (failed) {
        ++g_keeper.failures;
        int wait = RETRY_FIRST_MS;
        for (int i = 1; i < g_keeper.failures && wait < RETRY_MAX_MS; ++i) wait *= 2;
        if (wait > RETRY_MAX_MS) wait = RETRY_MAX_MS;
        eng::logError("Files: %d change(s) could not be kept in IndexedDB; trying again in %d ms",
                      g_keeper.changes, wait);
        if (!g_keeper.retryWaiting) {
            g_keeper.retryWaiting = true;
            emscripten_async_call(retry, nullptr, wait);
        }
        return;
    }
    g_keeper.failures = 0;
    g_keeper.changes -= g_keeper.inCopy;
    g_keeper.inCopy = 0;
    eng::logDebug("Files: kept in IndexedDB");
    if (g_keeper.changes > 0) startCopy();
}

}  // extern "C"

namespace eng::platform {

namespace {

// clang-format off
EM_JS(void, js_mount_folder, (const char* dirText), {
    var dir = UTF8ToString(dirText);
    try {
        var parts = dir.split("/").filter(function(p) { return p.length > 0; });
        var path = "";
        parts.forEach(function(p) {
            path += "/" + p;
            try { FS.mkdir(path); } catch (e) { }
        });
        FS.mount(IDBFS, {}, path);
    } catch (e) {
        console.error("Files: IndexedDB is not to be had: " + e);
        _zafirel_folder_restored(1);
        return;
    }
    FS.syncfs(true, function(err) { _zafirel_folder_restored(err ? 1 : 0); });
});

EM_JS(void, js_copy_folder, (), {
    FS.syncfs(false, function(err) {
        if (err) console.error("Files: IndexedDB refused the copy: " + err);
        _zafirel_folder_copied(err ? 1 : 0);
    });
});

EM_JS(char*, js_page_query, (const char* nameText), {
    var value = new URLSearchParams(location.search).get(UTF8ToString(nameText));
    if (value === null) value = "";
    var n = lengthBytesUTF8(value) + 1;
    var out = _malloc(n);
    stringToUTF8(value, out, n);
    return out;
});

EM_JS(char*, js_page_origin, (), {
    var value = location.origin;
    var n = lengthBytesUTF8(value) + 1;
    var out = _malloc(n);
    stringToUTF8(value, out, n);
    return out;
});

// clang-format on

std::string takeString(char* text) {
    std::string s = text ? text : "";
    free(text);
    return s;
}

void startCopy() {
    if (!g_keeper.mounted || g_keeper.copying || g_keeper.retryWaiting || g_keeper.changes == 0) return;
    g_keeper.copying = true;
    g_keeper.inCopy = g_keeper.changes;
    js_copy_folder();
}

}  // namespace

const Traits& traits() {
    static const Traits browser = [] {
        Traits t;
        t.workerThreads = false;
        t.canQuit = false;
        t.viewSizedByHost = true;
        t.hiddenIsBackground = true;
        t.soundAfterFirstInput = true;
        return t;
    }();
    return g_override ? *g_override : browser;
}

void overrideTraits(const Traits* other) { g_override = other; }

void runFrames(std::function<bool()> frame, std::function<void()> finished) {
    // 0 frames a second: the browser's own animation frames; and return at
    // once rather than unwind the caller's stack.
    emscripten_set_main_loop_arg(runOneFrame, new Frames{std::move(frame), std::move(finished)}, 0, 0);
}

bool openDisplay(uint32_t sdlSystems, std::string& why) {
    // SDL's one video driver here draws on the page's canvas.
    if (SDL_InitSubSystem(sdlSystems) == 0) return true;
    why = std::string("the page's canvas: ") + SDL_GetError();
    return false;
}

void whenDisplayLost(std::function<void()>, int) {}

void watchHangUp() {}

bool hangUp() { return false; }

bool lacksWindowManager(SDL_Window*) { return false; }

void waitInBackground(int) {}

void fileChanged(const std::string&) {
    ++g_keeper.changes;
    startCopy();
}

int unsavedChanges() { return g_keeper.changes; }

namespace web {

void restoreWritableFolder(const std::string& dir, std::function<void()> ready) {
    g_keeper.ready = std::move(ready);
    js_mount_folder(dir.c_str());
}

void saveNow() {
    // A copy waiting to be tried again goes now; one under way is followed
    // by another when it leaves changes behind.
    g_keeper.retryWaiting = false;
    startCopy();
}

std::string pageQuery(const std::string& name) { return takeString(js_page_query(name.c_str())); }

std::string pageOrigin() { return takeString(js_page_origin()); }

}  // namespace web

}  // namespace eng::platform
