/*
 * Resolves resource and save folders, reads whole files under a size cap, replaces files through a
 * temporary sibling and a rename, and picks a language code from the environment. A resource read
 * passes a textual path check, is joined to the resource root, and ends in readFile, which leaves
 * the output empty unless it returns Ok. Both folders are worked out on first use unless set
 * beforehand, and the default writable folder needs the application to be named by then. Writes
 * take their path as given, so the caller joins it to the writable folder.
 */
#include "engine/platform/Files.h"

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
#include <mutex>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/platform/AppName.h"

namespace eng {

namespace {
// Guards both folder strings and g_writableMade; the counters and g_failWriteAt are atomics, used
// without it.
std::mutex g_mutex;
std::string g_resourceRoot;
std::string g_writable;
// Means that creating g_writable has been tried, not that it worked.
bool g_writableMade = false;
std::atomic<uint64_t> g_reads{0};
std::atomic<uint64_t> g_writes{0};
std::atomic<Files::WriteStep> g_failWriteAt{Files::WriteStep::None};

// Folders are joined to names by plain concatenation, so they must end in a slash: "saves" becomes
// "saves/". An empty string stays empty, since adding a slash would turn it into the file system
// root.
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

// With a folder name of "game" and HOME=/home/u this gives "/home/u/.local/share/game/". A
// relative HOME is passed over like an unset one, which leaves a folder under the working
// directory.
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
    std::lock_guard<std::mutex> lock(g_mutex);
    g_writable = withSlash(dir.empty() ? std::string("./") : dir);
    // Makes the next writablePath() call create the new folder.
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

ReadResult Files::readFile(const std::string& full, std::vector<uint8_t>& out, size_t maxBytes) {
    out.clear();
    // Looked at before it is opened: opening a device can already do
    // something, and opening a FIFO waits for a writer.
    struct stat st {};
    if (::stat(full.c_str(), &st) != 0) {
        // ENOTDIR means a parent in the path is itself a file, so nothing can exist below it; that
        // counts as missing too.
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
    // The cap is inclusive: with maxBytes at 100, a file of 100 bytes is read and one of 101 is
    // refused before memory is reserved for it.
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
    // Asks about the file actually opened, whereas stat asked about the name. It also refreshes
    // st, whose size is used for the reserve.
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
        // Checked before the insert, so out never exceeds the cap. With a cap of 100000, a first
        // full buffer of 65536 fits and a second would make 131072, which ends the read.
        if (out.size() + static_cast<size_t>(n) > maxBytes) {
            logError("Files: %s grew over the %zu bytes this kind of file may have; not read", full.c_str(),
                     maxBytes);
            result = ReadResult::TooLarge;
            break;
        }
        out.insert(out.end(), buf, buf + n);
    }
    ::close(fd);
    // A caller never sees part of a file.
    if (result != ReadResult::Ok) out.clear();
    return result;
}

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

// The step a test asked to fail at, once.
bool failsAt(Files::WriteStep step) {
    // A failed exchange overwrites its first argument, so a copy is passed and step stays intact.
    // Swapping in None as part of the match gives the failure to one caller only.
    Files::WriteStep expected = step;
    if (!g_failWriteAt.compare_exchange_strong(expected, Files::WriteStep::None)) return false;
    // writeAtomic reports through errno, so a staged failure has to set it as a real one would.
    errno = step == Files::WriteStep::Write ? ENOSPC : step == Files::WriteStep::Sync ? EIO : EROFS;
    return true;
}

}  // namespace

// The order carries the guarantee: the data is written and synced before the rename, so the final
// name refers to either the old contents or the complete new ones. Until the rename, a failure
// touches only the temporary file.
bool Files::writeAtomic(const std::string& path, const void* data, size_t size) {
    ENG_ASSERT(!path.empty() && path.back() != '/', "writeAtomic needs a file path");
    const std::string dir = directoryOf(path);
    createDirectory(dir);
    // Same folder, so the rename never crosses file systems. Whatever is left
    // under the name from an earlier crash (a file, a link, a FIFO) goes
    // first, and the new one is made fresh, never written through a link.
    const std::string tmp = path + ".tmp";
    if (::unlink(tmp.c_str()) != 0 && errno != ENOENT)
        logError("Files: cannot remove the leftover %s: %s", tmp.c_str(), std::strerror(errno));
    // O_EXCL refuses a name that still exists, so a leftover that could not be removed ends the
    // save here.
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        logError("Files: cannot write %s: %s; %s is kept as it was", tmp.c_str(), std::strerror(errno),
                 path.c_str());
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
    ok = ok && !failsAt(WriteStep::Sync) && ::fsync(fd) == 0;
    // Saved at once, because close may overwrite errno before the log line uses it.
    int err = errno;
    // A close error is taken up only if nothing failed earlier, so the first cause is the one
    // reported.
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && (failsAt(WriteStep::Rename) || std::rename(tmp.c_str(), path.c_str()) != 0)) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        logError("Files: cannot save %s: %s; the previous file is kept", path.c_str(), std::strerror(err));
        ::unlink(tmp.c_str());
        return false;
    }
    ++g_writes;
    // Make the rename itself durable.
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Failing to open the folder does not fail the save, as the new file is already in place.
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

// One step is armed at a time: a later call replaces it, and None disarms it. It stays armed until
// a write reaches that step.
void Files::failNextWriteAt(WriteStep step) { g_failWriteAt = step; }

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
