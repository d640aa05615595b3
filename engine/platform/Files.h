// Where resources are read from and where the game may write.
//
// Every read goes through one reader that takes only regular files (a FIFO
// would block it, a device would never end) and stops at a size cap chosen
// for the kind of file, so a damaged or planted file costs a log line, never
// a hang or all of the memory. Every write that replaces a file goes through
// writeAtomic(): a temporary file of its own beside it, made exclusively and
// never through a link, then renamed over the old one.
//
// A stored file that is there but cannot be read (another owner, mode 000, an
// I/O error) is never saved over for the rest of the run: the player's data
// in it may be whole, only out of reach. A damaged one is moved aside to a
// ".bad" copy (keepCorruptCopy) before a new one takes its place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace eng {

// What a read found, for callers that treat the cases apart (the settings
// store never saves over a file it could not read, but may create a new one).
enum class ReadResult {
    Ok,
    Missing,   // no such file
    NotAFile,  // a directory, a FIFO, a device or a socket: treated as missing
    TooLarge,  // over the cap for its kind
    Failed,    // there, but it could not be read (permissions, an I/O error)
};

class Files {
public:
    // Size caps by kind of file, a few times the largest real one.
    static constexpr size_t MAX_DATA_BYTES = size_t(1) << 20;       // settings, texts, index, particle files
    static constexpr size_t MAX_PICTURE_BYTES = size_t(32) << 20;   // one picture file
    static constexpr size_t MAX_RESOURCE_BYTES = size_t(64) << 20;  // containers, sounds, anything else

    // Resource root (default: "Resources/" beside the executable, else ./Resources/).
    static void setResourceRoot(const std::string& dir);
    static const std::string& resourceRoot();
    // Resource path -> full path: absolute paths stay, others are joined to the root.
    static std::string fullPath(const std::string& path);
    // A path that stays inside the resource folder: not empty, not absolute,
    // and no ".." among its parts.
    static bool isResourcePath(const std::string& path);

    // The writable folder, absolute and ending in '/', created on demand: by
    // default $XDG_DATA_HOME/<folder>/, else ~/.local/share/<folder>/, with
    // the folder of setAppName. A relative folder is made absolute against
    // the working directory once, when it is set, so that no data file is
    // ever looked for among the resources.
    static void setWritablePath(const std::string& dir);
    static const std::string& writablePath();

    // Reads a whole file: an absolute path as it is, a relative one inside the
    // resource folder (".." refused). False when missing, not a regular file,
    // over `maxBytes` or unreadable; all but a missing file are logged.
    static bool readAll(const std::string& path, std::vector<uint8_t>& out,
                        size_t maxBytes = MAX_RESOURCE_BYTES);
    // The same for paths that come from data files (the picture index): only
    // resource paths, an absolute one is refused with a log line.
    static bool readResource(const std::string& path, std::vector<uint8_t>& out,
                             size_t maxBytes = MAX_RESOURCE_BYTES);
    // Reads a file at a real path (no resource root) and says what it found;
    // logs the same lines as readAll. A file that is there but Failed is kept
    // off (below) until a later read of it works or finds it gone.
    static ReadResult readFile(const std::string& fullPath, std::vector<uint8_t>& out, size_t maxBytes);
    // A regular file (after symbolic links) at a resource-relative or absolute path.
    static bool isRegularFile(const std::string& path);
    static bool exists(const std::string& path);

    // What a write replaces: the player's records (settings, saved boards,
    // scores, the device id), flushed to the disk and watched by the save
    // listener; or a cache file, which a lost write only costs a download,
    // written the same way without the flushes.
    enum class WriteKind { Record, Cache };

    // Replaces `path` with `data` so that a crash or a full disk at any point
    // leaves either the old file whole or the new one: a temporary file of
    // this write's own in the same folder (exclusive, never through a link)
    // is written, flushed to the disk and renamed over the old one, then the
    // folder itself is flushed. Creates the folder when needed. False on
    // failure, the old file untouched; each file's failure is logged once per
    // cause, and again when it clears. A file kept off is not replaced.
    static bool writeAtomic(const std::string& path, const void* data, size_t size,
                            WriteKind kind = WriteKind::Record);

    // Never replaces `path` this run (a damaged file that could not be moved
    // aside); readFile does the same for a file it could not read.
    static void keepOff(const std::string& path);
    static bool isKeptOff(const std::string& path);

    // Damaged copies kept beside a stored file, newest first: "<name>.bad",
    // then ".bad.2" ... ".bad.5".
    static constexpr int MAX_CORRUPT_COPIES = 5;
    // Moves a damaged stored file to "<name>.bad", the older copies moving on
    // and the oldest beyond the bound going; a copy is never renamed over
    // another. False (logged) when it stays where it is.
    static bool keepCorruptCopy(const std::string& path);

    // The records whose last write failed, and a listener told when the first
    // of them begins to fail (true, with the folder that cannot be written)
    // and when the last of them is saved again (false). The listener runs on
    // the thread that wrote; an empty function removes it.
    using SaveProblemListener = std::function<void(bool failing, const std::string& folder)>;
    static void setSaveProblemListener(SaveProblemListener listener);
    static size_t failingSaves();
    // Forgets the files kept off, the failing ones and the failures asked
    // for below (tests start afresh).
    static void forgetSaveState();

    // Whether a file name is one of writeAtomic's temporary names
    // (".<name>.tmp-<process>-<count>"), and the removal of those left in
    // `dir` and the folders in it (the caches) by a run that was killed
    // mid-write. Only while no other run writes there (the folder's lock is
    // held). Returns how many went.
    static bool isTemporaryName(const std::string& name);
    static int removeLeftoverTemporaries(const std::string& dir);

    // Creates the directory and its parents; true when it exists afterwards.
    static bool createDirectory(const std::string& dir);
    // Counts readAll calls, so tests can prove a file is read once, and
    // writeAtomic calls that replaced a file, so they can count saves.
    static uint64_t readCount();
    static uint64_t writeCount();

    // Tests only: the next writeAtomic fails at this step, the way a full
    // disk (Write), a dying device (Sync) or a read-only folder (Rename) would.
    enum class WriteStep { None, Write, Sync, Rename };
    static void failNextWriteAt(WriteStep step);
    // ... every one of the next `count` writes (-1: until called again).
    static void failWritesAt(WriteStep step, int count);
};

// The device language code ("en" unless the environment's LANG says otherwise).
std::string deviceLanguageCode();

}  // namespace eng
