#include "engine/platform/KeyValueStore.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cctype>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Utf8.h"
#include "engine/platform/Files.h"

namespace eng {

namespace {

KeyValueStore& storage() {
    // Starts with no file: the default path is only looked up (and its folder
    // only created) when the game uses the store without openAt(). Never
    // destroyed: the exit writes through saveChanges(), not a destructor that
    // would run after the log is gone.
    static KeyValueStore* store = new KeyValueStore(std::string());
    return *store;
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

// A float holds it: below the point halfway past FLT_MAX, where rounding
// would give infinity (the file may spell FLT_MAX with a digit to spare).
bool fitsFloat(double d) { return std::isfinite(d) && std::fabs(d) < 3.4028235677973366e+38; }

float toFloat(double d) {
    const double m = static_cast<double>(FLT_MAX);
    return static_cast<float>(d > m ? m : d < -m ? -m : d);
}

// A number the game set, as the writer spells it (and so as getString gives
// it both before and after the file is read again).
std::string numberText(double d) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.Double(shortestDouble(toFloat(d)));
    return std::string(buffer.GetString(), buffer.GetSize());
}

int saturatedInt(double d) {
    if (d >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (d <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(d);
}

bool parseNumber(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtod(s.c_str(), &end);
    return errno == 0 && end && *end == '\0' && std::isfinite(out);
}

// A number as the file spells it: an int when it is a whole number that fits
// one, a double when a float can hold it, else nothing the game can read.
KeyValueStore::Value numberValue(const std::string& text) {
    bool whole = !text.empty();
    for (size_t i = 0; i < text.size() && whole; ++i)
        whole = std::isdigit(static_cast<unsigned char>(text[i])) || (i == 0 && text[i] == '-');
    if (whole) {
        errno = 0;
        const long long v = std::strtoll(text.c_str(), nullptr, 10);
        if (errno == 0 && v >= INT_MIN && v <= INT_MAX) return static_cast<int>(v);
    }
    errno = 0;
    const double d = std::strtod(text.c_str(), nullptr);
    if (fitsFloat(d)) return d;
    return std::monostate();
}

// JSON text is UTF-8: what the game stores is made so, every broken byte
// becoming U+FFFD, so the file never holds what a strict reader refuses.
// `what` names it in the log line; null: no line (a lookup).
std::string validUtf8(const std::string& s, const char* what) {
    bool changed = false;
    std::string out = utf8::valid(s, &changed);
    if (changed && what)
        logError("KeyValueStore: %s is not UTF-8 text; its broken bytes are stored as U+FFFD", what);
    return out;
}

// Reads the file's text one level deep: each member of the top object keeps
// its key and its value exactly as the text spells them, and the scalars at
// that level are read as values too. Anything nested is only checked, with a
// stack of brackets on the heap, never by recursion, so depth costs nothing;
// and a number is only checked for its form, so none is out of range here.
class SettingsText {
public:
    SettingsText(const std::string& text, KeyValueStore::Entries& out) : t_(text), out_(out) {}

    KeyValueStore::ParseResult parse(std::string& error) {
        space();
        if (at('{')) {
            ++i_;
            if (members() && (space(), i_ == t_.size())) return KeyValueStore::ParseResult::Ok;
            if (error_.empty()) fail("more after the end of the object");
        } else {
            size_t end = 0;
            if (i_ < t_.size() && value(end) && (i_ = end, space(), i_ == t_.size())) {
                error = "no JSON object";
                return KeyValueStore::ParseResult::NotAnObject;
            }
            if (error_.empty()) fail(i_ == t_.size() ? "no value" : "not JSON");
        }
        error = error_;
        return KeyValueStore::ParseResult::Corrupt;
    }

private:
    const std::string& t_;
    KeyValueStore::Entries& out_;
    size_t i_ = 0;
    std::string error_;

    bool at(char c) const { return i_ < t_.size() && t_[i_] == c; }
    void space() {
        while (i_ < t_.size() && (t_[i_] == ' ' || t_[i_] == '\t' || t_[i_] == '\n' || t_[i_] == '\r')) ++i_;
    }
    bool fail(const char* what) {
        if (error_.empty()) {
            error_ = what;
            error_ += " at byte " + std::to_string(i_);
        }
        return false;
    }
    bool expect(char c, const char* what) {
        space();
        if (!at(c)) return fail(what);
        ++i_;
        return true;
    }

    // The members of the top object, after its '{' up to and with its '}'.
    bool members() {
        space();
        if (at('}')) {
            ++i_;
            return true;
        }
        for (;;) {
            space();
            const size_t keyStart = i_;
            std::string key;
            if (!at('"')) return fail("a key expected");
            if (!string(&key)) return false;
            const size_t keyEnd = i_;
            if (!expect(':', "':' expected")) return false;
            space();
            const size_t valueStart = i_;
            KeyValueStore::Value v;
            if (!topValue(v)) return false;
            KeyValueStore::Entry& e = out_[key];
            e.value = std::move(v);
            e.rawKey = t_.substr(keyStart, keyEnd - keyStart);
            e.rawValue = t_.substr(valueStart, i_ - valueStart);
            space();
            if (at(',')) {
                ++i_;
                continue;
            }
            return expect('}', "',' or '}' expected");
        }
    }

    // A value of the top object: scalars are read, containers only checked.
    bool topValue(KeyValueStore::Value& v) {
        if (at('"')) {
            std::string s;
            if (!string(&s)) return false;
            v = std::move(s);
            return true;
        }
        const size_t start = i_;
        size_t end = 0;
        if (!value(end)) return false;
        i_ = end;
        const char first = t_[start];
        if (first == 't' || first == 'f') {
            v = first == 't';
        } else if (first == '-' || std::isdigit(static_cast<unsigned char>(first))) {
            v = numberValue(t_.substr(start, end - start));
        } else {
            v = std::monostate();  // null, an array, an object
        }
        return true;
    }

    // Checks one whole value from i_ (without moving i_); `end` is just past it.
    bool value(size_t& end) {
        const size_t from = i_;
        std::vector<char> open;  // the brackets not yet closed
        bool wantValue = true;
        for (;;) {
            space();
            if (wantValue) {
                if (i_ >= t_.size()) return fail("the text ends inside a value");
                const char c = t_[i_];
                if (c == '{' || c == '[') {
                    open.push_back(c);
                    ++i_;
                    space();
                    if (at(c == '{' ? '}' : ']')) {
                        ++i_;
                        open.pop_back();
                        wantValue = false;
                    } else if (c == '{') {
                        if (!memberName()) return false;
                    }
                    if (!wantValue && open.empty()) break;
                    continue;
                }
                if (!(c == '"'                                                  ? string(nullptr)
                      : c == '-' || std::isdigit(static_cast<unsigned char>(c)) ? number()
                                                                                : literal()))
                    return false;
                wantValue = false;
                if (open.empty()) break;
                continue;
            }
            // After a value inside a container.
            if (at(',')) {
                ++i_;
                if (open.back() == '{' && !memberName()) return false;
                wantValue = true;
            } else if (at(open.back() == '{' ? '}' : ']')) {
                ++i_;
                open.pop_back();
                if (open.empty()) break;
            } else {
                return fail(open.back() == '{' ? "',' or '}' expected" : "',' or ']' expected");
            }
        }
        end = i_;
        i_ = from;
        return true;
    }

    // `"name" :` inside a nested object.
    bool memberName() {
        space();
        if (!at('"')) return fail("a key expected");
        return string(nullptr) && expect(':', "':' expected");
    }

    bool literal() {
        for (const char* word : {"true", "false", "null"}) {
            const size_t n = std::strlen(word);
            if (t_.compare(i_, n, word) == 0) {
                i_ += n;
                return true;
            }
        }
        return fail("not JSON");
    }

    bool digits() {
        const size_t from = i_;
        while (i_ < t_.size() && std::isdigit(static_cast<unsigned char>(t_[i_]))) ++i_;
        return i_ > from || fail("a digit expected");
    }

    // -? (0 | [1-9][0-9]*) (. [0-9]+)? ([eE] [+-]? [0-9]+)?
    bool number() {
        if (at('-')) ++i_;
        if (at('0')) {
            ++i_;
        } else if (!digits()) {
            return false;
        }
        if (at('.')) {
            ++i_;
            if (!digits()) return false;
        }
        if (at('e') || at('E')) {
            ++i_;
            if (at('+') || at('-')) ++i_;
            if (!digits()) return false;
        }
        return true;
    }

    int hex4() {
        const int v = utf8::hex4(t_.data() + i_, t_.size() - i_);
        if (v >= 0) i_ += 4;
        return v;
    }

    // A string from its opening quote; decoded into `out` when given. Bytes
    // of 0x80 and up are taken as they are (a broken sequence stays broken
    // in the file, and the game never reads it as anything else).
    bool string(std::string* out) {
        ++i_;  // the opening quote
        for (;;) {
            if (i_ >= t_.size()) return fail("the text ends inside a string");
            const unsigned char c = static_cast<unsigned char>(t_[i_]);
            if (c == '"') {
                ++i_;
                return true;
            }
            if (c < 0x20) return fail("a control character in a string");
            if (c != '\\') {
                if (out) *out += static_cast<char>(c);
                ++i_;
                continue;
            }
            ++i_;
            if (i_ >= t_.size()) return fail("the text ends inside a string");
            const char e = t_[i_++];
            const char* simple = std::strchr("\"\\/bfnrt", e);
            if (simple && e != '\0') {
                static const char decoded[] = "\"\\/\b\f\n\r\t";
                if (out) *out += decoded[simple - "\"\\/bfnrt"];
                continue;
            }
            if (e != 'u') return fail("a bad escape in a string");
            int cp = hex4();
            if (cp < 0) return fail("a bad \\u escape in a string");
            if (cp >= 0xD800 && cp <= 0xDBFF && t_.compare(i_, 2, "\\u") == 0) {
                const size_t keep = i_;
                i_ += 2;
                const int low = hex4();
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                } else {
                    i_ = keep;  // not a pair: the next escape is read on its own
                }
            }
            if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0xFFFD;  // half a pair
            if (out) utf8::append(*out, static_cast<char32_t>(cp));
        }
    }
};

}  // namespace

KeyValueStore::ParseResult KeyValueStore::parse(const std::string& text, Entries& out, std::string& error) {
    out.clear();
    SettingsText reader(text, out);
    const ParseResult result = reader.parse(error);
    if (result != ParseResult::Ok) out.clear();
    return result;
}

std::string KeyValueStore::serialize(const Entries& entries) {
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    for (const auto& [key, e] : entries) {
        if (!e.rawKey.empty() && !e.rawValue.empty()) {
            // Exactly as read: the parser has checked that both are whole JSON.
            writer.RawValue(e.rawKey.data(), e.rawKey.size(), rapidjson::kStringType);
            writer.RawValue(e.rawValue.data(), e.rawValue.size(), rapidjson::kNullType);
            continue;
        }
        if (std::holds_alternative<std::monostate>(e.value)) continue;  // nothing to write
        writer.Key(key.c_str(), static_cast<rapidjson::SizeType>(key.size()));
        if (auto* b = std::get_if<bool>(&e.value)) {
            writer.Bool(*b);
        } else if (auto* i = std::get_if<int>(&e.value)) {
            writer.Int(*i);
        } else if (auto* d = std::get_if<double>(&e.value)) {
            writer.Double(shortestDouble(toFloat(*d)));  // as numberText() spells it
        } else {
            const std::string& s = std::get<std::string>(e.value);
            writer.String(s.c_str(), static_cast<rapidjson::SizeType>(s.size()));
        }
    }
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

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
    s.saveChanges();
    s.path_ = path;
    s.load();
}

KeyValueStore::KeyValueStore(std::string path)
    : path_(std::move(path)), self_(std::make_shared<KeyValueStore*>(this)) {
    if (!path_.empty()) load();
}

KeyValueStore::~KeyValueStore() {
    *self_ = nullptr;
    saveChanges();
}

bool KeyValueStore::getBool(const std::string& key, bool def) const {
    auto it = entries_.find(validUtf8(key, nullptr));
    if (it == entries_.end()) return def;
    const Value& v = it->second.value;
    if (auto* b = std::get_if<bool>(&v)) return *b;
    if (auto* i = std::get_if<int>(&v)) return *i != 0;
    if (auto* d = std::get_if<double>(&v)) return *d != 0.0;
    if (auto* s = std::get_if<std::string>(&v)) {
        if (*s == "true" || *s == "1") return true;
        if (*s == "false" || *s == "0") return false;
    }
    return def;
}

int KeyValueStore::getInt(const std::string& key, int def) const {
    auto it = entries_.find(validUtf8(key, nullptr));
    if (it == entries_.end()) return def;
    const Value& v = it->second.value;
    if (auto* i = std::get_if<int>(&v)) return *i;
    if (auto* b = std::get_if<bool>(&v)) return *b ? 1 : 0;
    if (auto* d = std::get_if<double>(&v)) return saturatedInt(*d);
    double d = 0.0;
    if (auto* s = std::get_if<std::string>(&v); s && parseNumber(*s, d)) return saturatedInt(d);
    return def;
}

float KeyValueStore::getFloat(const std::string& key, float def) const {
    auto it = entries_.find(validUtf8(key, nullptr));
    if (it == entries_.end()) return def;
    const Value& v = it->second.value;
    if (auto* d = std::get_if<double>(&v)) return toFloat(*d);
    if (auto* i = std::get_if<int>(&v)) return static_cast<float>(*i);
    if (auto* b = std::get_if<bool>(&v)) return *b ? 1.f : 0.f;
    double d = 0.0;
    if (auto* s = std::get_if<std::string>(&v); s && parseNumber(*s, d) && fitsFloat(d)) return toFloat(d);
    return def;
}

std::string KeyValueStore::getString(const std::string& key, const std::string& def) const {
    auto it = entries_.find(validUtf8(key, nullptr));
    if (it == entries_.end()) return def;
    const Entry& e = it->second;
    if (auto* s = std::get_if<std::string>(&e.value)) return *s;
    if (auto* b = std::get_if<bool>(&e.value)) return *b ? "true" : "false";
    if (auto* i = std::get_if<int>(&e.value)) return std::to_string(*i);
    if (auto* d = std::get_if<double>(&e.value)) {
        // The number as the file spells it.
        return e.rawValue.empty() ? numberText(*d) : e.rawValue;
    }
    return def;
}

void KeyValueStore::set(const std::string& rawKey, Value v) {
    const std::string key = validUtf8(rawKey, "a key");
    auto it = entries_.find(key);
    // The same value (as the file had it, or as set before) changes nothing.
    if (it != entries_.end() && it->second.value == v) return;
    Entry& e = entries_[key];
    e.value = std::move(v);
    e.rawKey.clear();
    e.rawValue.clear();
    changed();
}

void KeyValueStore::setBool(const std::string& key, bool v) { set(key, v); }

void KeyValueStore::setInt(const std::string& key, int v) { set(key, v); }

void KeyValueStore::setFloat(const std::string& key, float v) {
    if (!std::isfinite(v)) {
        // JSON has no NaN or infinity; writing one would corrupt the whole file.
        logError("KeyValueStore: %s = %g is not a finite number, not stored", key.c_str(),
                 static_cast<double>(v));
        return;
    }
    set(key, static_cast<double>(v));
}

void KeyValueStore::setString(const std::string& key, const std::string& v) {
    set(key, validUtf8(v, ("the value of " + key).c_str()));
}

bool KeyValueStore::has(const std::string& key) const { return entries_.count(validUtf8(key, nullptr)) != 0; }

void KeyValueStore::remove(const std::string& key) {
    if (entries_.erase(validUtf8(key, nullptr)) > 0) changed();
}

void KeyValueStore::reload() {
    saveChanges();
    load();
}

void KeyValueStore::changed() {
    dirty_ = true;
    if (writeQueued_) return;
    // One write at the end of this frame, whatever else changes in it.
    writeQueued_ = true;
    const uint64_t id = ++queueId_;
    std::shared_ptr<KeyValueStore*> self = self_;
    // If the engine drops the task unrun (a reset), the next change queues
    // another one.
    auto dropped = std::shared_ptr<void>(nullptr, [self, id](void*) {
        if (*self && (*self)->queueId_ == id) (*self)->writeQueued_ = false;
    });
    Engine::instance().performInMainThread([self, id, dropped] {
        KeyValueStore* store = *self;
        if (!store || store->queueId_ != id) return;
        store->writeQueued_ = false;
        store->saveChanges();
    });
}

bool KeyValueStore::saveChanges() { return !dirty_ || flush(); }

void KeyValueStore::load() {
    entries_.clear();
    dirty_ = false;
    keepOffFile_ = false;
    refusalLogged_ = false;
    if (path_.empty()) return;
    std::vector<uint8_t> bytes;
    const ReadResult read = Files::readFile(path_, bytes, MAX_FILE_BYTES);
    switch (read) {
        case ReadResult::Ok:
            break;
        case ReadResult::Missing:
            return;  // first run: nothing stored yet
        case ReadResult::NotAFile:
            // Not a file of ours at all (Files has said what it is); the first
            // save puts a real one in its place.
            return;
        case ReadResult::Failed:
            // There, maybe whole, but out of reach: never replace it.
            keepOffFile_ = true;
            logError(
                "KeyValueStore: %s cannot be read; settings are kept in memory this run and the file is "
                "left alone",
                path_.c_str());
            return;
        case ReadResult::TooLarge:
            break;  // corrupt, below
    }
    const std::string text(bytes.begin(), bytes.end());
    std::string error = "over the size of a settings file";
    const ParseResult parsed =
        read == ReadResult::TooLarge ? ParseResult::Corrupt : parse(text, entries_, error);
    if (parsed != ParseResult::Ok) {
        entries_.clear();
        if (Files::keepCorruptCopy(path_)) {
            logError("KeyValueStore: %s is corrupt (%s); kept as %s.bad, starting empty", path_.c_str(),
                     error.c_str(), path_.c_str());
        } else {
            keepOffFile_ = true;
            logError(
                "KeyValueStore: %s is corrupt (%s) and could not be moved aside; settings are kept in "
                "memory this run and the file is left alone",
                path_.c_str(), error.c_str());
        }
        return;
    }
    for (const auto& [key, e] : entries_) {
        if (std::holds_alternative<std::monostate>(e.value))
            logInfo("KeyValueStore: %s: \"%s\" = %.60s is not a value this game reads; kept as it is",
                    path_.c_str(), key.c_str(), e.rawValue.c_str());
    }
}

bool KeyValueStore::flush() {
    if (path_.empty()) {
        logError("KeyValueStore: no file to write to");
        return false;
    }
    if (keepOffFile_) {
        if (!refusalLogged_)
            logError("KeyValueStore: not saving over %s, which could not be read", path_.c_str());
        refusalLogged_ = true;
        return false;
    }
    const std::string text = serialize(entries_);
    if (!Files::writeAtomic(path_, text.data(), text.size())) return false;
    dirty_ = false;
    return true;
}

}  // namespace eng
