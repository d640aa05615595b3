#include "engine/platform/DisplayConnection.h"

#include <SDL.h>
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/Log.h"

namespace eng {
namespace display {

namespace {

std::atomic<bool> g_hangUp{false};
std::function<void()> g_lost;
int g_lostStatus = 1;
std::atomic<bool> g_lostOnce{false};

bool set(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// Drivers that draw where nobody sees: only when asked for by name.
bool showsNothing(const char* driver) {
    return std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
           std::strcmp(driver, "evdev") == 0;
}

// What the environment says of the display, for the one line.
std::string describeDisplay() {
    const char* display = std::getenv("DISPLAY");
    if (!display) return "DISPLAY is not set";
    if (!*display) return "DISPLAY is empty";
    return std::string("DISPLAY '") + display + "' cannot be reached";
}

// Xlib's handler for a connection that broke; it must not return into Xlib.
int onIoError(void*) {
    if (!g_lostOnce.exchange(true)) {
        logError("Application: the display went away; the game is kept and the run ends");
        if (g_lost) g_lost();
    }
    std::fflush(nullptr);
    _exit(g_lostStatus);
}

void onHangUp(int) { g_hangUp = true; }

}  // namespace

bool open(uint32_t sdlSystems, std::string& why) {
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (!asked || !*asked) {
        // Every driver SDL has, in its own order, but those that show nothing;
        // Wayland only where a compositor could be found (else libwayland
        // complains on stderr and fails anyway).
        std::string list;
        const bool wayland = set("WAYLAND_DISPLAY") || set("XDG_RUNTIME_DIR");
        for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
            const char* driver = SDL_GetVideoDriver(i);
            if (!driver || showsNothing(driver)) continue;
            if (std::strcmp(driver, "wayland") == 0 && !wayland) continue;
            if (!list.empty()) list += ",";
            list += driver;
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, list.c_str());
    }
    if (SDL_InitSubSystem(sdlSystems) != 0) {
        why = asked && *asked ? std::string(asked) + ": " + SDL_GetError() : describeDisplay();
        return false;
    }
    return true;
}

void whenLost(std::function<void()> lost, int status) {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return;
    // SDL loads Xlib itself; the handler goes into that same library.
    void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!xlib) return;
    using Handler = int (*)(void*);
    using SetHandler = Handler (*)(Handler);
    auto setHandler = reinterpret_cast<SetHandler>(dlsym(xlib, "XSetIOErrorHandler"));
    if (setHandler) {
        g_lost = std::move(lost);
        g_lostStatus = status;
        setHandler(onIoError);
        logDebug("Application: the display's loss is watched");
    }
    dlclose(xlib);
}

void watchHangUp() {
    struct sigaction sa {};
    sa.sa_handler = onHangUp;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGHUP, &sa, nullptr);
}

bool hangUp() { return g_hangUp.load(); }

}  // namespace display
}  // namespace eng
