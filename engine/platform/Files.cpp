#include "engine/platform/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/platform/AppName.h"
#include "engine/platform/Platform.h"

namespace eng {

namespace {
std::mutex g_mutex;
std::string g_resourceRoot;
std::string g_writable;
bool g_writableMade = false;
std::atomic<uint64_t> g_reads{0};
std::atomic<uint64_t> g_writes{0};
// The step tests asked writes to fail at, and for how many more writes (-1:
// until asked otherwise), guarded by g_failMutex.
std::mutex g_failMutex;
Files::WriteStep g_failWriteAt = Files::WriteStep::None;
int g_failWritesLeft = 0;

// What the writes know of the files they replace, guarded by g_saveMutex:
// the files kept off, each failing file with its cause (its errno, or one of
// the causes below), and who hears of the failing records.
constexpr int CAUSE_KEPT_OFF = -1;
constexpr int CAUSE_NO_FOLDER = -2;
struct Failing {
    int cause = 0;
    bool record = false;
};
std::mutex g_saveMutex;
std::set<std::string> g_keptOff;
std::map<std::string, Failing> g_failing;
size_t g_failingRecords = 0;
Files::SaveProblemListener g_saveListener;
std::atomic<uint64_t> g_tempCount{0};

// Folders are joined to names by plain concatenation, so they must end in a slash: "saves" becomes
// "saves/". An empty string stays empty, since adding a slash would turn it into the file system
// root.
std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

// `dir` made absolute against the working directory, its "." and ".."
// steps taken; as it is when the working directory is unknown.
std::string absoluteFolder(const std::string& dir) {
    std::error_code ec;
    std::filesystem::path abs = std::filesystem::absolute(dir, ec);
    if (ec) return withSlash(dir);
    return withSlash(abs.lexically_normal().string());
}

bool isDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string defaultResourceRoot() {
    char buf[4096];
    // readlink does not terminate the string, so one byte is held back for the terminator written
    // at buf[n].
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n > 0) {
        buf[n] = '\0';
        std::string exe(buf);
        // The + 1 keeps the slash: "/opt/game/run" gives "/opt/game/Resources/".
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
    const std::string here = absoluteFolder("./" + folder + "-data/");
    const char* xdgSays = !xdg || !*xdg ? "XDG_DATA_HOME is not set" : "XDG_DATA_HOME is relative";
    if (!home || !*home) {
        logError("Files: %s and HOME is not set; writing into %s", xdgSays, here.c_str());
    } else {
        logError("Files: %s and HOME is relative ('%s'); writing into %s", xdgSays, home, here.c_str());
    }
    return here;
}
}  // namespace

void Files::setResourceRoot(const std::string& dir) {
    std::lock_guard<std::mutex> lock(g_mutex);
    // An empty argument becomes "./" because an empty g_resourceRoot means "not chosen yet" and
    // would bring the default back.
    g_resourceRoot = withSlash(dir.empty() ? std::string("./") : dir);
}

const std::string& Files::resourceRoot() {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_resourceRoot.empty()) g_resourceRoot = defaultResourceRoot();
    return g_resourceRoot;
}

// Absolute paths pass through unchanged and ".." is not looked for here; that is the job of
// isResourcePath. An empty path yields the root itself.
std::string Files::fullPath(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    return resourceRoot() + path;
}

void Files::setWritablePath(const std::string& dir) {
    const std::string absolute = absoluteFolder(dir.empty() ? std::string("./") : dir);
    std::lock_guard<std::mutex> lock(g_mutex);
    g_writable = absolute;
    g_writableMade = false;
}

// The lock is dropped while the folder is created, so disk work and logging don't hold up other
// users of the mutex. Two first callers may both get that far, which does no harm as
// createDirectory accepts a folder that exists.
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

// Works on the text alone, one component at a time, so the file need not exist. For "a/../b" it
// compares "a", then the two characters from index 2, and refuses; "a..b" passes because no whole
// component equals "..".
bool Files::isResourcePath(const std::string& path) {
    if (path.empty() || path[0] == '/') return false;
    size_t begin = 0;
    for (;;) {
        const size_t slash = path.find('/', begin);
        const size_t end = slash == std::string::npos ? path.size() : slash;
        if (path.compare(begin, end - begin, "..") == 0) return false;
        if (slash == std::string::npos) return true;
        begin = slash + 1;
    }
}

// Takes absolute paths as well as resource paths. The call is counted even when the path is
// refused or the read fails.
bool Files::readAll(const std::string& path, std::vector<uint8_t>& out, size_t maxBytes) {
    ++g_reads;
    out.clear();
    if (path.empty() || (path[0] != '/' && !isResourcePath(path))) {
        logError("Files: '%s' is not a path inside the resources; not read", path.c_str());
        return false;
    }
    return readFile(fullPath(path), out, maxBytes) == ReadResult::Ok;
}

