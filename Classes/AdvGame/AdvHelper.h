// The ad scheduler. It decides which ad network the Java side is asked to use
// for each full-screen, rewarded ("gift") and native advertisement, moves on
// to the next network when one fails, limits how often rewarded videos and
// level-start banners may be asked for, and relays the Java side's results to
// whoever asked. It shows nothing itself.
//
// A network is an id only the Java side understands; the order in which
// networks take turns is a step list ("2,0,1,3" by default). Full-screen and
// rewarded requests share one rotation: with no failures successive requests
// use 2, 0, 1, 3, 2, ... A failing network hands the request on to the next,
// until every network of the list has had its turn; then the last failure
// goes to the delegate.
//
// Every rewarded request is answered exactly once, on a later frame: a
// request the throttle refuses (too soon, today's videos used up) answers
// STATE_FAILED with NO_NETWORK, so whoever waits for a video never waits for
// ever. The play screen treats every answer but STATE_GIFT_DONE as a video
// that was not watched.
//
// All of it runs on the main thread; results from the Java side come through
// Platform/JavaResults, which hands them over to it.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

class AdvDelegate;
class AdvGiftDelegate;

class AdvHelper {
public:
    // Result states the scheduler tests; all others are passed on unchanged.
    static constexpr int STATE_FAILED = 0;        // the network failed: the next one is tried
    static constexpr int STATE_CLOSED = 3;        // closed by the player (a video before its end)
    static constexpr int STATE_GIFT_DONE = 5;     // a rewarded video watched to its end
    static constexpr int STATE_NATIVE_DONE = 7;   // a native ad is over: its delegate is forgotten
    static constexpr int STATE_FAILED_FORCE = 8;  // a full-screen failure whose retry passes true
    // The network of an answer that no network gave.
    static constexpr int NO_NETWORK = -1;
    // The app's ad networks, the ids its Java side defines (the default
    // lists and the fallback name them all). A step list comes from the
    // remote settings: any other id in it has its turn fail at once, without
    // a Java call, and is logged once.
    static constexpr int NETWORKS[] = {0, 1, 2, 3};
    static bool isAppNetwork(int network);

    // The scheduler's stored settings, each declared once with its default.
    struct TextKey {
        const char* key;
        const char* def;
    };
    struct IntKey {
        const char* key;
        int def;
    };
    static constexpr TextKey KEY_STEPS_FULL{"idxShowFull", "2,0,1,3"};
    static constexpr TextKey KEY_STEPS_NATIVE{"idxShowNative", "0,1"};
    static constexpr IntKey KEY_GIFT_TOTAL{"totalAdsShowwithdate", 30};
    static constexpr IntKey KEY_GIFT_DELTA{"deltatimeshowgift", 15000};
    // Its default is the daily total.
    static constexpr const char* KEY_GIFT_COUNT = "countAdsShowwithdate";
    // The day the count was last reset, as "%02d,%02d,%04d" of the day of the
    // month, the month from 00 and the years since 1900: 20 December 2026 is
    // "20,11,0126".
    static constexpr TextKey KEY_GIFT_DATE{"sadsshow", "00,00,0000"};

    // Bounds on settings that come from outside (the remote configuration, the
    // settings file): a step list keeps at most this many networks, the daily
    // total lies in 0..1000 and the gap between two videos in 0 ms..24 h.
    static constexpr size_t MAX_STEPS = 64;
    static constexpr int MAX_GIFT_TOTAL = 1000;
    static constexpr int MAX_GIFT_DELTA_MS = 24 * 60 * 60 * 1000;

    // ---- requests from the game -------------------------------------------------
    // Once at launch, before any other call.
    static void init();
    // A full-screen ad; `delegate` (not owned, may be null) hears the result.
    // Nothing at all happens while ads are switched off.
    static void showFull(AdvDelegate* delegate, bool flag);
    // A rewarded video for `delegate` (not owned). 0 when the request went
    // out; -1 when today's videos are used up; else the seconds to wait. The
    // delegate hears exactly one answer in every case.
    static int showGift(AdvGiftDelegate* delegate);
    // The level-start banner throttle: 0 (and the time noted) when a banner
    // may be asked for now, -1 when the last one is too recent.
    static int nextShowBanner();
    static void showBanner(int position, AdvDelegate* delegate);
    // Whatever the ads switch says.
    static void hideBanner();

