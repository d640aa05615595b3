// Reads an emitter .plist: the top-level <dict> of <key> / value pairs, where
// a value is <real>, <integer>, <string>, <true/> or <false/>. Nested dicts,
// arrays and data blobs are skipped. The reader only collects text; turning it
// into numbers (with defaults for what is missing or malformed) is up to the
// caller.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace eng {

class ParticlePlist {
public:
    // False (and a log line) when the file is missing or is not a plist dict.
    bool load(const std::string& path);
    // Same, from bytes already read; `what` names the source in log lines.
    bool parse(const char* data, size_t size, const std::string& what);

    bool has(const std::string& key) const { return values_.count(key) != 0; }
    // The number under `key`; `fallback` when absent or not a number (logged).
    float number(const std::string& key, float fallback) const;
    // The text under `key`, or `fallback`.
    std::string text(const std::string& key, const std::string& fallback = "") const;
    // Keys of `wanted` that the file does not have.
    std::vector<std::string> missing(const std::vector<std::string>& wanted) const;
    const std::string& source() const { return what_; }

private:
    std::map<std::string, std::string> values_;
    std::string what_;
};

}  // namespace eng
