#include "engine/platform/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/AppName.h"

namespace eng {

namespace {

// Opens the lock file without blocking on whatever lies there: a FIFO or a
// link planted under its name is replaced by a file of our own.
int openLockFile(const std::string& path) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
        if (fd < 0 && errno == ELOOP) {
            ::unlink(path.c_str());
            continue;
        }
        if (fd < 0) return -1;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) return fd;
        ::close(fd);
        ::unlink(path.c_str());
    }
    errno = EEXIST;
    return -1;
}

long readHolder(int fd) {
    char buf[32] = {0};
    const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
    if (n <= 0) return 0;
    char* end = nullptr;
    const long pid = std::strtol(buf, &end, 10);
    return pid > 0 ? pid : 0;
}

}  // namespace

FolderLock::~FolderLock() { release(); }

FolderLock::Result FolderLock::acquire(const std::string& dir) {
    release();
    holder_ = 0;
    path_ = dir + appFolder() + ".lock";
    int fd = openLockFile(path_);
    if (fd < 0 && (errno == EROFS || errno == EACCES || errno == EPERM)) {
        // A folder we cannot write in: the lock may still be there to share.
        fd = ::open(path_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    }
    if (fd < 0) {
        logError("FolderLock: %s cannot be made: %s; this run does not hold the folder", path_.c_str(),
                 std::strerror(errno));
        return Result::Unlockable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        if (err == EWOULDBLOCK) {
            holder_ = readHolder(fd);
            ::close(fd);
            return Result::Busy;
        }
        logError("FolderLock: %s cannot be locked: %s; this run does not hold the folder", path_.c_str(),
                 std::strerror(err));
        ::close(fd);
        return Result::Unlockable;
    }
    fd_ = fd;
    // Who holds it, for the next run's message; a read-only file says nothing.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd_, 0) == 0 && ::pwrite(fd_, pid.data(), pid.size(), 0) < 0)
        logDebug("FolderLock: %s does not say who holds it", path_.c_str());
    return Result::Held;
}

void FolderLock::release() {
    if (fd_ < 0) return;
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}

}  // namespace eng
