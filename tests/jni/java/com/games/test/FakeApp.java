package com.games.test;

import com.games.activities.GameActivity;
import com.games.helper.ads.AdsHelper;
import com.games.helper.fir.FIRDatabaseHelper;
import com.games.helper.game.GameHelper;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/**
 * What an Android app would put behind the Java side, as a recorder: each call
 * the game makes is written down as "name(args)", and each ad network answers
 * the way the test set it to. The leaderboards are apart (FakeLeaderboards), so
 * that a run without GGHelper on the class path never needs that class.
 */
final class FakeApp
        implements AdsHelper.Networks, GameHelper.Platform, GameActivity.Device, FIRDatabaseHelper.RemoteConfig {
    /** How a network answers a show request. */
    enum How { AT_ONCE, ON_ANOTHER_THREAD, NEVER }

    private final List<String> calls = new ArrayList<>();
    private final List<String> threads = new ArrayList<>();
    private final Map<Integer, Integer> states = new HashMap<>();
    private final List<Thread> started = new ArrayList<>();
    How how = How.AT_ONCE;
    /** The state a network with no entry in {@link #answer} reports. */
    int defaultState = AdsHelper.STATE_CLOSED;
    /** Reported after the first state of every rewarded request, as some networks do. */
    Integer secondGiftState;
    String deviceId = "";
    RuntimeException deviceFails;
    Error deviceBreaks;
    FIRDatabaseHelper.Answer remote;
    AdsHelper.Request last;

    FakeApp install() {
        AdsHelper.setNetworks(this);
        GameHelper.setPlatform(this);
        GameActivity.setDevice(this);
        FIRDatabaseHelper.setRemoteConfig(this);
        return this;
    }

    FakeApp answer(int network, int state) {
        states.put(network, state);
        return this;
    }

    /** The calls so far, and forgets them. */
    synchronized List<String> take() {
        List<String> c = new ArrayList<>(calls);
        calls.clear();
        return c;
    }

    synchronized List<String> threads() {
        return new ArrayList<>(threads);
    }

    void joinAnswers() throws InterruptedException {
        for (Thread t : started) t.join();
        started.clear();
    }

    synchronized void record(String call) {
        calls.add(call);
        threads.add(Thread.currentThread().getName());
    }

    private void respond(AdsHelper.Request r, boolean gift) {
        last = r;
        if (how == How.NEVER) return;
        final int state = states.getOrDefault(r.network, defaultState);
        Runnable finish = () -> {
            r.finish(state);
            if (gift && secondGiftState != null) r.finish(secondGiftState);
        };
        if (how == How.AT_ONCE) {
            finish.run();
        } else {
            Thread t = new Thread(finish, "ad-network");
            started.add(t);
            t.start();
        }
    }

    @Override public void showFull(int network, boolean flag, AdsHelper.Request r) {
        record("showAdFull(" + network + "," + flag + ")");
        respond(r, false);
    }

    @Override public void showGift(int network, AdsHelper.Request r) {
        record("showGift(" + network + ")");
        respond(r, true);
    }

    @Override public void showBanner(int position, AdsHelper.Request r) {
        record("showBanner(" + position + ")");
    }

    @Override public void showNative(int network, int arg, AdsHelper.Request r) {
        record("showNative(" + network + "," + arg + ")");
    }

    @Override public void loadFull(int network) {
        record("loadFullIfNeed(" + network + ")");
    }

    @Override public void loadGift(int network) {
        record("loadGiftIfNeed(" + network + ")");
    }

    @Override public void hideBanner() {
        record("hideBanner()");
    }

    @Override public void openWeb(String link) {
        record("openWeb(" + link + ")");
    }

    @Override public void shareApp(String text) {
        record("shareApp(" + text + ")");
    }

    @Override public String deviceId() {
        record("getDeviceId()");
        if (deviceFails != null) throw deviceFails;
        if (deviceBreaks != null) throw deviceBreaks;
        return deviceId;
    }

    @Override public void fetch(FIRDatabaseHelper.Answer answer) {
        record("getIdxShowAds()");
        remote = answer;
    }
}