bool Files::readResource(const std::string& path, std::vector<uint8_t>& out, size_t maxBytes) {
    if (!isResourcePath(path)) {
        // Counted here because a refused path never reaches readAll, which counts the others.
        ++g_reads;
        out.clear();
        logError("Files: '%s' is not a path inside the resources; not read", path.c_str());
        return false;
    }
    return readAll(path, out, maxBytes);
}

namespace {
const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}
}  // namespace

namespace {
ReadResult readRegularFile(const std::string& full, std::vector<uint8_t>& out, size_t maxBytes);
}  // namespace

ReadResult Files::readFile(const std::string& full, std::vector<uint8_t>& out, size_t maxBytes) {
    const ReadResult result = readRegularFile(full, out, maxBytes);
    if (result == ReadResult::Failed) {
        keepOff(full);
    } else if (result == ReadResult::Ok || result == ReadResult::Missing) {
        std::lock_guard<std::mutex> lock(g_saveMutex);
        g_keptOff.erase(full);
    }
    return result;
}

namespace {
ReadResult readRegularFile(const std::string& full, std::vector<uint8_t>& out, size_t maxBytes) {
    out.clear();
    // Looked at before it is opened: opening a device can already do
    // something, and opening a FIFO waits for a writer.
    struct stat st {};
    if (::stat(full.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            logDebug("Files: no file %s", full.c_str());
            return ReadResult::Missing;
        }
        logError("Files: cannot look at %s: %s", full.c_str(), std::strerror(errno));
        return ReadResult::Failed;
    }
    if (!S_ISREG(st.st_mode)) {
        logError("Files: %s is %s, not a file; treated as missing", full.c_str(), kindOf(st.st_mode));
        return ReadResult::NotAFile;
    }
    if (static_cast<uint64_t>(st.st_size) > maxBytes) {
        logError("Files: %s is %lld bytes, over the %zu this kind of file may have; not read", full.c_str(),
                 static_cast<long long>(st.st_size), maxBytes);
        return ReadResult::TooLarge;
    }
    // Non-blocking, in case the file was swapped for a FIFO since the look.
    const int fd = ::open(full.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) return ReadResult::Missing;
        logError("Files: cannot open %s: %s", full.c_str(), std::strerror(errno));
        return ReadResult::Failed;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        logError("Files: %s is not a file; treated as missing", full.c_str());
        ::close(fd);
        return ReadResult::NotAFile;
    }
    // The size can change under us (and a few special files say 0): read
    // until the end, but never past the cap.
    out.reserve(static_cast<size_t>(st.st_size));
    uint8_t buf[65536];
    ReadResult result = ReadResult::Ok;
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            logError("Files: read error in %s: %s", full.c_str(), std::strerror(errno));
            result = ReadResult::Failed;
            break;
        }
        if (n == 0) break;
        if (out.size() + static_cast<size_t>(n) > maxBytes) {
            logError("Files: %s grew over the %zu bytes this kind of file may have; not read", full.c_str(),
                     maxBytes);
            result = ReadResult::TooLarge;
            break;
        }
        out.insert(out.end(), buf, buf + n);
    }
    ::close(fd);
    if (result != ReadResult::Ok) out.clear();
    return result;
}
}  // namespace

