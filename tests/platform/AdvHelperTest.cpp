// The ad scheduler against a recording Java side, under a driven clock:
// which networks it asks for and in what order, how failures rotate, the
// rewarded-video and banner throttles, the daily reset with its stored date,
// the remote settings, and the one answer every rewarded request gets.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <new>
#include <ostream>
#include <string>
#include <vector>

#include "AdvGame/AdvDelegate.h"
#include "AdvGame/AdvHelper.h"
#include "Platform/JavaResults.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/platform/KeyValueStore.h"
#include "tests/platform/JavaRecorder.h"
#include "tests/support/Headless.h"

namespace {

using Adv = AdvHelper;

// Every answer a delegate heard, as "kind:state/network" joined by spaces.
class Heard : public AdvDelegate, public AdvGiftDelegate {
public:
    void onShowFull(int state, int network) override { add("full", state, network); }
    void onShowNative(int state, int network) override { add("native", state, network); }
    void onShowBanner(int state, int network) override { add("banner", state, network); }
    void onShowGift(int state, int network) override { add("gift", state, network); }
    std::string take() {
        std::string t = text;
        text.clear();
        return t;
    }

private:
    void add(const char* kind, int state, int network) {
        text += (text.empty() ? "" : " ") + std::string(kind) + ":" + std::to_string(state) + "/" +
                std::to_string(network);
    }
    std::string text;
};

// Local midnight of a day, in the UTC the tests run in, plus `hours`.
int64_t dayMs(int year, int month, int day, int hours = 12) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hours;
    return static_cast<int64_t>(timegm(&t)) * 1000;
}

class AdvHelperTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        const char* tz = std::getenv("TZ");
        savedTz = tz ? tz : "";
        hadTz = tz != nullptr;
        setenv("TZ", "UTC", 1);
        tzset();
        eng::setLogSink([this](eng::LogLevel, const std::string& line) { logs.push_back(line); });
        JavaCall::setBackend(&java.java);
    }
    void TearDown() override {
        eng::setLogSink({});
        if (hadTz) {
            setenv("TZ", savedTz.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
        HeadlessTest::TearDown();
    }

    // The scheduler started, with the launch's calls forgotten.
    void launch() {
        Adv::init();
        java.take();
    }
    int logged(const std::string& part) const {
        int n = 0;
        for (const std::string& l : logs) n += l.find(part) != std::string::npos ? 1 : 0;
        return n;
    }
    static eng::KeyValueStore& store() { return eng::KeyValueStore::instance(); }

    test::JavaRecorder java;
    Heard heard;
    std::vector<std::string> logs;
    std::string savedTz;
    bool hadTz = false;
};

// ---- the rotation ---------------------------------------------------------------

// One scripted step: a request or a result from the Java side, then the
// Java calls it makes and what the delegate hears after the step's frames.
struct Step {
    enum Kind { Full, Gift, FullResult, GiftResult, Wait } kind;
    int state = 0;
    int network = 0;
    const char* calls = "";
    const char* heard = "";
};
struct RotationCase {
    const char* name;
    const char* steps;  // the full-screen step list, as stored; null: the default
    std::vector<Step> script;
};

void PrintTo(const RotationCase& c, std::ostream* os) { *os << c.name; }

class Rotation : public AdvHelperTest, public ::testing::WithParamInterface<RotationCase> {};

TEST_P(Rotation, AsksTheNetworksInTurn) {
    const RotationCase& c = GetParam();
    if (c.steps) store().setString(Adv::KEY_STEPS_FULL.key, c.steps);
    launch();
    for (size_t i = 0; i < c.script.size(); ++i) {
        const Step& s = c.script[i];
        switch (s.kind) {
            case Step::Full:
                Adv::showFull(&heard, false);
                break;
            case Step::Gift:
                ASSERT_EQ(Adv::showGift(&heard), 0) << "step " << i;
                eng::Clock::advanceSeconds(20.0);
                break;
            case Step::FullResult:
                Adv::onShowFull(s.state, s.network);
                break;
            case Step::GiftResult:
                Adv::onShowGift(s.state, s.network);
                break;
            case Step::Wait:
                break;
        }
        step(3);
        EXPECT_EQ(java.take(), s.calls) << "step " << i;
        EXPECT_EQ(heard.take(), s.heard) << "step " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Scheduler, Rotation,
                         ::testing::Values(
                             // The first request takes network 2 and loads 0 ahead; each failure
                             // hands it on, and the fourth reaches the delegate.
                             RotationCase{"FourFailuresReachTheDelegate",
                                          nullptr,
                                          {{Step::Full, 0, 0, "loadFullIfNeed(0) showAdFull(2,false)"},
                                           {Step::FullResult, 0, 2, "showAdFull(0,false)"},
                                           {Step::FullResult, 0, 0, "showAdFull(1,false)"},
                                           {Step::FullResult, 0, 1, "showAdFull(3,false)"},
                                           {Step::FullResult, 0, 3, "", "full:0/3"}}},
                             RotationCase{"FourVideoFailuresReachTheDelegate",
                                          nullptr,
                                          {{Step::Gift, 0, 0, "loadGiftIfNeed(0) showGift(2)"},
                                           {Step::GiftResult, 0, 2, "showGift(0)"},
                                           {Step::GiftResult, 0, 0, "showGift(1)"},
                                           {Step::GiftResult, 0, 1, "showGift(3)"},
                                           {Step::GiftResult, 0, 3, "", "gift:0/3"}}},
                             // A success ends the request; the next one starts after it, and full
                             // and rewarded requests share the turn.
                             RotationCase{"TheRotationSurvivesASuccess",
                                          nullptr,
                                          {{Step::Full, 0, 0, "loadFullIfNeed(0) showAdFull(2,false)"},
                                           {Step::FullResult, 3, 2, "", "full:3/2"},
                                           {Step::Gift, 0, 0, "loadGiftIfNeed(1) showGift(0)"},
                                           {Step::GiftResult, 5, 0, "", "gift:5/0"},
                                           {Step::Full, 0, 0, "loadFullIfNeed(3) showAdFull(1,false)"},
                                           {Step::Full, 0, 0, "loadFullIfNeed(2) showAdFull(3,false)"},
                                           {Step::Full, 0, 0, "loadFullIfNeed(0) showAdFull(2,false)"}}},
                             // State 8 asks for the retry to pass true.
                             RotationCase{"AForcedRetry",
                                          nullptr,
                                          {{Step::Full, 0, 0, "loadFullIfNeed(0) showAdFull(2,false)"},
                                           {Step::FullResult, 8, 2, "showAdFull(0,true)"},
                                           {Step::FullResult, 0, 0, "showAdFull(1,false)"}}},
                             // A video asked for in the middle of a failing full-screen request
                             // counts its own tries, and leaves the full-screen request's alone.
                             RotationCase{"EachKindCountsItsOwnTries",
                                          nullptr,
                                          {{Step::Full, 0, 0, "loadFullIfNeed(0) showAdFull(2,false)"},
                                           {Step::FullResult, 0, 2, "showAdFull(0,false)"},
                                           {Step::FullResult, 0, 0, "showAdFull(1,false)"},
                                           {Step::Gift, 0, 0, "loadGiftIfNeed(2) showGift(3)"},
                                           {Step::GiftResult, 0, 3, "showGift(2)"},
                                           {Step::GiftResult, 0, 2, "showGift(0)"},
                                           {Step::GiftResult, 0, 0, "showGift(1)"},
                                           {Step::GiftResult, 0, 1, "", "gift:0/1"},
                                           {Step::FullResult, 0, 1, "showAdFull(3,false)"},
                                           {Step::FullResult, 0, 3, "", "full:0/3"}}},
                             // Network -1 is no network: its turn fails at once, without a Java
                             // call, and the request moves on.
                             RotationCase{"ANegativeNetworkIsSkipped",
                                          "-1,2",
                                          {{Step::Full, 0, 0, "loadFullIfNeed(2) showAdFull(2,false)"},
                                           {Step::FullResult, 0, 2, "", "full:0/2"},
                                           {Step::Gift, 0, 0, "loadGiftIfNeed(2) showGift(2)"},
                                           {Step::GiftResult, 5, 2, "", "gift:5/2"}}},
                             // ... nor is it loaded ahead.
                             RotationCase{"ANegativeNetworkIsNotLoadedAhead",
                                          "2,-1",
                                          {{Step::Full, 0, 0, "showAdFull(2,false)"},
                                           {Step::FullResult, 0, 2, "", "full:0/-1"}}},
                             // Every network skipped: the request ends with one failure, later.
                             RotationCase{"OnlyNegativeNetworks",
                                          "-1,-1",
                                          {{Step::Gift, 0, 0, "", "gift:0/-1"}, {Step::Wait, 0, 0, "", ""}}},
                             // An empty stored list: the first request asks network 0, and the
                             // first failure builds the fallback list 1, 0.
                             RotationCase{"AnEmptyListFallsBack",
                                          "",
                                          {{Step::Full, 0, 0, "showAdFull(0,false)"},
                                           {Step::FullResult, 0, 0, "showAdFull(1,false)"},
                                           {Step::FullResult, 0, 1, "", "full:0/1"}}}),
                         [](const auto& tp) { return std::string(tp.param.name); });

// Only the app's own networks reach the Java side: a remote list's other ids
// (one past an int, 7, 4) fail their turns at once, and are not loaded ahead.
INSTANTIATE_TEST_SUITE_P(Networks, Rotation,
                         ::testing::Values(RotationCase{"NetworksThatAreNotTheAppsAreSkipped",
                                                        "9999999999,-1,7,2",
                                                        {{Step::Full, 0, 0, "showAdFull(2,false)"},
                                                         {Step::FullResult, 0, 2, "", "full:0/2"},
                                                         {Step::Gift, 0, 0, "showGift(2)"},
                                                         {Step::GiftResult, 5, 2, "", "gift:5/2"}}},
                                           RotationCase{"NorAreTheyLoadedAhead",
                                                        "2,7",
                                                        {{Step::Full, 0, 0, "showAdFull(2,false)"},
                                                         {Step::FullResult, 0, 2, "", "full:0/7"}}},
                                           RotationCase{"OnlyNetworksThatAreNotTheApps",
                                                        "4,2147483647",
                                                        {{Step::Full, 0, 0, "", "full:0/2147483647"},
                                                         {Step::Wait, 0, 0, "", ""}}}),
                         [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(AdvHelperTest, ANetworkThatIsNotTheAppsIsLoggedOnceHoweverOftenItsTurnComes) {
    store().setString(Adv::KEY_STEPS_FULL.key, "9999999999,7,1,7");
    launch();
    for (int i = 0; i < 3; ++i) {
        Adv::showFull(&heard, false);
        step(3);
        Adv::onShowFull(Adv::STATE_FAILED, 1);
        step(3);
    }
    int seven = 0, big = 0;
    for (const std::string& line : logs) {
        seven += line.find("network 7 is not one of the app's") != std::string::npos;
        big += line.find("network 2147483647 is not one of the app's") != std::string::npos;
    }
    EXPECT_EQ(seven, 1);
    EXPECT_EQ(big, 1);
    EXPECT_EQ(java.take(), "showAdFull(1,false) showAdFull(1,false) showAdFull(1,false)");
}

TEST_F(AdvHelperTest, TheLaunchAsksForRemoteSettingsAndLoadsTheFirstNetwork) {
    Adv::init();
    EXPECT_EQ(java.take(), "getIdxShowAds() loadFullIfNeed(2)");
    EXPECT_EQ(Adv::_listStepFull, (std::vector<int>{2, 0, 1, 3}));
    EXPECT_EQ(Adv::_listStepNative, (std::vector<int>{0, 1}));
    EXPECT_EQ(Adv::_totalTimesShow, 30);
    EXPECT_EQ(Adv::_deltashowAds, 15000);
}

// ---- step lists ---------------------------------------------------------------------

TEST_F(AdvHelperTest, StepListsAreReadLikeAtoiWithinBounds) {
    struct Case {
        const char* text;
        std::vector<int> list;
    };
    const Case cases[] = {
        {"2,0,1,3", {2, 0, 1, 3}}, {"2,0,", {2, 0}},   {"a,,b", {0, 0, 0}},
        {"-1,2", {-1, 2}},         {" 7x,+4", {7, 4}}, {"99999999999,-99999999999", {INT_MAX, INT_MIN}},
    };
    for (const Case& c : cases) EXPECT_EQ(Adv::parseSteps(c.text), c.list) << c.text;

    // A text with no piece leaves the list as it was, and the stored one too,
    // so the next launch starts from the same list.
    Adv::setStepShowFull("1,3", true);
    Adv::setStepShowFull("", true);
    EXPECT_EQ(Adv::_listStepFull, (std::vector<int>{1, 3}));
    EXPECT_EQ(store().getString(Adv::KEY_STEPS_FULL.key), "1,3");
    Adv::setStepShowNative("4", true);
    Adv::setStepShowNative("", true);
    EXPECT_EQ(Adv::_listStepNative, (std::vector<int>{4}));
    EXPECT_EQ(store().getString(Adv::KEY_STEPS_NATIVE.key), "4");

    // A list of 100 networks from afar keeps its first 64, and so does the store.
    std::string many;
    for (int i = 0; i < 100; ++i) many += std::to_string(i) + ",";
    Adv::setStepShowFull(many, true);
    ASSERT_EQ(Adv::_listStepFull.size(), Adv::MAX_STEPS);
    EXPECT_EQ(Adv::_listStepFull.back(), 63);
    EXPECT_EQ(Adv::parseSteps(store().getString(Adv::KEY_STEPS_FULL.key)).size(), Adv::MAX_STEPS);
}

// ---- rewarded videos -------------------------------------------------------------------

TEST_F(AdvHelperTest, TheGiftThrottleCountsFromTheLastVideoLetThrough) {
    launch();
    struct Case {
        int64_t afterMs;  // since the previous call
        int answer;
    };
    const Case cases[] = {
        {0, 0},       // the first one of a run
        {4500, 10},   // 10.5 s to go, truncated
        {10100, 1},   // 0.4 s to go rounds up to 1
        {400, 0},     // exactly 15 s: through
        {-60000, 0},  // the clock set back a minute: no reason to wait
        {1000, 14},   // counted from there
    };
    int64_t now = eng::Clock::nowMs();
    for (const Case& c : cases) {
        now += c.afterMs;
        eng::Clock::setMs(now);
        EXPECT_EQ(Adv::showGift(&heard), c.answer) << "after " << c.afterMs << " ms";
    }
}

TEST_F(AdvHelperTest, ARefusedVideoIsAnsweredOnceOnALaterFrame) {
    launch();
    ASSERT_EQ(Adv::showGift(&heard), 0);
    Adv::onShowGift(Adv::STATE_GIFT_DONE, 2);
    EXPECT_EQ(heard.take(), "gift:5/2");
    java.take();

    // Too soon: no Java call, no answer inside the call, exactly one after.
    EXPECT_EQ(Adv::showGift(&heard), 15);
    EXPECT_EQ(java.take(), "");
    EXPECT_EQ(heard.take(), "");
    step(2);
    EXPECT_EQ(heard.take(), "gift:0/-1");
    step(20);
    EXPECT_EQ(heard.take(), "");

    // Used up for today: the same.
    Adv::_countShowAds = -1;
    eng::Clock::advanceSeconds(60.0);
    EXPECT_EQ(Adv::showGift(&heard), -1);
    step(20);
    EXPECT_EQ(heard.take(), "gift:0/-1");
}

TEST_F(AdvHelperTest, WithNoJavaSideAVideoFailsLaterAndSaysWhichMethodIsMissing) {
    JavaCall::setBackend(nullptr);
    Adv::init();
    ASSERT_EQ(Adv::showGift(&heard), 0);
    EXPECT_EQ(logged("Can't not find static method showGift"), 1);
    EXPECT_EQ(heard.take(), "");
    step(20);
    EXPECT_EQ(heard.take(), "gift:0/2");
}

TEST_F(AdvHelperTest, ADelegateThatGoesAwayHearsNothingMore) {
    // Each case asks for something, then the delegate goes before the answer
    // comes. A new delegate made where the old one was (the heap does that)
    // must not take the old one's answer.
    struct Case {
        const char* name;
        bool javaSide;
        void (*ask)(Heard& d);
    };
    const Case cases[] = {
        {"a refused video", true,
         [](Heard& d) {
             Adv::_countShowAds = -1;
             Adv::showGift(&d);
         }},
        {"a video with no Java side to show it", false, [](Heard& d) { Adv::showGift(&d); }},
        {"a full-screen ad with no Java side", false, [](Heard& d) { Adv::showFull(&d, false); }},
        {"a video's end still on its way from the Java side", true,
         [](Heard& d) {
             ASSERT_EQ(Adv::showGift(&d), 0);
             JavaResults::onShowGift(Adv::STATE_GIFT_DONE, 2);
         }},
        {"a full-screen ad's end on its way", true,
         [](Heard& d) {
             Adv::showFull(&d, false);
             JavaResults::onShowFull(Adv::STATE_CLOSED, 2);
         }},
        {"a banner's answer on its way", true,
         [](Heard& d) {
             Adv::showBanner(1, &d);
             JavaResults::onShowBanner(Adv::STATE_FAILED, 1);
         }},
    };
    for (const Case& c : cases) {
        Adv::reset();
        JavaCall::setBackend(c.javaSide ? &java.java : nullptr);
        launch();
        alignas(Heard) unsigned char place[sizeof(Heard)];
        Heard* d = new (place) Heard;
        c.ask(*d);
        d->~Heard();
        d = new (place) Heard;
        step(20);
        EXPECT_EQ(d->take(), "") << c.name;
        d->~Heard();
    }
}

TEST_F(AdvHelperTest, ADayAllowsOneVideoMoreThanItsTotal) {
    launch();
    int watched = 0;
    while (Adv::showGift(&heard) == 0) {
        Adv::onShowGift(Adv::STATE_GIFT_DONE, 0);
        ++watched;
        eng::Clock::advanceSeconds(15.0);
        ASSERT_LE(watched, 100);
    }
    EXPECT_EQ(watched, 31);
    EXPECT_EQ(Adv::_countShowAds, -1);
    EXPECT_EQ(store().getInt(Adv::KEY_GIFT_COUNT, 99), -1);

    // A Java side that reports more ends than it was asked for leaves the
    // count where it stops.
    for (int i = 0; i < 3; ++i) Adv::onShowGift(Adv::STATE_GIFT_DONE, 0);
    EXPECT_EQ(Adv::_countShowAds, -1);
    EXPECT_EQ(store().getInt(Adv::KEY_GIFT_COUNT, 99), -1);
}

TEST_F(AdvHelperTest, ALowerTotalLowersTodaysCountInMemoryUntilTheNextVideo) {
    store().setInt(Adv::KEY_GIFT_COUNT, 12);
    store().setString(Adv::KEY_GIFT_DATE.key, "14,10,0123");  // the driven clock's day: 14 Nov 2023
    launch();
    ASSERT_EQ(Adv::_countShowAds, 12);
    Adv::setInfoSHowGift(5, 20000);
    EXPECT_EQ(Adv::_countShowAds, 5);
    EXPECT_EQ(store().getInt(Adv::KEY_GIFT_COUNT, 0), 12);
    EXPECT_EQ(store().getInt(Adv::KEY_GIFT_TOTAL.key, 0), 5);
    EXPECT_EQ(store().getInt(Adv::KEY_GIFT_DELTA.key, 0), 20000);
    ASSERT_EQ(Adv::showGift(&heard), 0);
    Adv::onShowGift(Adv::STATE_GIFT_DONE, 2);
    EXPECT_EQ(store().getInt(Adv::KEY_GIFT_COUNT, 0), 4);

    // The next launch the same day keeps to the lower total too.
    store().setInt(Adv::KEY_GIFT_COUNT, 12);
    launch();
    EXPECT_EQ(Adv::_countShowAds, 5);
}

TEST_F(AdvHelperTest, RemoteTotalsAndGapsAreKeptInBounds) {
    struct Case {
        int total, delta;
        int keptTotal, keptDelta;
    };
    const Case cases[] = {
        {5, 20000, 5, 20000},
        {-3, 5000, 0, 5000},
        {5000, -1, 1000, 0},
        {10, 100000000, 10, 24 * 60 * 60 * 1000},
    };
    for (const Case& c : cases) {
        Adv::setInfoSHowGift(c.total, c.delta);
        EXPECT_EQ(Adv::_totalTimesShow, c.keptTotal) << c.total;
        EXPECT_EQ(Adv::_deltashowAds, c.keptDelta) << c.delta;
    }
}

// ---- the daily reset -----------------------------------------------------------------------

TEST_F(AdvHelperTest, TheDailyResetComparesTheStoredDateInItsOwnForm) {
    struct Case {
        const char* name;
        const char* stored;  // under "sadsshow"; null: a new install
        int64_t now;
        bool reset;
    };
    const Case cases[] = {
        {"new install", nullptr, dayMs(2026, 12, 20), true},
        {"same day", "20,11,0126", dayMs(2026, 12, 20, 23), false},
        {"next day", "20,11,0126", dayMs(2026, 12, 21, 0), true},
        {"next month", "30,10,0126", dayMs(2026, 12, 1), true},
        {"next year", "31,11,0126", dayMs(2027, 1, 1), true},
        {"clock set back a day", "21,11,0126", dayMs(2026, 12, 20), false},
        {"a calendar year looks later", "20,11,2026", dayMs(2026, 12, 22), false},
        {"a damaged date", "20-11-126", dayMs(2026, 12, 20), true},
    };
    for (const Case& c : cases) {
        eng::Clock::setMs(c.now);
        if (c.stored) {
            store().setString(Adv::KEY_GIFT_DATE.key, c.stored);
        } else {
            store().remove(Adv::KEY_GIFT_DATE.key);
        }
        store().setInt(Adv::KEY_GIFT_COUNT, 7);
        Adv::checkShowGift();
        EXPECT_EQ(Adv::_countShowAds, c.reset ? 30 : 7) << c.name;
        EXPECT_EQ(store().getInt(Adv::KEY_GIFT_COUNT, 0), c.reset ? 30 : 7) << c.name;
        if (c.reset) {
            std::tm t{};
            const std::time_t secs = static_cast<std::time_t>(c.now / 1000);
            gmtime_r(&secs, &t);
            char today[16];
            std::snprintf(today, sizeof today, "%02d,%02d,%04d", t.tm_mday, t.tm_mon, t.tm_year);
            EXPECT_EQ(store().getString(Adv::KEY_GIFT_DATE.key), today) << c.name;
        }
    }
    // 20 December 2026 is stored as the ten characters 20,11,0126.
    eng::Clock::setMs(dayMs(2026, 12, 20));
    store().remove(Adv::KEY_GIFT_DATE.key);
    Adv::checkShowGift();
    EXPECT_EQ(store().getString(Adv::KEY_GIFT_DATE.key), "20,11,0126");
}

// ---- banners and the ads switch --------------------------------------------------------------

TEST_F(AdvHelperTest, TheBannerThrottle) {
    launch();
    EXPECT_EQ(Adv::nextShowBanner(), 0);  // the first of a run
    eng::Clock::advanceSeconds(14.9);
    EXPECT_EQ(Adv::nextShowBanner(), -1);
    eng::Clock::advanceSeconds(0.1);
    EXPECT_EQ(Adv::nextShowBanner(), 0);
    eng::Clock::setMs(eng::Clock::nowMs() - 3600 * 1000);  // set back an hour
    EXPECT_EQ(Adv::nextShowBanner(), 0);
}

TEST_F(AdvHelperTest, AdsSwitchedOffStopFullScreenAdsAndBannersOnly) {
    launch();
    JavaResults::enableAds(0);
    EXPECT_EQ(logged("Adv: _enableAds"), 1);
    Adv::showFull(&heard, false);
    Adv::showBanner(1, &heard);
    step(3);
    EXPECT_EQ(java.take(), "");
    EXPECT_EQ(heard.take(), "");
    Adv::hideBanner();
    EXPECT_EQ(Adv::showGift(&heard), 0);
    EXPECT_EQ(java.take(), "hideBanner() loadGiftIfNeed(0) showGift(2)");
    JavaResults::enableAds(1);
    Adv::showBanner(1, &heard);
    EXPECT_EQ(java.take(), "showBanner(1)");
    JavaResults::onShowBanner(0, 1);
    step(2);
    EXPECT_EQ(heard.take(), "banner:0/1");
}

TEST_F(AdvHelperTest, NativeFailuresRetryOverTheNativeListAndEachAdCountsAfresh) {
    launch();
    Adv::mNativeDelegate = &heard;
    Adv::onShowNative(0, 5);
    EXPECT_EQ(java.take(), "showNative(0,0)");
    Adv::onShowNative(0, 0);
    EXPECT_EQ(heard.take(), "native:0/0");
    // The next native ad the Java side shows gets its retry again.
    Adv::onShowNative(0, 1);
    EXPECT_EQ(java.take(), "showNative(1,0)");
    Adv::onShowNative(7, 1);
    EXPECT_EQ(heard.take(), "native:7/1");
    EXPECT_EQ(Adv::mNativeDelegate, nullptr);
}

// ---- what the Java side reports -------------------------------------------------------------

TEST_F(AdvHelperTest, EachCallbackLogsItsLineAndActsOnALaterFrame) {
    launch();
    struct Case {
        void (*call)();
        const char* line;
    };
    const Case cases[] = {
        {[] { JavaResults::enableAds(1); }, "Adv: _enableAds"},
        {[] { JavaResults::onShowFull(3, 2); }, "Adv: onShowFull"},
        {[] { JavaResults::onShowGift(3, 2); }, "Adv: onShowGift"},
        {[] { JavaResults::onShowBanner(3, 1); }, "Adv: onShowBanner"},
        {[] { JavaResults::onShowNative(3, 1); }, "Adv: onShowNative"},
        {[] { JavaResults::onGetStepShowAds("2", "1", 3, 4); }, "FIR: onGetStepShowAds"},
        {[] { JavaResults::setTimeSubmit(99); }, "Adv: _setTimeSubmit"},
        {[] { JavaResults::onChangeNetwork(1); }, "METHOD_GAME: onChangeNetwork"},
    };
    for (const Case& c : cases) {
        logs.clear();
        c.call();
        EXPECT_EQ(logs.size() > 0 ? logs[0] : "", c.line);
    }
    step(3);

    Adv::showFull(&heard, false);
    Adv::mGiftDelegate = &heard;
    JavaResults::onShowFull(3, 2);
    JavaResults::onShowGift(5, 0);
    EXPECT_EQ(heard.take(), "");
    step(2);
    EXPECT_EQ(heard.take(), "full:3/2 gift:5/0");
}

TEST_F(AdvHelperTest, ARemoteAnswerAppliedTwiceLeavesTheLaterOne) {
    launch();
    JavaResults::onGetStepShowAds("1,3", "0", 10, 20000);
    JavaResults::onGetStepShowAds("3,2", "1", 12, 30000);
    EXPECT_EQ(Adv::_listStepFull, (std::vector<int>{2, 0, 1, 3}));  // not inside the calls
    step(2);
    EXPECT_EQ(Adv::_listStepFull, (std::vector<int>{3, 2}));
    EXPECT_EQ(Adv::_listStepNative, (std::vector<int>{1}));
    EXPECT_EQ(store().getString(Adv::KEY_STEPS_FULL.key), "3,2");
    EXPECT_EQ(store().getString(Adv::KEY_STEPS_NATIVE.key), "1");
    EXPECT_EQ(Adv::_totalTimesShow, 12);
    EXPECT_EQ(Adv::_deltashowAds, 30000);
    EXPECT_EQ(logged("FIR: onGetStepShowAds"), 2);
}

TEST_F(AdvHelperTest, RemoteNumbersArriveAsTheirLow32Bits) {
    struct Case {
        int64_t total;
        int low32;
        int kept;
    };
    const Case cases[] = {
        {30, 30, 30},
        {(int64_t{1} << 32) + 5, 5, 5},
        {0xFFFFFFFFLL, -1, 0},
        {int64_t{1} << 31, INT_MIN, 0},
        {-(int64_t{1} << 40) + 7, 7, 7},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JavaResults::low32(c.total), c.low32) << c.total;
        JavaResults::onGetStepShowAds("2", "1", c.total, 15000);
        step(2);
        EXPECT_EQ(Adv::_totalTimesShow, c.kept) << c.total;
    }
}

}  // namespace
