/*
 * Starts a private Xvfb process and talks to it as an ordinary X client. start has to succeed
 * first: it records the process in pid_ and the address in display_, which the window calls use to
 * connect. windowTitled hands out a window id as decimal text, and pressReturn turns that text
 * back into an id. Both open their own connection and close it before returning, so none is left
 * open here when kill ends the server.
 */
#include "tests/support/XServer.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

extern char** environ;

namespace test {

namespace {

// Xlib's default handlers end the process; a test only wants to know.
int ignoreError(Display*, XErrorEvent*) { return 0; }

std::string titleOf(Display* d, Window w) {
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    const Atom name = XInternAtom(d, "_NET_WM_NAME", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    std::string title;
    // The length 256 counts 32-bit units, so at most 1024 bytes of title are read. A window
    // without the property leaves data null and the title empty.
    if (XGetWindowProperty(d, w, name, 0, 256, False, utf8, &type, &format, &count, &left, &data) ==
            Success &&
        data) {
        title.assign(reinterpret_cast<const char*>(data), count);
        XFree(data);
    }
    return title;
}

}  // namespace

XServer::~XServer() { kill(); }

bool XServer::start() {
    int fds[2];
    if (::pipe(fds) != 0) return false;
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addclose(&files, fds[0]);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> args = {
        "Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int rc = posix_spawnp(&pid_, "Xvfb", &files, nullptr, argv.data(), environ);
    // The parent's write end is closed next, whatever rc says: while it stayed open, the read
    // below would see no end of file if Xvfb exited early.
    posix_spawn_file_actions_destroy(&files);
    ::close(fds[1]);
    if (rc != 0) {
        pid_ = -1;
        ::close(fds[0]);
        return false;
    }
    // Xvfb writes the display's number once it takes connections.
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c = 0;
    while (::poll(&p, 1, 10000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    // pid_ stays set on this failure, so the destructor still kills and reaps the process.
    if (number.empty()) return false;
    display_ = ":" + number;
    return true;
}

void XServer::kill() {
    // A pid of 0 or -1 would make ::kill signal a whole group or every process it may reach.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

std::string XServer::windowTitled(const std::string& title) const {
    // A window can vanish between XQueryTree and the calls on it; the resulting error must not end
    // the test. The handler is process-wide and stays installed.
    XSetErrorHandler(ignoreError);
    Display* d = XOpenDisplay(display_.c_str());
    if (!d) return std::string();
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    std::string found;
    if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count && found.empty(); ++i) {
            XWindowAttributes a{};
            if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable &&
                titleOf(d, children[i]) == title)
                found = std::to_string(children[i]);
        }
        if (children) XFree(children);
    }
    XCloseDisplay(d);
    return found;
}

bool XServer::pressReturn(const std::string& window) const {
    Display* d = XOpenDisplay(display_.c_str());
    if (!d) return false;
    const Window w = static_cast<Window>(std::strtoul(window.c_str(), nullptr, 10));
    XKeyEvent e{};
    e.display = d;
    e.window = w;
    e.root = DefaultRootWindow(d);
    e.time = CurrentTime;
    e.same_screen = True;
    e.keycode = XKeysymToKeycode(d, XK_Return);
    e.type = KeyPress;
    bool sent = XSendEvent(d, w, True, KeyPressMask, reinterpret_cast<XEvent*>(&e)) != 0;
    e.type = KeyRelease;
    // `sent` comes last so that the release goes out even when the press failed.
    sent = XSendEvent(d, w, True, KeyReleaseMask, reinterpret_cast<XEvent*>(&e)) != 0 && sent;
    XFlush(d);
    XCloseDisplay(d);
    return sent;
}

}  // namespace test
