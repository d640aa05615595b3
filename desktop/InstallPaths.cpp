/*
 * Locates the resources by trying folders relative to the program's path and returning the first
 * that exists.
 */
#include "desktop/InstallPaths.h"

#include <sys/stat.h>
#include <unistd.h>

// From the bin folder to the installed resources, as the install rules lay
// them out (desktop/install/install.cmake).
#ifndef ZAFIREL_INSTALLED_RESOURCES
#define ZAFIREL_INSTALLED_RESOURCES "../share/zafirel/Resources"
#endif

namespace installpaths {

namespace {
bool isDirectory(const std::string& path) {
    struct stat st {};
    // stat follows symbolic links, so a link to a folder counts too.
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
}  // namespace

std::string resourcesFor(const std::string& program) {
    const size_t slash = program.rfind('/');
    if (slash == std::string::npos) return "";
    const std::string folder = program.substr(0, slash + 1);
    // For /opt/bin/game this tries /opt/bin/Resources/ and then, by default,
    // /opt/bin/../share/zafirel/Resources/.
    for (const std::string& candidate : {folder + "Resources/", folder + ZAFIREL_INSTALLED_RESOURCES "/"}) {
        if (isDirectory(candidate)) return candidate;
    }
    return "";
}

std::string programPath() {
    char buf[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "";
    // readlink writes no terminating null, so the length must come from its return value.
    return std::string(buf, static_cast<size_t>(n));
}

}  // namespace installpaths
