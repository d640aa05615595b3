#include "AdvGame/AdvHelper.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <ctime>
#include <iterator>

#include "AdvGame/AdvDelegate.h"
#include "Platform/FIRHelper.h"
#include "Platform/JavaMethods.h"
#include "Platform/MainThread.h"
#include "Util/StringUtil.h"
#include "Util/Util.h"
#include "engine/core/Log.h"
#include "engine/platform/KeyValueStore.h"

std::atomic<bool> AdvHelper::_IsShowAds{true};
std::vector<int> AdvHelper::_listStepFull;
unsigned int AdvHelper::_posStepFull = 0;
unsigned int AdvHelper::_countTryFull = 0;
unsigned int AdvHelper::_countTryGift = 0;
std::vector<int> AdvHelper::_listStepNative;
unsigned int AdvHelper::_posStepNative = 0;
unsigned int AdvHelper::_countTryNative = 0;
int AdvHelper::_outOf[2] = {-1, -1};
int AdvHelper::_totalTimesShow = AdvHelper::KEY_GIFT_TOTAL.def;
int AdvHelper::_deltashowAds = AdvHelper::KEY_GIFT_DELTA.def;
int AdvHelper::_countShowAds = 0;
int64_t AdvHelper::tClickShowAds = 0;
int64_t AdvHelper::tClickShowBanner = 0;
AdvDelegate* AdvHelper::mFullDelegate = nullptr;
AdvGiftDelegate* AdvHelper::mGiftDelegate = nullptr;
AdvDelegate* AdvHelper::mBannerDelegate = nullptr;
AdvDelegate* AdvHelper::mNativeDelegate = nullptr;

namespace {

AdvHelper::CallCounts counts;

// A decimal number read the way atoi reads it (leading blanks, a sign, the
// digits up to the first other character; nothing readable is 0), but held
// inside the int range instead of overflowing.
int leadingInt(const std::string& s) {
    size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    long long v = 0;
    for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i) {
        v = v * 10 + (s[i] - '0');
        if (v > static_cast<long long>(INT_MAX) + 1) break;
    }
    if (negative) v = -v;
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

int clampSetting(int v, int lo, int hi, const char* what) {
    if (v >= lo && v <= hi) return v;
    const int kept = v < lo ? lo : hi;
    eng::logError("AdvHelper: %s %d is out of range, %d is used", what, v, kept);
    return kept;
}

int clampTotal(int v) {
    return clampSetting(v, 0, AdvHelper::MAX_GIFT_TOTAL, "a daily total of rewarded videos of");
}
int clampDelta(int v) {
    return clampSetting(v, 0, AdvHelper::MAX_GIFT_DELTA_MS, "a gap between rewarded videos of");
}

std::string joinSteps(const std::vector<int>& list) {
    std::string out;
    for (size_t i = 0; i < list.size(); ++i) {
        if (i) out += ',';
        out += std::to_string(list[i]);
    }
    return out;
}

// The text stored for a step list: the text itself, unless it had to be cut.
std::string storedSteps(const std::string& steps, const std::vector<int>& list) {
    return StringUtil::split(steps, ',').size() > AdvHelper::MAX_STEPS ? joinSteps(list) : steps;
}

std::tm localNow() {
    const std::time_t now = static_cast<std::time_t>(Util::systemCurrentMilisecond() / 1000);
    std::tm t{};
    localtime_r(&now, &t);
    return t;
}

// An answer on its way to a delegate on a later frame. Its delegate is
// cleared when the delegate goes first.
struct LateAnswer {
    uint64_t id;
    AdvDelegate* full;      // not owned; a full-screen answer's delegate, or null
    AdvGiftDelegate* gift;  // not owned; a rewarded answer's delegate, or null
    int state;
    int network;
};
// Never destroyed: a delegate that lives to the end of the process (a global
// one) is forgotten from its destructor, after this file's own globals.
std::vector<LateAnswer>& lateAnswers() {
    static auto* answers = new std::vector<LateAnswer>();
    return *answers;
}
uint64_t nextAnswerId = 1;

// The ids not of the app's that a list named, each logged once.
std::vector<int>& unknownNetworksLogged() {
    static auto* logged = new std::vector<int>();
    return *logged;
}

// Whether `network` may be handed to the Java side; an id that is not the
// app's is said once.
bool handedOn(int network) {
    if (AdvHelper::isAppNetwork(network)) return true;
    std::vector<int>& logged = unknownNetworksLogged();
    if (std::find(logged.begin(), logged.end(), network) == logged.end()) {
        logged.push_back(network);
        eng::logError("AdvHelper: network %d is not one of the app's; its turns are skipped", network);
    }
    return false;
}

}  // namespace

