// Watches a program's window from outside, the way a player sees it: starts
// the program, and reports when its window was mapped, when the first picture
// showed in it (anything but one flat colour), when it first showed a given
// picture (--match, a PNG of the same size), and when it last changed before
// it stood still for --settle milliseconds. Times are milliseconds from the
// start of the program, read on the X server's side through shared memory
// every millisecond or so.
//
//   window_watch [--settle MS] [--timeout S] [--match PNG] [--no-pictures]
//                [--click X,Y,MS] [--wait] -- PROGRAM [ARGS...]
//
// --click presses the left button at window point (X, Y), MS milliseconds
// after the window's picture settled (or it was mapped, with --no-pictures):
// how a benchmark starts a game in a program without a command line for it.
// Prints one line of key=value pairs (a missing figure is -1), then ends the
// program with SIGINT, or with --wait lets it end by itself (within
// --timeout). --no-pictures reads no pixels, so the watch costs nothing
// while the program is timed. Needs DISPLAY (run it under xvfb-run).
#include <SDL_image.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <dlfcn.h>
#include <poll.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

double nowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// A reference picture as 0xRRGGBB per pixel.
struct Picture {
    int w = 0, h = 0;
    std::vector<uint32_t> rgb;
};

bool loadPicture(const char* path, Picture& out) {
    SDL_Surface* loaded = IMG_Load(path);
    if (!loaded) {
        std::fprintf(stderr, "window_watch: cannot read %s: %s\n", path, IMG_GetError());
        return false;
    }
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0);
    SDL_FreeSurface(loaded);
    if (!s) return false;
    out.w = s->w;
    out.h = s->h;
    out.rgb.resize(static_cast<size_t>(s->w) * static_cast<size_t>(s->h));
    for (int y = 0; y < s->h; ++y) {
        const auto* row =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) out.rgb[static_cast<size_t>(y) * s->w + x] = row[x] & 0xffffffu;
    }
    SDL_FreeSurface(s);
    return true;
}

// The window's pixels through one shared-memory image, made again when the
// window's size changes.
class Grabber {
public:
    explicit Grabber(Display* d) : dpy_(d) {}
    ~Grabber() { release(); }

    // False while the window cannot be read (not viewable yet, gone).
    bool grab(Window w) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(dpy_, w, &a) || a.map_state != IsViewable) return false;
        if (!image_ || image_->width != a.width || image_->height != a.height) {
            release();
            image_ = XShmCreateImage(dpy_, a.visual, static_cast<unsigned>(a.depth), ZPixmap, nullptr, &info_,
                                     static_cast<unsigned>(a.width), static_cast<unsigned>(a.height));
            if (!image_) return false;
            info_.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image_->bytes_per_line) * image_->height,
                                 IPC_CREAT | 0600);
            info_.shmaddr = image_->data = static_cast<char*>(shmat(info_.shmid, nullptr, 0));
            info_.readOnly = False;
            XShmAttach(dpy_, &info_);
            XSync(dpy_, False);
            shmctl(info_.shmid, IPC_RMID, nullptr);
        }
        return XShmGetImage(dpy_, w, image_, 0, 0, AllPlanes) != 0;
    }
    int width() const { return image_ ? image_->width : 0; }
    int height() const { return image_ ? image_->height : 0; }
    uint32_t at(int x, int y) const { return static_cast<uint32_t>(XGetPixel(image_, x, y)) & 0xffffffu; }
    // 32-bit rows are read directly; this is the common case on a 24-bit display.
    const uint32_t* row(int y) const {
        if (image_->bits_per_pixel != 32) return nullptr;
        return reinterpret_cast<const uint32_t*>(image_->data +
                                                 static_cast<size_t>(y) * image_->bytes_per_line);
    }

private:
    void release() {
        if (!image_) return;
        XShmDetach(dpy_, &info_);
        XDestroyImage(image_);
        shmdt(info_.shmaddr);
        image_ = nullptr;
    }
    Display* dpy_;
    XImage* image_ = nullptr;
    XShmSegmentInfo info_{};
};

struct Look {
    uint64_t hash = 0;
    bool flat = true;
};

Look look(const Grabber& g) {
    Look l;
    uint64_t h = 1469598103934665603ull;
    uint32_t first = 0;
    for (int y = 0; y < g.height(); ++y) {
        const uint32_t* row = g.row(y);
        for (int x = 0; x < g.width(); ++x) {
            const uint32_t p = (row ? row[x] : g.at(x, y)) & 0xffffffu;
            if (x == 0 && y == 0) first = p;
            if (p != first) l.flat = false;
            h = (h ^ p) * 1099511628211ull;
        }
    }
    l.hash = h;
    return l;
}

// A window that SDL destroys and makes again (or that simply goes) must not
// end the watch: errors about it are expected.
int ignoreErrors(Display*, XErrorEvent*) { return 0; }

bool matches(const Grabber& g, const Picture& p) {
    if (g.width() != p.w || g.height() != p.h) return false;
    for (int y = 0; y < p.h; ++y) {
        const uint32_t* row = g.row(y);
        for (int x = 0; x < p.w; ++x)
            if (((row ? row[x] : g.at(x, y)) & 0xffffffu) != p.rgb[static_cast<size_t>(y) * p.w + x])
                return false;
    }
    return true;
}

