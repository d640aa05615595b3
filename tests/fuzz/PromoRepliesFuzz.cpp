// The maker's service's three JSON replies, whatever their text: the
// cross-promotion offer, the free-coin list's switch and the list itself.
// The input's first byte picks the reply (0, 1, 2 modulo 3), the rest is its
// text. Every request the game sends on goes, through a proxy that the
// process is given, to a closed port on this machine: nothing leaves it.
// Promises:
// - a reply is taken only when it is a JSON object, which RapidJSON's own
//   strict reader, told the same, confirms, once every \u escape of half a
//   surrogate pair without its other half reads as U+FFFD (mended here apart
//   from the game's own reader, which this checks);
// - the offer's reply ends, whatever it holds, in exactly one request for a
//   full-screen ad instead (there is no picture to be had), and leaves no
//   loader behind;
// - the list is replaced exactly when the reply holds an array "list", by
//   one app per element, each named by its "name" when that is a text;
//   otherwise the list is as it was;
// - only a switch whose "status" is the integer 1 asks for the list.
#include <rapidjson/document.h>
#include <rapidjson/reader.h>
#include <stdlib.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "AdvGame/AdvGameHelper.h"
#include "AdvGame/AdvHelper.h"
#include "AdvGame/ImageAdvLoader.h"
#include "AdvGame/PapModel.h"
#include "App/MyApp.h"
#include "Util/DataLoader.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/platform/AppName.h"
#include "engine/platform/Files.h"
#include "engine/platform/KeyValueStore.h"
#include "tests/fuzz/FuzzScratch.h"
#include "tests/fuzz/FuzzTarget.h"
#include "tests/fuzz/JsonProbe.h"

