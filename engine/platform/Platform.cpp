// The desktop's side of the platform seam: threads, a plain frame loop, a
// process that may end itself, the display's connection and the terminal's
// hang-up watched, and files that are on the disk once written.
#include "engine/platform/Platform.h"

#include <SDL.h>

#include <utility>

#include "engine/platform/DisplayConnection.h"
#include "engine/platform/X11Desktop.h"

namespace eng::platform {

namespace {
const Traits* g_override = nullptr;  // not owned: a test's
}  // namespace

const Traits& traits() {
    static const Traits desktop;
    return g_override ? *g_override : desktop;
}

void overrideTraits(const Traits* other) { g_override = other; }

void runFrames(std::function<bool()> frame, std::function<void()> finished) {
    while (frame()) {
    }
    finished();
}

bool openDisplay(uint32_t sdlSystems, std::string& why) { return display::open(sdlSystems, why); }

void whenDisplayLost(std::function<void()> lost, int status) { display::whenLost(std::move(lost), status); }

void watchHangUp() { display::watchHangUp(); }

bool hangUp() { return display::hangUp(); }

bool lacksWindowManager(SDL_Window* window) { return x11desktop::lacksWindowManager(window); }

void waitInBackground(int ms) { SDL_WaitEventTimeout(nullptr, ms); }

void fileChanged(const std::string&) {}

int unsavedChanges() { return 0; }

}  // namespace eng::platform
