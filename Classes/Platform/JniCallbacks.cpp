// The native callbacks the Java side calls (see java/com/games/...): each
// turns its arguments into C++ values and goes on in JavaResults, which logs
// it and hands it to the game's main thread.
#include <jni.h>

#include "Platform/JavaResults.h"
#include "Platform/JniJava.h"

extern "C" {

// Receives the VM and the Java side's callbacks. JNI_OnLoad runs when the library is loaded and
// hands the VM to JniJava, which installs itself as the back end, so Java calls go through JNI
// from then on. The VM finds the other functions by their exported names, which spell out package,
// class and method; renaming either side alone breaks the link.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved) {
    JniJava::useVM(vm);
    // Tells the VM which JNI version this library needs; JniJava asks GetEnv for the same one.
    return JNI_VERSION_1_6;
}

JNIEXPORT void JNICALL Java_com_games_helper_ads_AdsHelper_enableAds(JNIEnv* env, jclass cls, jint flag) {
    JavaResults::enableAds(flag);
}

JNIEXPORT void JNICALL Java_com_games_helper_ads_AdsHelper_onShowFull(JNIEnv* env, jclass cls, jint state,
                                                                      jint network) {
    JavaResults::onShowFull(state, network);
}

JNIEXPORT void JNICALL Java_com_games_helper_ads_AdsHelper_onShowGift(JNIEnv* env, jclass cls, jint state,
                                                                      jint network) {
    JavaResults::onShowGift(state, network);
}

JNIEXPORT void JNICALL Java_com_games_helper_ads_AdsHelper_onShowBanner(JNIEnv* env, jclass cls, jint state,
                                                                        jint network) {
    JavaResults::onShowBanner(state, network);
}

JNIEXPORT void JNICALL Java_com_games_helper_ads_AdsHelper_onShowNative(JNIEnv* env, jclass cls, jint state,
                                                                        jint network) {
    JavaResults::onShowNative(state, network);
}

JNIEXPORT void JNICALL Java_com_games_helper_fir_FIRDatabaseHelper_onGetStepShowAds(
    JNIEnv* env, jclass cls, jstring fullSteps, jstring nativeSteps, jlong total, jlong delta) {
    // The jstrings are local references that end with this callback, so they become C++ strings
    // here, before the work is put off to a later frame. A null text arrives as an empty one.
    JavaResults::onGetStepShowAds(JniJava::toUtf8(env, fullSteps), JniJava::toUtf8(env, nativeSteps), total,
                                  delta);
}

JNIEXPORT void JNICALL Java_com_games_helper_game_GameHelper_setTimeSubmit(JNIEnv* env, jclass cls,
                                                                           jlong time) {
    JavaResults::setTimeSubmit(time);
}

JNIEXPORT void JNICALL Java_com_games_helper_game_GameHelper_onChangeNetwork(JNIEnv* env, jclass cls,
                                                                             jint state) {
    JavaResults::onChangeNetwork(state);
}

}  // extern "C"