// ---- requests ---------------------------------------------------------------------

void AdvHelper::init() {
    ++counts.init;
    eng::KeyValueStore& store = eng::KeyValueStore::instance();
    const std::string full = store.getString(KEY_STEPS_FULL.key, KEY_STEPS_FULL.def);
    const std::string native = store.getString(KEY_STEPS_NATIVE.key, KEY_STEPS_NATIVE.def);
    _totalTimesShow = clampTotal(store.getInt(KEY_GIFT_TOTAL.key, KEY_GIFT_TOTAL.def));
    _deltashowAds = clampDelta(store.getInt(KEY_GIFT_DELTA.key, KEY_GIFT_DELTA.def));
    _listStepFull.clear();
    _listStepNative.clear();
    setStepShowFull(full, false);
    setStepShowNative(native, false);
    FIRHelper::getIdxShowAds();
    preload(false);
    checkShowGift();
    eng::logInfo("AdvHelper: networks %s (native %s), %d rewarded videos a day %d ms apart, %d left today",
                 joinSteps(_listStepFull).c_str(), joinSteps(_listStepNative).c_str(), _totalTimesShow,
                 _deltashowAds, _countShowAds);
}

void AdvHelper::showFull(AdvDelegate* delegate, bool flag) {
    ++counts.showFull;
    if (!_IsShowAds) return;
    _outOf[0] = _outOf[1] = -1;
    mFullDelegate = delegate;
    request(false, true, flag);
}

int AdvHelper::showGift(AdvGiftDelegate* delegate) {
    ++counts.showGift;
    int answer = 0;
    if (_countShowAds < 0) {
        answer = -1;
    } else {
        const int64_t now = Util::systemCurrentMilisecond();
        const int64_t elapsed = now - tClickShowAds;
        // A clock set back makes the time since the last video negative: that
        // is no reason to make the player wait.
        if (elapsed < 0 || elapsed >= _deltashowAds) {
            tClickShowAds = now;
        } else {
            answer = static_cast<int>((_deltashowAds - elapsed) / 1000);
            if (answer == 0) answer = 1;
        }
    }
    if (answer != 0) {
        if (answer < 0) {
            eng::logInfo("AdvHelper: no rewarded video: today's are used up");
        } else {
            eng::logInfo("AdvHelper: no rewarded video: the next one may come in %d s", answer);
        }
        answerLaterTo(nullptr, delegate, STATE_FAILED, NO_NETWORK);
        return answer;
    }
    mGiftDelegate = delegate;
    _outOf[0] = _outOf[1] = -1;
    request(true, true, false);
    return 0;
}

int AdvHelper::nextShowBanner() {
    ++counts.nextShowBanner;
    const int64_t now = Util::systemCurrentMilisecond();
    const int64_t elapsed = now - tClickShowBanner;
    if (elapsed >= 0 && elapsed < _deltashowAds) return -1;
    tClickShowBanner = now;
    return 0;
}

void AdvHelper::showBanner(int position, AdvDelegate* delegate) {
    ++counts.showBanner;
    if (!_IsShowAds) return;
    mBannerDelegate = delegate;
    JavaCall::callVoid(JavaMethods::SHOW_BANNER, {position});
}

