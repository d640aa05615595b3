// The remote ad settings as the Java side hands them over, whatever their
// text. The input is four lines: the full-screen step list, the native step
// list, the daily total of rewarded videos and the least gap between two
// (both as decimal text, Java's 64-bit numbers). Promises:
// - each list is the text's comma-separated pieces, each read the way
//   strtoll reads a number and held inside the int range, at most 64 of
//   them; a text with no piece leaves the list as it was;
// - the total lies in 0..1000 and the gap in 0..24 h;
// - what is stored reads back, at the next launch, as the same lists;
// - over any list, a full-screen request and a rewarded one each reach
//   their delegate exactly once, when every network fails, after asking each
//   network of the list at most once, in the list's turn, and only the
//   app's own networks (0 to 3): no other id reaches the Java side.
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "AdvGame/AdvDelegate.h"
#include "AdvGame/AdvHelper.h"
#include "Platform/DesktopJava.h"
#include "Platform/JavaMethods.h"
#include "Platform/JavaResults.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/KeyValueStore.h"
#include "tests/fuzz/FuzzScratch.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {

const std::vector<int> DEFAULT_FULL = {2, 0, 1, 3};
const std::vector<int> DEFAULT_NATIVE = {0, 1};

// The pieces between commas, the way the Java side's lists are written: an
// empty text has none, and a comma at the very end adds no empty piece.
std::vector<std::string> pieces(const std::string& text) {
    std::vector<std::string> out;
    std::string piece;
    std::istringstream in(text);
    while (std::getline(in, piece, ',')) out.push_back(piece);
    return out;
}

int readNumber(const std::string& piece) {
    errno = 0;
    const long long v = std::strtoll(piece.c_str(), nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

std::vector<int> expectedList(const std::string& text, const std::vector<int>& before) {
    std::vector<std::string> p = pieces(text);
    if (p.empty()) return before;
    if (p.size() > AdvHelper::MAX_STEPS) p.resize(AdvHelper::MAX_STEPS);
    std::vector<int> list;
    for (const std::string& s : p) list.push_back(readNumber(s));
    return list;
}

int64_t readLong(const std::string& text) {
    errno = 0;
    return std::strtoll(text.c_str(), nullptr, 10);
}

struct Answers : AdvDelegate, AdvGiftDelegate {
    int full = 0, gift = 0;
    void onShowFull(int, int) override { ++full; }
    void onShowGift(int, int) override { ++gift; }
};

// Every network fails its full-screen ads and videos, on a later frame.
struct FailingNetworks {
    DesktopJava java;
    std::vector<int> asked;
    FailingNetworks() {
        java.add(JavaMethods::SHOW_AD_FULL, [this](const JavaCall::Args& a, std::string*) {
            asked.push_back(std::get<int>(a[0]));
            JavaResults::onShowFull(AdvHelper::STATE_FAILED, std::get<int>(a[0]));
        });
        java.add(JavaMethods::SHOW_GIFT, [this](const JavaCall::Args& a, std::string*) {
            asked.push_back(std::get<int>(a[0]));
            JavaResults::onShowGift(AdvHelper::STATE_FAILED, std::get<int>(a[0]));
        });
        for (const JavaCall::Method& m :
             {JavaMethods::LOAD_FULL_IF_NEED, JavaMethods::LOAD_GIFT_IF_NEED, JavaMethods::GET_IDX_SHOW_ADS})
            java.add(m, [](const JavaCall::Args&, std::string*) {});
    }
};

void frames(int n) {
    for (int i = 0; i < n; ++i) eng::Engine::instance().stepFrame(0.02f);
}

// The networks a request of `list` asks, from `pos`, when each one fails:
// every network once, in turn, but those that are not the app's four.
std::vector<int> expectedAsked(const std::vector<int>& list, unsigned int pos) {
    std::vector<int> out;
    for (size_t k = 0; k < list.size(); ++k) {
        const int network = list[(pos + k) % list.size()];
        if (network >= 0 && network <= 3) out.push_back(network);
    }
    return out;
}

void requireOneAnswer(bool gift, FailingNetworks& networks) {
    Answers answers;
    networks.asked.clear();
    const std::vector<int> list = AdvHelper::_listStepFull;
    const std::vector<int> want = expectedAsked(list, AdvHelper::_posStepFull);
    if (gift) {
        AdvHelper::showGift(&answers);
    } else {
        AdvHelper::showFull(&answers, false);
    }
    // Each failure comes back two frames later.
    frames(4 * static_cast<int>(list.size()) + 8);
    FUZZ_REQUIRE((gift ? answers.gift : answers.full) == 1);
    FUZZ_REQUIRE((gift ? answers.full : answers.gift) == 0);
    FUZZ_REQUIRE(networks.asked == want);
}

int fuzzAdSteps(const uint8_t* data, size_t size) {
    static const fuzz::Scratch folder("ad-steps");
    static FailingNetworks networks;
    eng::setLogSink([](eng::LogLevel, const std::string&) {});
    eng::Files::setWritablePath(folder.dir());
    eng::Clock::drive(1'700'000'000'000LL);
    eng::Engine::instance().reset();
    // A store of its own, empty: what the last input left is written, then gone.
    eng::KeyValueStore::instance().saveChanges();
    folder.clear();
    eng::KeyValueStore::openAt(folder.dir() + "UserDefault.json");
    JavaCall::setBackend(&networks.java);

    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::string full, native, total, delta;
    std::getline(in, full);
    std::getline(in, native);
    std::getline(in, total);
    std::getline(in, delta);

    AdvHelper::reset();
    AdvHelper::init();
    FUZZ_REQUIRE(AdvHelper::_listStepFull == DEFAULT_FULL && AdvHelper::_listStepNative == DEFAULT_NATIVE);
    JavaResults::onGetStepShowAds(full, native, readLong(total), readLong(delta));
    frames(3);
    const std::vector<int> wantFull = expectedList(full, DEFAULT_FULL);
    const std::vector<int> wantNative = expectedList(native, DEFAULT_NATIVE);
    FUZZ_REQUIRE(AdvHelper::_listStepFull == wantFull);
    FUZZ_REQUIRE(AdvHelper::_listStepNative == wantNative);
    FUZZ_REQUIRE(AdvHelper::_totalTimesShow >= 0 && AdvHelper::_totalTimesShow <= AdvHelper::MAX_GIFT_TOTAL);
    FUZZ_REQUIRE(AdvHelper::_deltashowAds >= 0 && AdvHelper::_deltashowAds <= AdvHelper::MAX_GIFT_DELTA_MS);

    requireOneAnswer(false, networks);
    requireOneAnswer(true, networks);

    // The next launch reads what was stored.
    AdvHelper::reset();
    AdvHelper::init();
    FUZZ_REQUIRE(AdvHelper::_listStepFull == wantFull);
    FUZZ_REQUIRE(AdvHelper::_listStepNative == wantNative);

    JavaCall::setBackend(nullptr);
    AdvHelper::reset();
    eng::Engine::instance().reset();
    return 0;
}

}  // namespace

ZAFIREL_FUZZ_TARGET("ad_steps", fuzzAdSteps)
