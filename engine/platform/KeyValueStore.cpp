#include "engine/platform/KeyValueStore.h"

#include <fcntl.h>
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"

namespace eng {

namespace {
KeyValueStore& storage() {
    // Starts with no file: the default path is only looked up (and its folder
    // only created) when the game uses the store without openAt().
    static KeyValueStore store{std::string()};
    return store;
}

std::string directoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

// The shortest text that reads back as the same float, so the file says 0.7
// and not 0.699999988079071.
double shortestDouble(float v) {
    char buf[32];
    for (int digits = 6; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
        if (std::strtof(buf, nullptr) == v) break;
    }
    return std::strtod(buf, nullptr);
}

bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool parseNumber(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtod(s.c_str(), &end);
    return errno == 0 && end && *end == '\0' && std::isfinite(out);
}
}  // namespace

KeyValueStore& KeyValueStore::instance() {
    KeyValueStore& s = storage();
    if (s.path_.empty()) {
        s.path_ = Files::writablePath() + "UserDefault.json";
        s.load();
    }
    return s;
}

void KeyValueStore::openAt(const std::string& path) {
    KeyValueStore& s = storage();
    s.path_ = path;
    s.load();
}

KeyValueStore::KeyValueStore(std::string path) : path_(std::move(path)) {
    if (!path_.empty()) load();
}

bool KeyValueStore::getBool(const std::string& key, bool def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    const Value& v = it->second;
    if (auto* b = std::get_if<bool>(&v)) return *b;
    if (auto* i = std::get_if<int>(&v)) return *i != 0;
    if (auto* f = std::get_if<float>(&v)) return *f != 0.f;
    const std::string& s = std::get<std::string>(v);
    if (s == "true" || s == "1") return true;
    if (s == "false" || s == "0") return false;
    return def;
}

int KeyValueStore::getInt(const std::string& key, int def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    const Value& v = it->second;
    if (auto* i = std::get_if<int>(&v)) return *i;
    if (auto* b = std::get_if<bool>(&v)) return *b ? 1 : 0;
    double d = 0.0;
    if (auto* f = std::get_if<float>(&v)) {
        d = *f;
    } else if (!parseNumber(std::get<std::string>(v), d)) {
        return def;
    }
    if (d >= 2147483647.0) return 2147483647;
    if (d <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(d);
}

float KeyValueStore::getFloat(const std::string& key, float def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    const Value& v = it->second;
    if (auto* f = std::get_if<float>(&v)) return *f;
    if (auto* i = std::get_if<int>(&v)) return static_cast<float>(*i);
    if (auto* b = std::get_if<bool>(&v)) return *b ? 1.f : 0.f;
    double d = 0.0;
    return parseNumber(std::get<std::string>(v), d) ? static_cast<float>(d) : def;
}

std::string KeyValueStore::getString(const std::string& key, const std::string& def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    const Value& v = it->second;
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    if (auto* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
    if (auto* i = std::get_if<int>(&v)) return std::to_string(*i);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", shortestDouble(std::get<float>(v)));
    return buf;
}

void KeyValueStore::setBool(const std::string& key, bool v) {
    auto it = values_.find(key);
    if (it != values_.end() && it->second == Value(v)) return;
    values_[key] = v;
    flush();
}

void KeyValueStore::setInt(const std::string& key, int v) {
    auto it = values_.find(key);
    if (it != values_.end() && it->second == Value(v)) return;
    values_[key] = v;
    flush();
}

void KeyValueStore::setFloat(const std::string& key, float v) {
    if (!std::isfinite(v)) {
        // JSON has no NaN or infinity; writing one would corrupt the whole file.
        logError("KeyValueStore: %s = %g is not a finite number, not stored", key.c_str(),
                 static_cast<double>(v));
        return;
    }
    auto it = values_.find(key);
    if (it != values_.end() && it->second == Value(v)) return;
    values_[key] = v;
    flush();
}

void KeyValueStore::setString(const std::string& key, const std::string& v) {
    auto it = values_.find(key);
    if (it != values_.end() && it->second == Value(v)) return;
    values_[key] = v;
    flush();
}

bool KeyValueStore::has(const std::string& key) const { return values_.count(key) != 0; }

void KeyValueStore::remove(const std::string& key) {
    if (values_.erase(key) > 0) flush();
}

void KeyValueStore::reload() { load(); }

void KeyValueStore::load() {
    values_.clear();
    if (path_.empty()) return;
    // Read directly, not through Files: the store's path is a real path,
    // never one relative to the resources.
    FILE* f = std::fopen(path_.c_str(), "rb");
    if (!f) {
        // First run: nothing stored yet.
        if (errno != ENOENT)
            logError("KeyValueStore: cannot read %s: %s", path_.c_str(), std::strerror(errno));
        return;
    }
    std::string text;
    char buf[16384];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    bool readError = std::ferror(f) != 0;
    std::fclose(f);
    if (readError) {
        logError("KeyValueStore: read error in %s; starting empty", path_.c_str());
        return;
    }
    rapidjson::Document doc;
    doc.Parse(text.c_str(), text.size());
    if (doc.HasParseError() || !doc.IsObject()) {
        const std::string bad = path_ + ".bad";
        if (doc.HasParseError()) {
            logError("KeyValueStore: %s is corrupt (%s at byte %zu); kept as %s, starting empty",
                     path_.c_str(), rapidjson::GetParseError_En(doc.GetParseError()), doc.GetErrorOffset(),
                     bad.c_str());
        } else {
            logError("KeyValueStore: %s holds no JSON object; kept as %s, starting empty", path_.c_str(),
                     bad.c_str());
        }
        if (std::rename(path_.c_str(), bad.c_str()) != 0) {
            logError("KeyValueStore: cannot rename %s: %s", path_.c_str(), std::strerror(errno));
        }
        return;
    }
    for (auto m = doc.MemberBegin(); m != doc.MemberEnd(); ++m) {
        std::string key(m->name.GetString(), m->name.GetStringLength());
        const rapidjson::Value& v = m->value;
        if (v.IsBool()) {
            values_[key] = v.GetBool();
        } else if (v.IsInt()) {
            values_[key] = v.GetInt();
        } else if (v.IsNumber()) {
            values_[key] = static_cast<float>(v.GetDouble());
        } else if (v.IsString()) {
            values_[key] = std::string(v.GetString(), v.GetStringLength());
        } else {
            logError("KeyValueStore: %s: value of \"%s\" is not a bool, number or string; skipped",
                     path_.c_str(), key.c_str());
        }
    }
}

bool KeyValueStore::flush() {
    if (path_.empty()) {
        logError("KeyValueStore: no file to write to");
        return false;
    }
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    for (const auto& [key, value] : values_) {
        writer.Key(key.c_str(), static_cast<rapidjson::SizeType>(key.size()));
        if (auto* b = std::get_if<bool>(&value)) {
            writer.Bool(*b);
        } else if (auto* i = std::get_if<int>(&value)) {
            writer.Int(*i);
        } else if (auto* f = std::get_if<float>(&value)) {
            writer.Double(shortestDouble(*f));
        } else {
            const std::string& s = std::get<std::string>(value);
            writer.String(s.c_str(), static_cast<rapidjson::SizeType>(s.size()));
        }
    }
    writer.EndObject();

    // The old file stays whole until rename() swaps in a complete, synced new
    // one: a crash at any point leaves one or the other.
    Files::createDirectory(directoryOf(path_));
    const std::string tmp = path_ + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        logError("KeyValueStore: cannot write %s: %s", tmp.c_str(), std::strerror(errno));
        return false;
    }
    bool ok = writeAll(fd, buffer.GetString(), buffer.GetSize()) && writeAll(fd, "\n", 1);
    ok = ok && ::fsync(fd) == 0;
    int err = errno;
    ok = (::close(fd) == 0) && ok;
    if (!ok || std::rename(tmp.c_str(), path_.c_str()) != 0) {
        if (ok) err = errno;
        logError("KeyValueStore: cannot save %s: %s; the previous file is kept", path_.c_str(),
                 std::strerror(err));
        ::unlink(tmp.c_str());
        return false;
    }
    // Make the rename itself durable.
    int dirFd = ::open(directoryOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

}  // namespace eng
