#include "desktop/LinkOpener.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <thread>

#include "engine/core/Log.h"

extern char** environ;

namespace {
bool hasScheme(const std::string& url, const char* scheme) {
    const size_t n = std::strlen(scheme);
    if (url.size() <= n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    return true;
}
}  // namespace

LinkOpener::LinkOpener(Launch launch) : launch_(std::move(launch)) {}

bool LinkOpener::isOpenable(const std::string& url) {
    return hasScheme(url, "http://") || hasScheme(url, "https://");
}

bool LinkOpener::open(const std::string& url) const {
    if (!isOpenable(url)) {
        eng::logError("links: not opening '%s': only http and https links open on the desktop", url.c_str());
        return false;
    }
    if (!launch_({"xdg-open", url})) return false;
    eng::logInfo("links: opening %s", url.c_str());
    return true;
}

bool LinkOpener::startDetached(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // The game ignores SIGPIPE (a log reader that goes away must not end
    // it); the browser's launcher gets the usual handling back.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, args[0], nullptr, &attr, args.data(), environ);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        eng::logError("links: %s could not be started: %s", args[0], std::strerror(rc));
        return false;
    }
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}