bool Files::isRegularFile(const std::string& path) {
    // An empty path would resolve to the resource root instead of naming nothing.
    if (path.empty()) return false;
    struct stat st {};
    return ::stat(fullPath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// True for directories and other kinds as well, unlike isRegularFile.
bool Files::exists(const std::string& path) {
    if (path.empty()) return false;
    struct stat st {};
    return ::stat(fullPath(path).c_str(), &st) == 0;
}

namespace {

std::string directoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

// write may take fewer bytes than offered: if 4 of 10 go out, data moves on by 4 and 6 remain. On
// failure errno is left for the caller to report.
bool writeAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// The step a test asked to fail at, for as many writes as it asked.
bool failsAt(Files::WriteStep step) {
    std::lock_guard<std::mutex> lock(g_failMutex);
    if (g_failWriteAt != step || g_failWritesLeft == 0) return false;
    if (g_failWritesLeft > 0 && --g_failWritesLeft == 0) g_failWriteAt = Files::WriteStep::None;
    errno = step == Files::WriteStep::Write ? ENOSPC : step == Files::WriteStep::Sync ? EIO : EROFS;
    return true;
}

}  // namespace

namespace {

// The longest file name the usual file systems take (NAME_MAX); a temporary
// name keeps at most this much of the real one, so it always fits.
constexpr size_t TEMP_BASE_KEEP = 120;
const char* const TEMP_MARK = ".tmp-";

std::string describeCause(int cause) {
    if (cause == CAUSE_KEPT_OFF) return "it could not be read, so it is not saved over";
    if (cause == CAUSE_NO_FOLDER) return "its folder cannot be made";
    return std::strerror(cause);
}

// A write to `path` failed for `cause`: logged when it is the file's first
// failure or a new cause; the first failing record tells the listener.
void noteFailure(const std::string& path, int cause, bool record) {
    Files::SaveProblemListener listener;
    bool tell = false, logIt = false;
    {
        std::lock_guard<std::mutex> lock(g_saveMutex);
        auto it = g_failing.find(path);
        if (it == g_failing.end()) {
            g_failing[path] = Failing{cause, record};
            logIt = true;
            if (record && g_failingRecords++ == 0) tell = true;
        } else if (it->second.cause != cause) {
            it->second.cause = cause;
            logIt = true;
        }
        if (tell) listener = g_saveListener;
    }
    if (logIt) {
        logError("Files: cannot save %s: %s; the previous file is kept", path.c_str(),
                 describeCause(cause).c_str());
    } else {
        logDebug("Files: %s still cannot be saved: %s", path.c_str(), describeCause(cause).c_str());
    }
    if (tell && listener) listener(true, directoryOf(path));
}

// A write to `path` worked: a failure it had is over.
void noteSuccess(const std::string& path) {
    Files::SaveProblemListener listener;
    bool tell = false;
    {
        std::lock_guard<std::mutex> lock(g_saveMutex);
        auto it = g_failing.find(path);
        if (it == g_failing.end()) return;
        if (it->second.record && --g_failingRecords == 0) tell = true;
        g_failing.erase(it);
        if (tell) listener = g_saveListener;
    }
    logInfo("Files: %s is saved again", path.c_str());
    if (tell && listener) listener(false, directoryOf(path));
}

// A new file of this write's own beside `path`, made exclusively (never
// through a link or over a FIFO left under its name); -1 with errno set.
int openTemporary(const std::string& path, std::string& tmp) {
    const std::string dir = directoryOf(path);
    const size_t slash = path.rfind('/');
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    if (base.size() > TEMP_BASE_KEEP) base.resize(TEMP_BASE_KEEP);
    const std::string stem = dir + "." + base + TEMP_MARK + std::to_string(::getpid()) + "-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        tmp = stem + std::to_string(++g_tempCount);
        const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

}  // namespace

bool Files::writeAtomic(const std::string& path, const void* data, size_t size, WriteKind kind) {
    ENG_ASSERT(!path.empty() && path.back() != '/', "writeAtomic needs a file path");
    const bool record = kind == WriteKind::Record;
    if (isKeptOff(path)) {
        noteFailure(path, CAUSE_KEPT_OFF, record);
        return false;
    }
    const std::string dir = directoryOf(path);
    if (!isDirectory(dir)) {
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        if (!isDirectory(dir)) {
            noteFailure(path, CAUSE_NO_FOLDER, record);
            return false;
        }
    }
    std::string tmp;
    const int fd = openTemporary(path, tmp);
    if (fd < 0) {
        noteFailure(path, errno, record);
        return false;
    }
    const auto* bytes = static_cast<const uint8_t*>(data);
    bool ok = true;
    if (failsAt(WriteStep::Write)) {
        // A disk that fills up half way.
        (void)writeAll(fd, bytes, size / 2);
        ok = false;
    } else {
        ok = writeAll(fd, bytes, size);
    }
    ok = ok && !failsAt(WriteStep::Sync) && (!record || ::fsync(fd) == 0);
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && (failsAt(WriteStep::Rename) || std::rename(tmp.c_str(), path.c_str()) != 0)) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        noteFailure(path, err, record);
        return false;
    }
    ++g_writes;
    if (record) {
        // Make the rename itself durable.
        const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dirFd >= 0) {
            ::fsync(dirFd);
            ::close(dirFd);
        }
    }
    noteSuccess(path);
    // Where the folder is not a disk's (a page's), it is kept from here.
    platform::fileChanged(path);
    return true;
}

void Files::keepOff(const std::string& path) {
    std::lock_guard<std::mutex> lock(g_saveMutex);
    g_keptOff.insert(path);
}

bool Files::isKeptOff(const std::string& path) {
    std::lock_guard<std::mutex> lock(g_saveMutex);
    return g_keptOff.count(path) != 0;
}