void AdvHelper::hideBanner() {
    ++counts.hideBanner;
    JavaCall::callVoid(JavaMethods::HIDE_BANNER);
}

// ---- configuration --------------------------------------------------------------------

void AdvHelper::enableAds(bool on) {
    ++counts.enableAds;
    _IsShowAds = on;
}

std::vector<int> AdvHelper::parseSteps(const std::string& steps) {
    std::vector<std::string> pieces = StringUtil::split(steps, ',');
    if (pieces.size() > MAX_STEPS) {
        eng::logError("AdvHelper: a step list of %zu networks; the first %zu are kept", pieces.size(),
                      MAX_STEPS);
        pieces.resize(MAX_STEPS);
    }
    std::vector<int> list;
    list.reserve(pieces.size());
    for (const std::string& p : pieces) list.push_back(leadingInt(p));
    return list;
}

void AdvHelper::setStepShowFull(const std::string& steps, bool save) {
    std::vector<int> list = parseSteps(steps);
    // A text with no piece changes nothing, in memory or in the store: the
    // next launch must start from the list in force, not from the fallback.
    if (list.empty()) return;
    _listStepFull = list;
    if (save) eng::KeyValueStore::instance().setString(KEY_STEPS_FULL.key, storedSteps(steps, list));
}

void AdvHelper::setStepShowNative(const std::string& steps, bool save) {
    // Kept like the full-screen list, so that a native ad shown by the Java
    // side retries over the remote networks too.
    std::vector<int> list = parseSteps(steps);
    if (list.empty()) return;
    _listStepNative = list;
    if (save) eng::KeyValueStore::instance().setString(KEY_STEPS_NATIVE.key, storedSteps(steps, list));
}

void AdvHelper::setInfoSHowGift(int total, int delta) {
    _totalTimesShow = clampTotal(total);
    _deltashowAds = clampDelta(delta);
    // Lowered for today in memory; the store follows at the next watched video.
    if (_countShowAds > _totalTimesShow) _countShowAds = _totalTimesShow;
    eng::KeyValueStore& store = eng::KeyValueStore::instance();
    store.setInt(KEY_GIFT_TOTAL.key, _totalTimesShow);
    store.setInt(KEY_GIFT_DELTA.key, _deltashowAds);
}

// ---- results ------------------------------------------------------------------------------

void AdvHelper::onShowFull(int state, int network) {
    if (state == STATE_FAILED && isNextFull(network)) {
        request(false, false, false);
        return;
    }
    if (state == STATE_FAILED_FORCE && isNextFull(network)) {
        request(false, false, true);
        return;
    }
    if (mFullDelegate) mFullDelegate->onShowFull(state, network);
}

void AdvHelper::onShowGift(int state, int network) {
    if (state == STATE_FAILED && isNextGift(network)) {
        request(true, false, false);
        return;
    }
    if (state == STATE_GIFT_DONE) minusCountShowGift();
    if (mGiftDelegate) mGiftDelegate->onShowGift(state, network);
}

void AdvHelper::onShowBanner(int state, int network) {
    if (mBannerDelegate) mBannerDelegate->onShowBanner(state, network);
}

void AdvHelper::onShowNative(int state, int network) {
    if (state == STATE_FAILED && isNextNative(network)) {
        retryNative();
        return;
    }
    // This native ad's tries are over; the next one starts counting afresh.
    _countTryNative = 0;
    if (mNativeDelegate) mNativeDelegate->onShowNative(state, network);
    if (state == STATE_NATIVE_DONE) mNativeDelegate = nullptr;
}

bool AdvHelper::isNextFull(int network) {
    if (_listStepFull.empty()) _listStepFull = {1, 0};
    return _countTryFull < _listStepFull.size() - 1;
}

bool AdvHelper::isNextGift(int network) {
    if (_listStepFull.empty()) _listStepFull = {1, 0};
    return _countTryGift < _listStepFull.size() - 1;
}

bool AdvHelper::isNextNative(int network) {
    if (_listStepNative.empty()) _listStepNative = {1, 0};
    return _countTryNative < _listStepNative.size() - 1;
}

