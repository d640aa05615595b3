// Settings and records: typed values by key, persisted as one JSON object in
// the writable folder.
//
// Changes are kept in memory at once and written at most once a frame (at the
// end of the frame in which they were made, and at exit through
// saveChanges()), so a slider dragged across the screen costs one write a
// frame, and the last value always lands. Every write replaces the file
// atomically (Files::writeAtomic): a crash leaves either the old or the new file.
//
// The file is outside input and is read as such: at most MAX_FILE_BYTES,
// without recursion however deep it nests, and every value is kept exactly as
// it was written (its key and its text) until the game sets it, so a value
// this build does not understand (an array, an object, null, a number out of
// range) survives the next save. A missing file reads as empty. A corrupt one
// is logged and kept beside it as "<name>.bad" (the older copies move on to
// "<name>.bad.2" ... ".bad.5"), and the store starts empty. A file that is
// there but cannot be read is never saved over: the store works in memory and
// says so once.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>

#include "engine/platform/Files.h"

namespace eng {

class KeyValueStore {
public:
    // A settings file larger than this is not ours (or is damaged): corrupt.
    static constexpr size_t MAX_FILE_BYTES = size_t(1) << 20;
    // Corrupt copies kept beside the file, newest first.
    static constexpr int MAX_CORRUPT_COPIES = Files::MAX_CORRUPT_COPIES;

    // The process-wide store, at Files::writablePath() + "UserDefault.json".
    static KeyValueStore& instance();
    // Points the process-wide store at another file and loads it (tests,
    // --data-dir). Changes not yet written go to the old file first.
    static void openAt(const std::string& path);

    explicit KeyValueStore(std::string path);
    // Writes what is not yet written.
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    bool getBool(const std::string& key, bool def = false) const;
    // Numbers beyond an int saturate at its ends.
    int getInt(const std::string& key, int def = 0) const;
    float getFloat(const std::string& key, float def = 0.f) const;
    std::string getString(const std::string& key, const std::string& def = "") const;

    void setBool(const std::string& key, bool v);
    void setInt(const std::string& key, int v);
    // A NaN or an infinity is refused with a log line: JSON cannot hold it.
    void setFloat(const std::string& key, float v);
    void setString(const std::string& key, const std::string& v);

    bool has(const std::string& key) const;
    void remove(const std::string& key);
    const std::string& path() const { return path_; }
    // Re-reads the file (after another writer, or in tests); changes not yet
    // written are written first.
    void reload();
    // Writes now; false (and a log line) on failure, the old file stays.
    bool flush();
    // Writes when something changed since the last write (the end of a
    // frame, the exit); true when nothing is left unwritten.
    bool saveChanges();
    bool hasUnsavedChanges() const { return dirty_; }
    // False when the file could not be read (or a corrupt one not moved
    // aside): then nothing is ever written over it.
    bool canSave() const { return !keepOffFile_; }

    // The file's text <-> the values, with nothing else involved (the fuzz
    // target and the tests drive these directly).
    enum class ParseResult { Ok, Corrupt, NotAnObject };
    struct Entry;
    using Entries = std::map<std::string, Entry>;
    // `error` says where and why, for the log.
    static ParseResult parse(const std::string& text, Entries& out, std::string& error);
    static std::string serialize(const Entries& entries);

    // A value as the game sees it: nothing (a value of a shape the store does
    // not read, or a number out of range), a bool, an int, a number, a string.
    using Value = std::variant<std::monostate, bool, int, double, std::string>;
    struct Entry {
        Value value;
        // The key and the value exactly as the file had them; empty once the
        // game sets the value (then it is written from `value`).
        std::string rawKey;
        std::string rawValue;
        bool operator==(const Entry& o) const {
            return value == o.value && rawKey == o.rawKey && rawValue == o.rawValue;
        }
    };

private:
    std::string path_;
    Entries entries_;
    bool dirty_ = false;
    bool keepOffFile_ = false;  // the file is there but was not read
    bool refusalLogged_ = false;
    // The end-of-frame write posted to the engine, if any.
    bool writeQueued_ = false;
    uint64_t queueId_ = 0;
    // Points back at the store while it lives; a queued write holds a copy,
    // so it can tell when the store is gone.
    std::shared_ptr<KeyValueStore*> self_;
    void load();
    void set(const std::string& key, Value v);
    void changed();
};

}  // namespace eng
