// The settings file, whatever its bytes. Promises:
// - reading never crashes, never recurses, and a refused file leaves nothing;
// - the store's reader agrees with RapidJSON's strict reader on what is a
//   JSON object (RapidJSON refusing only what it cannot hold: numbers past a
//   double, halves of a surrogate pair);
// - what the store writes reads back to the same values, and is written the
//   same again; from a strictly valid file it writes a strictly valid one;
// - the game's own writes on top of any file (keys and values from the
//   input, broken UTF-8, NaN) land, and the file they make reads back.
#include <rapidjson/error/error.h>
#include <rapidjson/reader.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/KeyValueStore.h"
#include "tests/fuzz/FuzzTarget.h"
#include "tests/fuzz/JsonProbe.h"

namespace {

using eng::KeyValueStore;

using fuzz::RootProbe;

enum class Verdict { Object, OtherValue, Refused, CannotHold };

Verdict rapidjsonVerdict(const std::string& text, bool validateUtf8) {
    rapidjson::StringStream in(text.c_str());
    RootProbe probe;
    rapidjson::Reader reader;
    const rapidjson::ParseResult r =
        validateUtf8
            ? reader.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag>(in, probe)
            : reader.Parse<rapidjson::kParseIterativeFlag>(in, probe);
    if (r) return probe.object ? Verdict::Object : Verdict::OtherValue;
    if (r.Code() == rapidjson::kParseErrorNumberTooBig ||
        r.Code() == rapidjson::kParseErrorStringUnicodeSurrogateInvalid)
        return Verdict::CannotHold;
    return Verdict::Refused;
}

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const char* const LEFTOVERS[] = {"", ".bad", ".bad.2", ".bad.3", ".bad.4", ".bad.5", ".tmp"};

// A folder of its own for the file round of every input, gone at exit.
class Scratch {
public:
    Scratch() {
        // In memory where there is a tmpfs: every round syncs a file.
        char shm[] = "/dev/shm/zafirel-fuzz-settings-XXXXXX";
        char tmp[] = "/tmp/zafirel-fuzz-settings-XXXXXX";
        const char* made = mkdtemp(shm);
        if (!made) made = mkdtemp(tmp);
        FUZZ_REQUIRE(made != nullptr);
        dir_ = std::string(made) + "/";
    }
    ~Scratch() {
        clear();
        ::rmdir(dir_.c_str());
    }
    std::string file() const { return dir_ + "UserDefault.json"; }
    void clear() const {
        for (const char* leftover : LEFTOVERS) std::remove((file() + leftover).c_str());
    }

private:
    std::string dir_;
};

const Scratch& scratch() {
    static const Scratch folder;
    return folder;
}

void memoryRound(const std::string& text) {
    KeyValueStore::Entries entries;
    std::string error;
    const KeyValueStore::ParseResult result = KeyValueStore::parse(text, entries, error);
    // RapidJSON stops at a NUL byte as if the text ended there.
    const bool comparable = text.find('\0') == std::string::npos;
    const Verdict theirs = comparable ? rapidjsonVerdict(text, false) : Verdict::CannotHold;
    FUZZ_REQUIRE(comparable || result != KeyValueStore::ParseResult::Ok);
    if (result != KeyValueStore::ParseResult::Ok) {
        FUZZ_REQUIRE(entries.empty());
        FUZZ_REQUIRE(!error.empty());
        FUZZ_REQUIRE(theirs != Verdict::Object);
        if (result == KeyValueStore::ParseResult::NotAnObject)
            FUZZ_REQUIRE(theirs == Verdict::OtherValue || theirs == Verdict::CannotHold);
        if (result == KeyValueStore::ParseResult::Corrupt) FUZZ_REQUIRE(theirs != Verdict::OtherValue);
        return;
    }
    FUZZ_REQUIRE(theirs == Verdict::Object || theirs == Verdict::CannotHold);
    const std::string written = KeyValueStore::serialize(entries);
    KeyValueStore::Entries again;
    FUZZ_REQUIRE(KeyValueStore::parse(written, again, error) == KeyValueStore::ParseResult::Ok);
    FUZZ_REQUIRE(again == entries);
    FUZZ_REQUIRE(KeyValueStore::serialize(again) == written);
    if (comparable && rapidjsonVerdict(text, true) == Verdict::Object)
        FUZZ_REQUIRE(rapidjsonVerdict(written, true) == Verdict::Object);
}

void fileRound(const std::string& text) {
    scratch().clear();
    const std::string path = scratch().file();
    std::ofstream(path, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));

    // Keys and values for the game's writes, cut from the input itself.
    const size_t third = text.size() / 3;
    const std::string key = text.substr(0, third), value = text.substr(third, third);
    float number = 0.f;
    if (text.size() >= sizeof number)
        std::memcpy(&number, text.data() + text.size() - sizeof number, sizeof number);
    std::string keptString;
    float keptNumber = 0.f;
    {
        KeyValueStore store(path);
        (void)store.getInt(key, 0), (void)store.getFloat(key, 0.f), (void)store.getBool(key, false);
        (void)store.getString(key, "");
        store.setString(key, value);
        store.setFloat("number", number);
        store.setInt("count", static_cast<int>(text.size()));
        store.remove("gone");
        // The end of the frame writes it.
        eng::Engine::instance().stepFrame(0.02f);
        FUZZ_REQUIRE(!store.hasUnsavedChanges());
        // The stored key may differ from the input (broken UTF-8 is mended):
        // find it back through the file.
        keptString = store.getString(key, "");
        // NaN and the infinities are refused; what was there stays.
        keptNumber = store.getFloat("number", 0.f);
        if (std::isfinite(number)) FUZZ_REQUIRE(keptNumber == number);
    }
    const std::string saved = readText(path);
    KeyValueStore::Entries entries;
    std::string error;
    FUZZ_REQUIRE(KeyValueStore::parse(saved, entries, error) == KeyValueStore::ParseResult::Ok);
    FUZZ_REQUIRE(rapidjsonVerdict(saved, false) != Verdict::Refused);
    KeyValueStore reopened(path);
    FUZZ_REQUIRE(reopened.getInt("count", -1) == static_cast<int>(text.size()));
    FUZZ_REQUIRE(reopened.getFloat("number", 0.f) == keptNumber);
    FUZZ_REQUIRE(reopened.getString(key, "") == keptString);
}

int fuzzSettings(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        // Every corrupt input would log a line or two.
        eng::setLogSink([](eng::LogLevel, const std::string&) {});
        return true;
    }();
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    memoryRound(text);
    fileRound(text);
    return 0;
}

}  // namespace

ZAFIREL_FUZZ_TARGET("settings", fuzzSettings)
