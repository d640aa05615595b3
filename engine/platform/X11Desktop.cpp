#include "engine/platform/X11Desktop.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(ZAFIREL_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace eng::x11desktop {

#if defined(ZAFIREL_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)

namespace {

// A window that is gone answers BadWindow; that only means "no".
bool xFailed = false;
int noteError(Display*, XErrorEvent*) {
    xFailed = true;
    return 0;
}

// The window named by `property` on `w`, or 0.
Window namedWindow(Display* d, Window w, Atom property) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    Window found = 0;
    if (XGetWindowProperty(d, w, property, 0, 1, False, XA_WINDOW, &type, &format, &items, &left, &data) ==
            Success &&
        type == XA_WINDOW && format == 32 && items == 1 && data)
        found = *reinterpret_cast<Window*>(data);
    if (data) XFree(data);
    return found;
}

}  // namespace

bool lacksWindowManager(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    Display* d = info.info.x11.display;
    // A window manager names a window of its own on the root window, and that
    // window names itself again (so that one that died is not believed).
    const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    const Window named = namedWindow(d, DefaultRootWindow(d), check);
    if (!named) return true;
    XSync(d, False);
    xFailed = false;
    int (*before)(Display*, XErrorEvent*) = XSetErrorHandler(noteError);
    const Window again = namedWindow(d, named, check);
    XSync(d, False);
    XSetErrorHandler(before);
    return xFailed || again != named;
}

#else

bool lacksWindowManager(SDL_Window*) { return false; }

#endif

}  // namespace eng::x11desktop