    // ---- configuration ------------------------------------------------------------
    // The Java side's switch for full-screen ads and banners (rewarded videos
    // ignore it). Safe from any thread, also before init.
    static void enableAds(bool on);
    // A comma-separated list of networks; a text with no piece leaves the list
    // as it was, and stores nothing. The rotation position is kept.
    static void setStepShowFull(const std::string& steps, bool save);
    static void setStepShowNative(const std::string& steps, bool save);
    // The daily total of rewarded videos and the least gap between two (ms).
    static void setInfoSHowGift(int total, int delta);

    // ---- results from the Java side (on the main thread) -------------------------
    static void onShowFull(int state, int network);
    static void onShowGift(int state, int network);
    static void onShowBanner(int state, int network);
    static void onShowNative(int state, int network);

    // Whether the current request may try another network; the argument does
    // not matter. An empty list first becomes the two networks 1, 0.
    static bool isNextFull(int network);
    static bool isNextGift(int network);
    static bool isNextNative(int network);
    // A rewarded video was watched to its end. The count stops at -1 (no
    // more today), however many ends a Java side reports.
    static void minusCountShowGift();
    // The daily reset of the rewarded-video count (at launch).
    static void checkShowGift();

    // The step list a text gives: at most MAX_STEPS networks, each read the
    // way atoi reads ("abc" is 0, "-1" is -1) but kept inside the int range.
    static std::vector<int> parseSteps(const std::string& steps);

    // A delegate going away (its destructor calls these): it is no longer
    // any request's delegate, and answers still on their way to it are
    // dropped.
    static void forget(const AdvDelegate* delegate);
    static void forget(const AdvGiftDelegate* delegate);

    // Back to the state before init (tests).
    static void reset();

    // How often the game asked for each request (tests read them).
    struct CallCounts {
        int init = 0;
        int showFull = 0;
        int showGift = 0;
        int nextShowBanner = 0;
        int showBanner = 0;
        int hideBanner = 0;
        int enableAds = 0;
    };
    static const CallCounts& calls();
    static void resetCalls();

    // ---- state, for the whole run of the process ---------------------------------
    static std::atomic<bool> _IsShowAds;
    static std::vector<int> _listStepFull;  // shared by full-screen and rewarded requests
    static unsigned int _posStepFull;       // whose turn comes next
    // Networks tried after the first by the current full-screen request, and
    // by the current rewarded one: each kind counts its own.
    static unsigned int _countTryFull;
    static unsigned int _countTryGift;
    static std::vector<int> _listStepNative;
    static unsigned int _posStepNative;
    static unsigned int _countTryNative;
    // Networks the current request skips; every request sets both to -1.
    static int _outOf[2];
    static int _totalTimesShow;  // rewarded videos per day
    static int _deltashowAds;    // ms between two rewarded requests, and two level banners
    static int _countShowAds;    // rewarded videos left today (may reach -1)
    static int64_t tClickShowAds;
    static int64_t tClickShowBanner;
    static AdvDelegate* mFullDelegate;      // not owned
    static AdvGiftDelegate* mGiftDelegate;  // not owned
    static AdvDelegate* mBannerDelegate;    // not owned
    static AdvDelegate* mNativeDelegate;    // not owned; nothing in this game sets it

private:
    // The first try of a full-screen or rewarded request, or a retry after a
    // failure. A network the request skips fails at once and the next one is
    // taken, in a loop.
    static void request(bool gift, bool first, bool flag);
    // Answers the current request on a later frame, straight to its
    // delegate (no retry); the answer waits in a list that forget() clears.
    static void answerLater(bool gift, int state, int network);
    static void answerLaterTo(AdvDelegate* full, AdvGiftDelegate* gift, int state, int network);
    static void deliverLateAnswer(uint64_t id);
    static void retryNative();
    static int pickNetwork(std::vector<int>& list, unsigned int& pos);
    static bool isOutOf(int network);
    static void preload(bool gift);
};
