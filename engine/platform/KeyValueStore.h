// Settings and records: typed values by key, persisted as one JSON object in
// the writable folder. Every set writes the file anew atomically (temporary
// file, fsync, rename), so a crash leaves either the old or the new file.
// A missing file reads as empty; a corrupt one is logged, kept beside it as
// "<name>.bad" and read as empty.
#pragma once

#include <map>
#include <string>
#include <variant>

namespace eng {

class KeyValueStore {
public:
    // The process-wide store, at Files::writablePath() + "UserDefault.json".
    static KeyValueStore& instance();
    // Points the process-wide store at another file and loads it (tests, --data-dir).
    static void openAt(const std::string& path);

    explicit KeyValueStore(std::string path);

    bool getBool(const std::string& key, bool def = false) const;
    int getInt(const std::string& key, int def = 0) const;
    float getFloat(const std::string& key, float def = 0.f) const;
    std::string getString(const std::string& key, const std::string& def = "") const;

    void setBool(const std::string& key, bool v);
    void setInt(const std::string& key, int v);
    void setFloat(const std::string& key, float v);
    void setString(const std::string& key, const std::string& v);

    bool has(const std::string& key) const;
    void remove(const std::string& key);
    const std::string& path() const { return path_; }
    // Re-reads the file (after another writer, or in tests).
    void reload();
    // Writes now; false (and a log line) on failure, the old file stays.
    bool flush();

private:
    using Value = std::variant<bool, int, float, std::string>;
    std::string path_;
    std::map<std::string, Value> values_;
    void load();
};

}  // namespace eng