// A click through the XTEST extension, found at run time so that the watch
// needs no development package beyond Xlib.
bool click(Display* dpy, Window w, int x, int y) {
    using Motion = int (*)(Display*, int, int, int, unsigned long);
    using Button = int (*)(Display*, unsigned int, int, unsigned long);
    void* lib = dlopen("libXtst.so.6", RTLD_NOW);
    auto motion = lib ? reinterpret_cast<Motion>(dlsym(lib, "XTestFakeMotionEvent")) : nullptr;
    auto button = lib ? reinterpret_cast<Button>(dlsym(lib, "XTestFakeButtonEvent")) : nullptr;
    if (!motion || !button) {
        std::fprintf(stderr, "window_watch: no XTEST library (libXtst.so.6) to click with\n");
        return false;
    }
    int rx = 0, ry = 0;
    Window child;
    XTranslateCoordinates(dpy, w, DefaultRootWindow(dpy), x, y, &rx, &ry, &child);
    motion(dpy, -1, rx, ry, 0);
    button(dpy, 1, True, 0);
    button(dpy, 1, False, 50);
    XFlush(dpy);
    return true;
}

int usage() {
    std::fprintf(stderr,
                 "usage: window_watch [--settle MS] [--timeout S] [--match PNG] [--no-pictures]\n"
                 "                    [--click X,Y,MS] [--wait] -- PROGRAM [ARGS...]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    double settleMs = 1000.0, timeoutS = 20.0;
    const char* matchPath = nullptr;
    bool readPixels = true, wait = false, wantClick = false;
    int clickX = 0, clickY = 0, clickDelay = 0;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--") {
            ++i;
            break;
        }
        if (a == "--no-pictures" || a == "--wait") {
            (a == "--wait" ? wait : readPixels) = a == "--wait";
            continue;
        }
        if (i + 1 >= argc) return usage();
        if (a == "--click") {
            if (std::sscanf(argv[++i], "%d,%d,%d", &clickX, &clickY, &clickDelay) != 3) return usage();
            wantClick = true;
            continue;
        }
        if (a == "--settle")
            settleMs = std::atof(argv[++i]);
        else if (a == "--timeout")
            timeoutS = std::atof(argv[++i]);
        else if (a == "--match")
            matchPath = argv[++i];
        else
            return usage();
    }
    if (i >= argc) return usage();

    Picture reference;
    if (matchPath && !loadPicture(matchPath, reference)) return 1;
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        const char* display = std::getenv("DISPLAY");
        std::fprintf(stderr, "window_watch: no X display (DISPLAY=%s)\n", display ? display : "");
        return 1;
    }
    if (!XShmQueryExtension(dpy)) {
        std::fprintf(stderr, "window_watch: the X server has no MIT-SHM\n");
        return 1;
    }
    XSetErrorHandler(ignoreErrors);
    const Window root = DefaultRootWindow(dpy);
    XSelectInput(dpy, root, SubstructureNotifyMask);
    XSync(dpy, False);

    const double start = nowMs();
    const pid_t child = fork();
    if (child == 0) {
        setpgid(0, 0);
        execvp(argv[i], argv + i);
        std::perror("window_watch: exec");
        _exit(127);
    }
    if (child < 0) {
        std::perror("window_watch: fork");
        return 1;
    }

    auto* grabber = new Grabber(dpy);
    Window target = 0;
    // A window mapped and then destroyed (made again with other flags) is
    // counted: the one that stays is the one the player gets.
    double firstMapped = -1, mapped = -1, firstPicture = -1, matched = -1, lastChange = -1;
    uint64_t lastHash = 0;
    int pictures = 0, maps = 0;
    bool exited = false;
    const int fd = ConnectionNumber(dpy);
    while (nowMs() - start < timeoutS * 1000.0) {
        while (XPending(dpy)) {
            XEvent e;
            XNextEvent(dpy, &e);
            if (e.type == MapNotify && e.xmap.event == root && !e.xmap.override_redirect && !target) {
                target = e.xmap.window;
                mapped = nowMs() - start;
                if (firstMapped < 0) firstMapped = mapped;
                ++maps;
            } else if ((e.type == DestroyNotify && e.xdestroywindow.window == target) ||
                       (e.type == UnmapNotify && e.xunmap.window == target)) {
                target = 0;
            }
        }
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            exited = true;
            break;
        }
        if (target && !readPixels) break;
        if (target && grabber->grab(target)) {
            const double t = nowMs() - start;
            const Look l = look(*grabber);
            if (l.hash != lastHash) {
                lastHash = l.hash;
                lastChange = t;
                ++pictures;
                if (!l.flat && firstPicture < 0) firstPicture = t;
                if (matched < 0 && !reference.rgb.empty() && matches(*grabber, reference)) matched = t;
            }
            if (firstPicture >= 0 && t - lastChange >= settleMs && (reference.rgb.empty() || matched >= 0))
                break;
        }
        pollfd p{fd, POLLIN, 0};
        poll(&p, 1, 1);
    }
    if (!exited && wantClick && target) {
        const double clickAt = nowMs();
        while (nowMs() - clickAt < clickDelay) usleep(1000);
        click(dpy, target, clickX, clickY);
    }
    if (!exited && wait) {
        while (!exited && nowMs() - start < timeoutS * 1000.0) {
            exited = waitpid(child, nullptr, WNOHANG) == child;
            if (!exited) usleep(10000);
        }
    }
    if (!exited) {
        kill(-child, SIGINT);
        for (int k = 0; k < 300 && waitpid(child, nullptr, WNOHANG) != child; ++k) usleep(10000);
        kill(-child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    std::printf(
        "window_visible_ms=%.1f first_mapped_ms=%.1f maps=%d first_picture_ms=%.1f matched_ms=%.1f "
        "settled_ms=%.1f pictures=%d\n",
        mapped, firstMapped, maps, firstPicture, matched, lastChange, pictures);
    delete grabber;
    XCloseDisplay(dpy);
    return mapped >= 0 && firstPicture >= 0 ? 0 : 1;
}