void AdvHelper::minusCountShowGift() {
    // Below -1 means nothing more, and the next launch reads it back as -1.
    if (_countShowAds > -1) --_countShowAds;
    eng::KeyValueStore::instance().setInt(KEY_GIFT_COUNT, _countShowAds);
}

void AdvHelper::checkShowGift() {
    eng::KeyValueStore& store = eng::KeyValueStore::instance();
    // A count above today's total (lowered by the remote settings since) or
    // below -1 (a damaged file) is brought back inside what a day allows.
    const int stored = store.getInt(KEY_GIFT_COUNT, _totalTimesShow);
    _countShowAds = stored > _totalTimesShow ? _totalTimesShow : (stored < -1 ? -1 : stored);

    const std::string date = store.getString(KEY_GIFT_DATE.key, KEY_GIFT_DATE.def);
    int day = 0, month = 0, year = 0;
    if (date.size() == 10) {
        day = leadingInt(date.substr(0, 2));
        month = leadingInt(date.substr(3, 2));
        year = leadingInt(date.substr(6, 4));
    }
    const std::tm now = localNow();
    const bool newDay = year < now.tm_year || (year == now.tm_year && month < now.tm_mon) ||
                        (year == now.tm_year && month == now.tm_mon && day < now.tm_mday);
    if (!newDay) return;
    _countShowAds = _totalTimesShow;
    store.setInt(KEY_GIFT_COUNT, _countShowAds);
    char today[16];
    std::snprintf(today, sizeof today, "%02d,%02d,%04d", now.tm_mday, now.tm_mon, now.tm_year);
    store.setString(KEY_GIFT_DATE.key, today);
}

void AdvHelper::answerLater(bool gift, int state, int network) {
    if (gift) {
        answerLaterTo(nullptr, mGiftDelegate, state, network);
    } else {
        answerLaterTo(mFullDelegate, nullptr, state, network);
    }
}

void AdvHelper::answerLaterTo(AdvDelegate* full, AdvGiftDelegate* gift, int state, int network) {
    if (!full && !gift) return;
    const uint64_t id = nextAnswerId++;
    lateAnswers().push_back({id, full, gift, state, network});
    MainThread::onLaterFrame([id] { deliverLateAnswer(id); });
}

void AdvHelper::deliverLateAnswer(uint64_t id) {
    std::vector<LateAnswer>& answers = lateAnswers();
    auto it = std::find_if(answers.begin(), answers.end(), [id](const LateAnswer& a) { return a.id == id; });
    if (it == answers.end()) return;
    const LateAnswer a = *it;
    answers.erase(it);
    if (a.gift) a.gift->onShowGift(a.state, a.network);
    if (a.full) a.full->onShowFull(a.state, a.network);
}

void AdvHelper::forget(const AdvDelegate* delegate) {
    if (!delegate) return;
    if (mFullDelegate == delegate) mFullDelegate = nullptr;
    if (mBannerDelegate == delegate) mBannerDelegate = nullptr;
    if (mNativeDelegate == delegate) mNativeDelegate = nullptr;
    for (LateAnswer& a : lateAnswers())
        if (a.full == delegate) a.full = nullptr;
}

void AdvHelper::forget(const AdvGiftDelegate* delegate) {
    if (!delegate) return;
    if (mGiftDelegate == delegate) mGiftDelegate = nullptr;
    for (LateAnswer& a : lateAnswers())
        if (a.gift == delegate) a.gift = nullptr;
}

// ---- the rotation ----------------------------------------------------------------------------

int AdvHelper::pickNetwork(std::vector<int>& list, unsigned int& pos) {
    if (list.empty()) return 0;
    if (pos >= list.size()) pos = 0;
    const int network = list[pos];
    if (++pos >= list.size()) pos = 0;
    return network;
}

bool AdvHelper::isOutOf(int network) { return network == _outOf[0] || network == _outOf[1]; }

