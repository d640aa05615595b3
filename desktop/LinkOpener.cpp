/*
 * Filters links by scheme and passes an accepted one to the launch function given at construction,
 * so another launcher can stand in for startDetached.
 */
#include "desktop/LinkOpener.h"

#include <cctype>
#include <cstring>

#include "engine/core/Log.h"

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