namespace {

// How long a refused connection's answer may take, in frames of a millisecond.
constexpr int MAX_WAIT_FRAMES = 5000;

// The value of \uXXXX at t[at], or -1 when there is no such escape there.
int escapedUnit(const std::string& t, size_t at) {
    if (at + 6 > t.size() || t[at] != '\\' || t[at + 1] != 'u') return -1;
    for (size_t k = at + 2; k < at + 6; ++k)
        if (!std::isxdigit(static_cast<unsigned char>(t[k]))) return -1;
    return static_cast<int>(std::strtol(t.substr(at + 2, 4).c_str(), nullptr, 16));
}

// The reply as the game must read it: inside strings, each escaped half of a
// surrogate pair that is not followed (a high half) or preceded (a low half)
// by its other half becomes \uFFFD.
std::string mendHalves(const std::string& t) {
    std::string out;
    bool inString = false;
    bool lastWasHigh = false;  // the escape just copied was a high half kept for its pair
    for (size_t i = 0; i < t.size();) {
        if (!inString || t[i] != '\\') {
            if (t[i] == '"') inString = !inString;
            lastWasHigh = false;
            out += t[i++];
            continue;
        }
        const int unit = escapedUnit(t, i);
        if (unit < 0) {  // any other escape: two characters as they are
            out += t.substr(i, 2);
            i += 2;
            lastWasHigh = false;
            continue;
        }
        const bool high = unit >= 0xD800 && unit < 0xDC00, low = unit >= 0xDC00 && unit < 0xE000;
        const int next = escapedUnit(t, i + 6);
        const bool paired = (high && next >= 0xDC00 && next < 0xE000) || (low && lastWasHigh);
        out += (high || low) && !paired ? "\\uFFFD" : t.substr(i, 6);
        lastWasHigh = high && paired;
        i += 6;
    }
    return out;
}

// RapidJSON's strict reader: the text is JSON and its root an object.
bool isObject(const std::string& text) {
    rapidjson::StringStream in(text.c_str());
    fuzz::RootProbe probe;
    rapidjson::Reader reader;
    return reader.Parse<rapidjson::kParseIterativeFlag>(in, probe) && probe.object;
}

// Frames until every request has its answer.
void settle() {
    for (int i = 0; i < MAX_WAIT_FRAMES && (ImageAdvLoader::liveCount() > 0 || DataLoader::liveCount() > 0);
         ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        eng::Engine::instance().stepFrame(0.001f);
    }
    FUZZ_REQUIRE(ImageAdvLoader::liveCount() == 0 && DataLoader::liveCount() == 0);
    for (int i = 0; i < 4; ++i) eng::Engine::instance().stepFrame(0.001f);
}

void offer(const std::string& text) {
    const int before = AdvHelper::calls().showFull;
    AdvGameHelper::getInstance()->parseAdvGame(text.c_str());
    settle();
    FUZZ_REQUIRE(AdvHelper::calls().showFull == before + 1);
}

void listSwitch(const std::string& reply) {
    eng::KeyValueStore& store = eng::KeyValueStore::instance();
    store.setBool(MyApp::KEY_REQUEST_GET_LIST_PAP.key, false);
    MyApp::getInstance()->parseCheckShowListPap(reply.c_str());
    const std::string text = mendHalves(reply);
    bool on = false;
    rapidjson::Document doc;
    if (isObject(text)) {
        doc.Parse<rapidjson::kParseIterativeFlag>(text.c_str());
        const auto status = doc.FindMember("status");
        on = status != doc.MemberEnd() && status->value.IsInt() && status->value.GetInt() == 1;
    }
    FUZZ_REQUIRE(store.getBool(MyApp::KEY_REQUEST_GET_LIST_PAP.key, false) == on);
    settle();
}

void list(const std::string& reply) {
    MyApp* app = MyApp::getInstance();
    std::vector<std::string> before;
    for (const eng::RefPtr<PapModel>& p : app->listPap) before.push_back(p->name);
    app->parseGetListPap(reply.c_str());
    const std::string text = mendHalves(reply);
    std::vector<std::string> want = before;
    rapidjson::Document doc;
    if (isObject(text)) {
        doc.Parse<rapidjson::kParseIterativeFlag>(text.c_str());
        const auto member = doc.FindMember("list");
        if (member != doc.MemberEnd() && member->value.IsArray()) {
            want.clear();
            for (const auto& entry : member->value.GetArray()) {
                std::string name;
                if (entry.IsObject()) {
                    const auto it = entry.FindMember("name");
                    if (it != entry.MemberEnd() && it->value.IsString())
                        name.assign(it->value.GetString(), it->value.GetStringLength());
                }
                want.push_back(name);
            }
        }
    }
    FUZZ_REQUIRE(app->listPap.size() == want.size());
    for (size_t i = 0; i < want.size(); ++i) FUZZ_REQUIRE(app->listPap[i]->name == want[i]);
}

int fuzzPromoReplies(const uint8_t* data, size_t size) {
    static const fuzz::Scratch folder("promo-replies");
    static const bool ready = [] {
        // Whatever address a reply names, the request goes to a closed port here.
        setenv("http_proxy", "http://127.0.0.1:9", 1);
        setenv("https_proxy", "http://127.0.0.1:9", 1);
        setenv("HTTPS_PROXY", "http://127.0.0.1:9", 1);
        setenv("ALL_PROXY", "http://127.0.0.1:9", 1);
        unsetenv("no_proxy");
        unsetenv("NO_PROXY");
        eng::setAppName("Zafirel", "zafirel");
        eng::Files::setWritablePath(folder.dir());
        eng::KeyValueStore::openAt(folder.dir() + "UserDefault.json");
        return true;
    }();
    (void)ready;
    eng::setLogSink([](eng::LogLevel, const std::string&) {});
    eng::Files::setWritablePath(folder.dir());
    eng::Clock::drive(1'700'000'000'000LL);
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    // The game reads a reply as a C string: it ends at a NUL byte.
    const std::string reply(text.c_str());
    switch (data[0] % 3) {
        case 0:
            offer(reply);
            break;
        case 1:
            listSwitch(reply);
            break;
        default:
            list(reply);
            break;
    }
    // What the frame's end would release: the apps of a list just replaced.
    eng::AutoreleasePool::instance().drain();
    return 0;
}

}  // namespace

ZAFIREL_FUZZ_TARGET("promo_replies", fuzzPromoReplies)