bool AdvHelper::isAppNetwork(int network) {
    return std::find(std::begin(NETWORKS), std::end(NETWORKS), network) != std::end(NETWORKS);
}

void AdvHelper::preload(bool gift) {
    if (_listStepFull.empty() || _posStepFull >= _listStepFull.size()) return;
    const int network = _listStepFull[_posStepFull];
    // A network the requests skip is not worth loading either.
    if (isOutOf(network) || !handedOn(network)) return;
    JavaCall::callVoid(gift ? JavaMethods::LOAD_GIFT_IF_NEED : JavaMethods::LOAD_FULL_IF_NEED, {network});
}

void AdvHelper::request(bool gift, bool first, bool flag) {
    // Full-screen and rewarded requests take turns on one list, each counting
    // its own tries. The list comes from the remote settings: a skipped
    // network is handled here as its failure, in a loop, never by recursing.
    unsigned int& tries = gift ? _countTryGift : _countTryFull;
    const char* what = gift ? "rewarded video" : "full-screen ad";
    for (;;) {
        int network = 0;
        if (first) {
            tries = 0;
            if (!_listStepFull.empty()) {
                network = pickNetwork(_listStepFull, _posStepFull);
                preload(gift);
            }
        } else if (!_listStepFull.empty()) {
            network = pickNetwork(_listStepFull, _posStepFull);
            ++tries;
        }
        if (!isOutOf(network) && handedOn(network)) {
            eng::logInfo("AdvHelper: %s from network %d (try %u)", what, network, tries + 1);
            const JavaCall::Result r = gift ? JavaCall::callVoid(JavaMethods::SHOW_GIFT, {network})
                                            : JavaCall::callVoid(JavaMethods::SHOW_AD_FULL, {network, flag});
            // No Java side to show it: every network would fail the same way.
            if (r != JavaCall::Result::Called) answerLater(gift, STATE_FAILED, network);
            return;
        }
        if (isOutOf(network)) eng::logInfo("AdvHelper: network %d is skipped", network);
        if (!(gift ? isNextGift(network) : isNextFull(network))) {
            answerLater(gift, STATE_FAILED, network);
            return;
        }
        first = false;
        flag = false;
    }
}

void AdvHelper::retryNative() {
    // A network not of the app's fails its turn at once, in a loop, like
    // the full-screen requests' skipped ones.
    for (;;) {
        const int network = pickNetwork(_listStepNative, _posStepNative);
        ++_countTryNative;
        if (handedOn(network)) {
            eng::logInfo("AdvHelper: native ad from network %d (try %u)", network, _countTryNative + 1);
            JavaCall::callVoid(JavaMethods::SHOW_NATIVE, {network, 0});
            return;
        }
        if (!isNextNative(network)) {
            _countTryNative = 0;
            if (mNativeDelegate) mNativeDelegate->onShowNative(STATE_FAILED, network);
            return;
        }
    }
}

// ---- tests ---------------------------------------------------------------------------------------

void AdvHelper::reset() {
    _IsShowAds = true;
    _listStepFull.clear();
    _posStepFull = 0;
    _countTryFull = 0;
    _countTryGift = 0;
    _listStepNative.clear();
    _posStepNative = 0;
    _countTryNative = 0;
    _outOf[0] = _outOf[1] = -1;
    _totalTimesShow = KEY_GIFT_TOTAL.def;
    _deltashowAds = KEY_GIFT_DELTA.def;
    _countShowAds = 0;
    tClickShowAds = 0;
    tClickShowBanner = 0;
    mFullDelegate = nullptr;
    mGiftDelegate = nullptr;
    mBannerDelegate = nullptr;
    mNativeDelegate = nullptr;
    // Tasks already queued find nothing to deliver.
    lateAnswers().clear();
    unknownNetworksLogged().clear();
    counts = CallCounts();
}

const AdvHelper::CallCounts& AdvHelper::calls() { return counts; }

void AdvHelper::resetCalls() { counts = CallCounts(); }