bool Files::keepCorruptCopy(const std::string& path) {
    // Newest first: "<name>.bad", then ".bad.2" and on; the oldest beyond the
    // bound goes. A copy is never renamed over another one.
    const auto copyName = [&](int n) { return path + (n == 1 ? ".bad" : ".bad." + std::to_string(n)); };
    const auto present = [](const std::string& p) {
        struct stat st {};
        return ::lstat(p.c_str(), &st) == 0;
    };
    const std::string oldest = copyName(MAX_CORRUPT_COPIES);
    if (present(oldest) && std::remove(oldest.c_str()) != 0)
        logError("Files: cannot remove the oldest damaged copy %s: %s", oldest.c_str(), std::strerror(errno));
    for (int n = MAX_CORRUPT_COPIES - 1; n >= 1; --n) {
        const std::string from = copyName(n), to = copyName(n + 1);
        if (present(from) && !present(to) && std::rename(from.c_str(), to.c_str()) != 0)
            logError("Files: cannot move %s to %s: %s", from.c_str(), to.c_str(), std::strerror(errno));
    }
    const std::string bad = copyName(1);
    if (present(bad)) {
        logError("Files: %s could not make room for another damaged copy", path.c_str());
        return false;
    }
    if (std::rename(path.c_str(), bad.c_str()) != 0) {
        logError("Files: cannot move %s to %s: %s", path.c_str(), bad.c_str(), std::strerror(errno));
        return false;
    }
    // The copies moved and the file gone: where the folder is not a disk's
    // (a page's), that is kept too, not only with the next write.
    platform::fileChanged(path);
    return true;
}

void Files::setSaveProblemListener(SaveProblemListener listener) {
    std::lock_guard<std::mutex> lock(g_saveMutex);
    g_saveListener = std::move(listener);
}

size_t Files::failingSaves() {
    std::lock_guard<std::mutex> lock(g_saveMutex);
    return g_failingRecords;
}

void Files::forgetSaveState() {
    {
        std::lock_guard<std::mutex> lock(g_saveMutex);
        g_keptOff.clear();
        g_failing.clear();
        g_failingRecords = 0;
    }
    failWritesAt(WriteStep::None, 0);
}

bool Files::isTemporaryName(const std::string& name) {
    // ".<name>.tmp-<digits>-<digits>"
    if (name.size() < 2 || name[0] != '.') return false;
    const size_t mark = name.rfind(TEMP_MARK);
    if (mark == std::string::npos || mark == 0) return false;
    const std::string tail = name.substr(mark + std::strlen(TEMP_MARK));
    const size_t dash = tail.find('-');
    if (dash == 0 || dash == std::string::npos || dash + 1 == tail.size()) return false;
    for (size_t i = 0; i < tail.size(); ++i)
        if (i != dash && !std::isdigit(static_cast<unsigned char>(tail[i]))) return false;
    return true;
}

namespace {
// The temporary files in `folder` (ending in '/'), and in its folders too
// while `depth` lasts; links are removed, never followed.
int removeTemporariesIn(const std::string& folder, int depth) {
    DIR* d = ::opendir(folder.c_str());
    if (!d) return 0;
    int removed = 0;
    std::vector<std::string> below;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        if (Files::isTemporaryName(name)) {
            if (::unlink((folder + name).c_str()) == 0) ++removed;
            continue;
        }
        struct stat st {};
        if (depth > 0 && ::lstat((folder + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            below.push_back(folder + name + "/");
    }
    ::closedir(d);
    for (const std::string& sub : below) removed += removeTemporariesIn(sub, depth - 1);
    return removed;
}
}  // namespace

int Files::removeLeftoverTemporaries(const std::string& dir) {
    // The folder and the caches in it.
    const std::string folder = withSlash(dir);
    const int removed = removeTemporariesIn(folder, 1);
    if (removed > 0)
        logInfo("Files: %d temporary file%s left by an earlier run removed from %s", removed,
                removed == 1 ? "" : "s", folder.c_str());
    return removed;
}

void Files::failNextWriteAt(WriteStep step) { failWritesAt(step, 1); }

void Files::failWritesAt(WriteStep step, int count) {
    std::lock_guard<std::mutex> lock(g_failMutex);
    g_failWriteAt = count == 0 ? WriteStep::None : step;
    g_failWritesLeft = count;
}

bool Files::createDirectory(const std::string& dir) {
    if (dir.empty()) return false;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // The folder's presence decides, not ec, so one that already existed counts as success.
    if (isDirectory(dir)) return true;
    logError("Files: cannot create directory %s: %s", dir.c_str(), ec.message().c_str());
    return false;
}

uint64_t Files::readCount() { return g_reads.load(); }

uint64_t Files::writeCount() { return g_writes.load(); }

// The first variable that is set and not empty decides alone: LC_ALL=C with LANG=fr_FR gives "en",
// not "fr". Letters are gathered up to the first other character, so "fr_FR.UTF-8" yields "fr".
std::string deviceLanguageCode() {
    // POSIX order of precedence for the language of messages.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (!v || !*v) continue;
        std::string code;
        // The casts matter because isalpha and tolower are undefined for negative char values.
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
