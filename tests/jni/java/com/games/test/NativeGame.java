package com.games.test;

/** The game's native side, as the JNI tests drive it (tests/jni/NativeHarness.cpp). */
final class NativeGame {
    private NativeGame() {}

    /** A fresh headless engine with a driven clock, its settings in {@code dataDir}, its log captured. */
    static native void start(String dataDir);

    /** Frames of 0.02 s: answers from the Java side reach the game on these. */
    static native void step(int frames);

    static native void advanceClock(int ms);

    /** The game's log lines since the last call, each ending in a line break. */
    static native String takeLog();

    static native void adsInit();

    static native void showFull();

    static native int showGift();

    /** The rewarded answers heard since the last call: "state/network/main;" each. */
    static native String giftAnswers();

    /** A banner, heard by the harness's recorder as a screen's delegate would hear it. */
    static native void showBanner();

    /** The harness's recorder listens to the native ads the Java side shows by itself. */
    static native void listenToNativeAds();

    /** The banner and native answers heard since the last call: "banner state/network/main;" each. */
    static native String adAnswers();

    static native void hideBanner();

    static native String schedulerState();

    static native String deviceId();

    static native void openWeb(String link);

    static native void shareApp(String text);

    static native void submitScore(int score, String boardId);

    static native void showLeaderBoard(String boardId);

    static native void shareFromNewThread(String text);

    static native boolean callMissing();
}
