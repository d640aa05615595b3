// The native half of the JNI tests: entry points that com.games.test.NativeGame
// declares, loaded into the JDK's VM together with the game's JNI back end and
// callbacks. The Java driver starts a headless engine here, makes the game's
// calls through these, and steps frames so that the answers it sends through
// the exported callbacks reach the game.
#include <jni.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "AdvGame/AdvDelegate.h"
#include "AdvGame/AdvHelper.h"
#include "Platform/DeviceHelper.h"
#include "Platform/GameHelper.h"
#include "Platform/JavaCall.h"
#include "Platform/JniJava.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/KeyValueStore.h"

namespace {

constexpr float STEP = 0.02f;

std::mutex logMutex;
std::vector<std::string> logLines;
std::thread::id mainThread;

// Hears the rewarded requests' answers, noting the thread each came on.
class GiftRecorder : public AdvGiftDelegate {
public:
    void onShowGift(int state, int network) override {
        const bool onMain = std::this_thread::get_id() == mainThread;
        answers +=
            std::to_string(state) + "/" + std::to_string(network) + (onMain ? "/main" : "/other") + ";";
    }
    std::string answers;
};
GiftRecorder gifts;

// Hears the banner and native answers, as a screen that asked for them would.
class AdRecorder : public AdvDelegate {
public:
    void onShowBanner(int state, int network) override { note("banner", state, network); }
    void onShowNative(int state, int network) override { note("native", state, network); }
    void note(const char* kind, int state, int network) {
        const bool onMain = std::this_thread::get_id() == mainThread;
        answers += std::string(kind) + " " + std::to_string(state) + "/" + std::to_string(network) +
                   (onMain ? "/main" : "/other") + ";";
    }
    std::string answers;
};
AdRecorder ads;

jstring text(JNIEnv* env, const std::string& s) { return JniJava::newString(env, s); }

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_com_games_test_NativeGame_start(JNIEnv* env, jclass, jstring dataDir) {
    mainThread = std::this_thread::get_id();
    eng::setLogSink([](eng::LogLevel, const std::string& line) {
        std::lock_guard<std::mutex> lock(logMutex);
        logLines.push_back(line);
    });
    eng::Engine::instance().reset();
    eng::Clock::drive(1'700'000'000'000LL);
    const std::string dir = JniJava::toUtf8(env, dataDir);
    eng::Files::setWritablePath(dir);
    eng::KeyValueStore::openAt(dir + "UserDefault.json");
    AdvHelper::reset();
    gifts.answers.clear();
    ads.answers.clear();
    // JNI_OnLoad made the VM the Java side; a test before may have changed it.
    JavaCall::setBackend(&JniJava::instance());
}

JNIEXPORT void JNICALL Java_com_games_test_NativeGame_step(JNIEnv*, jclass, jint frames) {
    for (jint i = 0; i < frames; ++i) eng::Engine::instance().stepFrame(STEP);
}

JNIEXPORT void JNICALL Java_com_games_test_NativeGame_advanceClock(JNIEnv*, jclass, jint ms) {
    eng::Clock::advanceSeconds(ms / 1000.0);
}

JNIEXPORT jstring JNICALL Java_com_games_test_NativeGame_takeLog(JNIEnv* env, jclass) {
    std::string all;
    {
        std::lock_guard<std::mutex> lock(logMutex);
        for (const std::string& line : logLines) all += line + "\n";
        logLines.clear();
    }
    return text(env, all);
}

JNIEXPORT void JNICALL Java_com_games_test_NativeGame_adsInit(JNIEnv*, jclass) { AdvHelper::init(); }

JNIEXPORT void JNICALL Java_com_games_test_NativeGame_showFull(JNIEnv*, jclass) {
    AdvHelper::showFull(nullptr, false);
}

JNIEXPORT jint JNICALL Java_com_games_test_NativeGame_showGift(JNIEnv*, jclass) {
    return AdvHelper::showGift(&gifts);
}

JNIEXPORT jstring JNICALL Java_com_games_test_NativeGame_giftAnswers(JNIEnv* env, jclass) {
    std::string a = gifts.answers;
    gifts.answers.clear();
    return text(env, a);
}

JNIEXPORT void JNICALL Java_com_games_test_NativeGame_showBanner(JNIEnv*, jclass) {
    AdvHelper::showBanner(1, &ads);
}

// Nothing in the game asks for a native ad: the Java side shows one by
// itself, and a screen that wants to hear of it listens.
JNIEXPORT void JNICALL Java_com_games_test_NativeGame_listenToNativeAds(JNIEnv*, jclass) {
    AdvHelper::mNativeDelegate = &ads;
}

JNIEXPORT jstring JNICALL Java_com_games_test_NativeGame_adAnswers(JNIEnv* env, jclass) {
    std::string a = ads.answers;
    ads.answers.clear();
    return text(env, a);
}

JNIEXPORT void JNICALL Java_com_games_test_NativeGame_hideBanner(JNIEnv*, jclass) { AdvHelper::hideBanner(); }

JNIEXPORT jstring JNICALL Java_com_games_test_NativeGame_schedulerState(JNIEnv* env, jclass) {
    std::string steps;
    for (int n : AdvHelper::_listStepFull) steps += (steps.empty() ? "" : ",") + std::to_string(n);
    std::string native;
    for (int n : AdvHelper::_listStepNative) native += (native.empty() ? "" : ",") + std::to_string(n);
    return text(
        env, "steps=" + steps + " native=" + native + " total=" + std::to_string(AdvHelper::_totalTimesShow) +
                 " delta=" + std::to_string(AdvHelper::_deltashowAds) + " left=" +
                 std::to_string(AdvHelper::_countShowAds) + " ads=" + (AdvHelper::_IsShowAds ? "on" : "off"));
}

JNIEXPORT jstring JNICALL Java_com_games_test_NativeGame_deviceId(JNIEnv* env, jclass) {
    return text(env, DeviceHelper::getDeviceId());
}

JNIEXPORT void JNICALL Java_com_games_test_NativeGame_openWeb(JNIEnv* env, jclass, jstring link) {
    GameHelper::openWeb(JniJava::toUtf8(env, link));
}

JNIEXPORT void JNICALL Java_com_games_test_NativeGame_shareApp(JNIEnv* env, jclass, jstring s) {
    GameHelper::shareApp(JniJava::toUtf8(env, s));
}

JNIEXPORT void JNICALL Java_com_games_test_NativeGame_submitScore(JNIEnv* env, jclass, jint score,
                                                                  jstring board) {
    GameHelper::submitScore(score, JniJava::toUtf8(env, board));
}

JNIEXPORT void JNICALL Java_com_games_test_NativeGame_showLeaderBoard(JNIEnv* env, jclass, jstring board) {
    GameHelper::showLeaderBoard(JniJava::toUtf8(env, board));
}

// A thread the VM has never seen shares a text: it is attached on the way
// and detached when it ends.
JNIEXPORT void JNICALL Java_com_games_test_NativeGame_shareFromNewThread(JNIEnv* env, jclass, jstring s) {
    const std::string t = JniJava::toUtf8(env, s);
    std::thread worker([t] { GameHelper::shareApp(t); });
    worker.join();
}

// A method the Java side does not have: a real name with a signature it lacks.
JNIEXPORT jboolean JNICALL Java_com_games_test_NativeGame_callMissing(JNIEnv*, jclass) {
    constexpr JavaCall::Method NO_SUCH{"com/games/helper/game/GameHelper", "openWeb", "(I)V", "openWeb"};
    return JavaCall::callVoid(NO_SUCH, {7}) == JavaCall::Result::NotFound ? JNI_TRUE : JNI_FALSE;
}

}  // extern "C"
