#include "engine/platform/Files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/platform/AppName.h"

namespace eng {

namespace {
std::mutex g_mutex;
std::string g_resourceRoot;
std::string g_writable;
bool g_writableMade = false;
std::atomic<uint64_t> g_reads{0};

std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

bool isDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string defaultResourceRoot() {
    char buf[4096];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n > 0) {
        buf[n] = '\0';
        std::string exe(buf);
        std::string beside = exe.substr(0, exe.rfind('/') + 1) + "Resources/";
        if (isDirectory(beside)) return beside;
    }
    return "./Resources/";
}

std::string defaultWritablePath() {
    const std::string folder = appFolder();
    ENG_ASSERT(!folder.empty(), "the writable folder is asked for before the application is named");
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // The XDG rules ignore a relative XDG_DATA_HOME.
    if (xdg && xdg[0] == '/') return withSlash(xdg) + folder + "/";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return withSlash(home) + ".local/share/" + folder + "/";
    const std::string here = "./" + folder + "-data/";
    logError("Files: neither XDG_DATA_HOME nor HOME is set; writing into %s", here.c_str());
    return here;
}
}  // namespace

void Files::setResourceRoot(const std::string& dir) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_resourceRoot = withSlash(dir.empty() ? std::string("./") : dir);
}

const std::string& Files::resourceRoot() {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_resourceRoot.empty()) g_resourceRoot = defaultResourceRoot();
    return g_resourceRoot;
}

std::string Files::fullPath(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    return resourceRoot() + path;
}

void Files::setWritablePath(const std::string& dir) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_writable = withSlash(dir.empty() ? std::string("./") : dir);
    g_writableMade = false;
}

const std::string& Files::writablePath() {
    std::string dir;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (g_writable.empty()) g_writable = defaultWritablePath();
        if (g_writableMade) return g_writable;
        dir = g_writable;
    }
    // Tried once per folder: a folder that cannot be made is logged once, and
    // each failed write says so on its own.
    if (!createDirectory(dir)) logError("Files: cannot create the writable folder %s", dir.c_str());
    std::lock_guard<std::mutex> lock(g_mutex);
    g_writableMade = true;
    return g_writable;
}

bool Files::readAll(const std::string& path, std::vector<uint8_t>& out) {
    ++g_reads;
    out.clear();
    const std::string full = fullPath(path);
    FILE* f = std::fopen(full.c_str(), "rb");
    if (!f) {
        logDebug("Files: cannot open %s", full.c_str());
        return false;
    }
    bool ok = true;
    uint8_t buf[65536];
    for (;;) {
        size_t n = std::fread(buf, 1, sizeof buf, f);
        out.insert(out.end(), buf, buf + n);
        if (n < sizeof buf) {
            ok = !std::ferror(f);
            break;
        }
    }
    std::fclose(f);
    if (!ok) {
        logError("Files: read error in %s", full.c_str());
        out.clear();
    }
    return ok;
}

bool Files::exists(const std::string& path) {
    if (path.empty()) return false;
    struct stat st {};
    return ::stat(fullPath(path).c_str(), &st) == 0;
}

bool Files::createDirectory(const std::string& dir) {
    if (dir.empty()) return false;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (isDirectory(dir)) return true;
    logError("Files: cannot create directory %s: %s", dir.c_str(), ec.message().c_str());
    return false;
}

uint64_t Files::readCount() { return g_reads.load(); }

std::string deviceLanguageCode() {
    // POSIX order of precedence for the language of messages.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (!v || !*v) continue;
        std::string code;
        for (const char* p = v; *p && std::isalpha(static_cast<unsigned char>(*p)); ++p) {
            code += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
        }
        // "C" and "POSIX" name no language; a two-letter code must stand alone
        // ("fr", "fr_FR.UTF-8", "pt-BR").
        if (code.size() == 2) return code;
        return "en";
    }
    return "en";
}

}  // namespace eng
