// Opens links in the desktop's browser with xdg-open, given as an argument
// vector (never through a shell). Only http and https links are opened: a
// store link has no meaning here, and anything else (a file, a script) is
// refused with a log line.
#pragma once

#include <functional>
#include <string>
#include <vector>

class LinkOpener {
public:
    // Starts a program with these arguments (the first is the program, the
    // last the link) and does not wait for it; false when it could not be
    // started.
    using Launch = std::function<bool(const std::vector<std::string>& argv)>;

    explicit LinkOpener(Launch launch = startDetached);

    // False when the link is refused or the browser could not be started.
    bool open(const std::string& url) const;
    static bool isOpenable(const std::string& url);

    // posix_spawnp from the PATH; the child is reaped by a thread of its own.
    // In a page (web/LinkLaunchWeb.cpp) the link opens in a new tab instead.
    static bool startDetached(const std::vector<std::string>& argv);

private:
    Launch launch_;
};
