// One run of the game at a time on a data folder. Each run rewrites whole
// files from what it holds in memory, so two runs on one folder would each
// undo the other's saves: the first run holds an advisory lock on a file in
// the folder ("<app folder>.lock", an flock the system lets go of however
// the run ends, kill -9 included) and a second one sees it taken.
//
//   eng::FolderLock lock;
//   if (lock.acquire(eng::Files::writablePath()) == eng::FolderLock::Result::Busy)
//       ... say the game is already running (lock.holder()) and stop ...
#pragma once

#include <string>

namespace eng {

class FolderLock {
public:
    enum class Result {
        Held,       // this run holds the folder
        Busy,       // another run holds it
        Unlockable  // no lock can be had (a read-only folder): nothing can be saved there either
    };

    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Tries once, without waiting. `dir` ends in '/'.
    Result acquire(const std::string& dir);
    // Lets go (the destructor does too).
    void release();
    bool held() const { return fd_ >= 0; }
    // The lock file, and the process that holds it as that process wrote it
    // (0 when unknown), after a Busy answer.
    const std::string& path() const { return path_; }
    long holder() const { return holder_; }

private:
    int fd_ = -1;
    std::string path_;
    long holder_ = 0;
};

}  // namespace eng
