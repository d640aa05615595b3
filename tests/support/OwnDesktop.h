// An X server of a test's own (Xvfb on a free display, 1280 x 1024), with a
// window manager (openbox) when asked for: for what depends on the desktop
// (fullscreen, the usable area, windows covering each other), which the
// suite's shared virtual display must not be used for, as other window
// tests run on it at the same time. The test's process points SDL at it
// (DISPLAY) and asks the X server itself through Xlib what it shows.
#pragma once

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace test {

class OwnDesktop {
public:
    static constexpr int W = 1280, H = 1024;

    // Where a window lies on the screen: its inside (as SDL sizes it) and
    // the frame the window manager puts round it.
    struct Place {
        int x = 0, y = 0, w = 0, h = 0;
        int left = 0, right = 0, top = 0, bottom = 0;  // the frame's sides
    };

    ~OwnDesktop() { stop(); }

    // Starts the server, and openbox with `openboxConfig` (an rc.xml's
    // text; empty for its defaults) when `windowManager`; false and `why`
    // when either does not come up. DISPLAY then names the server.
    bool start(bool windowManager, const std::string& openboxConfig, std::string& why) {
        int fds[2];
        if (pipe(fds) != 0) return fail(why, "no pipe");
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addclose(&files, fds[0]);
        posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
        const std::string fd = std::to_string(fds[1]);
        const int rc = spawn(
            server_, {"Xvfb", "-displayfd", fd, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, &files);
        posix_spawn_file_actions_destroy(&files);
        close(fds[1]);
        if (rc != 0) {
            close(fds[0]);
            return fail(why, "Xvfb does not start");
        }
        // Xvfb writes its display's number once it takes connections.
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c = 0;
        while (poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) return fail(why, "Xvfb gave no display");
        display_ = ":" + number;
        setenv("DISPLAY", display_.c_str(), 1);
        x_ = XOpenDisplay(display_.c_str());
        if (!x_) return fail(why, "no connection to " + display_);
        if (!windowManager) return true;

        config_ = "/tmp/zafirel-openbox-" + std::to_string(getpid()) + ".xml";
        FILE* f = std::fopen(config_.c_str(), "w");
        if (!f) return fail(why, "no openbox config");
        std::fputs(openboxConfig.empty() ? "<openbox_config xmlns=\"http://openbox.org/3.4/rc\"/>\n"
                                         : openboxConfig.c_str(),
                   f);
        std::fclose(f);
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
        const int wm = spawn(openbox_, {"openbox", "--config-file", config_}, &files);
        posix_spawn_file_actions_destroy(&files);
        if (wm != 0) return fail(why, "openbox does not start (is it installed?)");
        // Ready once it names itself on the root window and has announced
        // the usable area (a moment later).
        const Atom check = XInternAtom(x_, "_NET_SUPPORTING_WM_CHECK", False);
        const Atom area = XInternAtom(x_, "_NET_WORKAREA", False);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (std::chrono::steady_clock::now() < until) {
            if (property(DefaultRootWindow(x_), check, XA_WINDOW).size() == 1 &&
                property(DefaultRootWindow(x_), area, XA_CARDINAL).size() >= 4)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return fail(why, "openbox never said it runs");
    }

    void stop() {
        if (x_) XCloseDisplay(x_);
        x_ = nullptr;
        end(openbox_);
        end(server_);
        if (!config_.empty()) std::remove(config_.c_str());
        config_.clear();
    }

    Display* x() const { return x_; }  // the test's own connection

    // The X window of an SDL window.
    static Window windowOf(SDL_Window* w) {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        return w && SDL_GetWindowWMInfo(w, &info) && info.subsystem == SDL_SYSWM_X11 ? info.info.x11.window
                                                                                     : 0;
    }

    // The first window named `name` (WM_NAME, or _NET_WM_NAME as SDL's
    // message box names itself), searched from the root down (a window
    // manager puts each window inside a frame of its own); 0 when none is.
    Window findWindow(const std::string& name) const { return x_ ? find(DefaultRootWindow(x_), name) : 0; }

    // Where the X server has the window now.
    Place placeOf(Window w) const {
        Place p;
        if (!x_ || !w) return p;
        XWindowAttributes a;
        if (!XGetWindowAttributes(x_, w, &a)) return p;
        Window child = 0;
        XTranslateCoordinates(x_, w, DefaultRootWindow(x_), 0, 0, &p.x, &p.y, &child);
        p.w = a.width, p.h = a.height;
        const std::vector<long> extents =
            property(w, XInternAtom(x_, "_NET_FRAME_EXTENTS", False), XA_CARDINAL);
        if (extents.size() == 4)
            p.left = int(extents[0]), p.right = int(extents[1]), p.top = int(extents[2]),
            p.bottom = int(extents[3]);
        return p;
    }

    // A key press and release of Return sent to a window (a message box's
    // default button).
    bool pressReturn(Window w) const {
        if (!x_ || !w) return false;
        XKeyEvent e{};
        e.display = x_;
        e.window = w;
        e.root = DefaultRootWindow(x_);
        e.time = CurrentTime;
        e.same_screen = True;
        e.keycode = XKeysymToKeycode(x_, XK_Return);
        e.type = KeyPress;
        bool sent = XSendEvent(x_, w, True, KeyPressMask, reinterpret_cast<XEvent*>(&e)) != 0;
        e.type = KeyRelease;
        sent = XSendEvent(x_, w, True, KeyReleaseMask, reinterpret_cast<XEvent*>(&e)) != 0 && sent;
        XSync(x_, False);
        return sent;
    }

    // The X server dies at once, under whatever is connected to it (the
    // test's own connection is closed first, or Xlib would end the test).
    void killServer() {
        if (x_) XCloseDisplay(x_);
        x_ = nullptr;
        end(openbox_);
        if (server_ > 0) kill(server_, SIGKILL);
        end(server_);
    }

    // The usable area the window manager announces (the whole screen when none does).
    void workArea(int& x, int& y, int& w, int& h) const {
        x = 0, y = 0, w = W, h = H;
        if (!x_) return;
        const std::vector<long> a =
            property(DefaultRootWindow(x_), XInternAtom(x_, "_NET_WORKAREA", False), XA_CARDINAL);
        if (a.size() >= 4) x = int(a[0]), y = int(a[1]), w = int(a[2]), h = int(a[3]);
    }

    // The screen's pixels in a rectangle, RGB, rows top first.
    std::vector<uint8_t> screenPixels(int x, int y, int w, int h) const {
        std::vector<uint8_t> out;
        if (!x_) return out;
        XImage* img = XGetImage(x_, DefaultRootWindow(x_), x, y, static_cast<unsigned>(w),
                                static_cast<unsigned>(h), AllPlanes, ZPixmap);
        if (!img) return out;
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) {
                const unsigned long px = XGetPixel(img, i, j);
                out.push_back(static_cast<uint8_t>((px >> 16) & 0xff));
                out.push_back(static_cast<uint8_t>((px >> 8) & 0xff));
                out.push_back(static_cast<uint8_t>(px & 0xff));
            }
        XDestroyImage(img);
        return out;
    }

    // Another program's window: a plain window of one colour over the
    // screen's rectangle (placed as asked even under a window manager), mapped
    // once it shows.
    Window cover(int x, int y, int w, int h, unsigned long rgb) const {
        XSetWindowAttributes a{};
        a.override_redirect = True;
        a.background_pixel = rgb;
        const Window c = XCreateWindow(x_, DefaultRootWindow(x_), x, y, static_cast<unsigned>(w),
                                       static_cast<unsigned>(h), 0, CopyFromParent, InputOutput,
                                       CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
        XMapRaised(x_, c);
        XSync(x_, False);
        for (int i = 0; i < 500; ++i) {
            XWindowAttributes attrs;
            if (XGetWindowAttributes(x_, c, &attrs) && attrs.map_state == IsViewable) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return c;
    }

private:
    Window find(Window w, const std::string& name) const {
        char* got = nullptr;
        if (XFetchName(x_, w, &got) && got) {
            const bool same = name == got;
            XFree(got);
            if (same) return w;
        }
        if (utf8Name(w) == name) return w;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int n = 0;
        if (!XQueryTree(x_, w, &root, &parent, &children, &n)) return 0;
        Window found = 0;
        for (unsigned int i = 0; i < n && !found; ++i) found = find(children[i], name);
        if (children) XFree(children);
        return found;
    }
    std::string utf8Name(Window w) const {
        Atom got = 0;
        int format = 0;
        unsigned long items = 0, left = 0;
        unsigned char* data = nullptr;
        std::string text;
        if (XGetWindowProperty(x_, w, XInternAtom(x_, "_NET_WM_NAME", False), 0, 256, False,
                               XInternAtom(x_, "UTF8_STRING", False), &got, &format, &items, &left,
                               &data) == Success &&
            data && format == 8)
            text.assign(reinterpret_cast<const char*>(data), items);
        if (data) XFree(data);
        return text;
    }
    std::vector<long> property(Window w, Atom name, Atom type) const {
        std::vector<long> out;
        Atom got = 0;
        int format = 0;
        unsigned long items = 0, left = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(x_, w, name, 0, 64, False, type, &got, &format, &items, &left, &data) ==
                Success &&
            got == type && format == 32 && data)
            for (unsigned long i = 0; i < items; ++i) out.push_back(reinterpret_cast<long*>(data)[i]);
        if (data) XFree(data);
        return out;
    }
    static int spawn(pid_t& pid, const std::vector<std::string>& args, posix_spawn_file_actions_t* files) {
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        return posix_spawnp(&pid, argv[0], files, nullptr, argv.data(), environ);
    }
    static void end(pid_t& pid) {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
        pid = -1;
    }
    static bool fail(std::string& why, const std::string& what) {
        why = what;
        return false;
    }

    pid_t server_ = -1, openbox_ = -1;
    std::string display_, config_;
    Display* x_ = nullptr;
};

}  // namespace test
