package com.games.test;

import com.games.activities.GameActivity;
import com.games.helper.ads.AdsHelper;
import com.games.helper.fir.FIRDatabaseHelper;
import com.games.helper.game.GameHelper;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.Set;
import java.util.TreeSet;

/**
 * What an Android app would put behind the Java side, as a recorder: each call
 * the game makes is written down as "name(args)", the name being that of the
 * Java side's static method the game called, read from the stack, and each ad
 * network (banners and native ads too) answers the way the test set it to.
 * The leaderboards are apart (FakeLeaderboards), so that a run without
 * GGHelper on the class path never needs that class.
 */
final class FakeApp
        implements AdsHelper.Networks, GameHelper.Platform, GameActivity.Device, FIRDatabaseHelper.RemoteConfig {
    /** How a network answers a show request. */
    enum How { AT_ONCE, ON_ANOTHER_THREAD, NEVER }

    private final List<String> calls = new ArrayList<>();
    /** Every Java side method the game called in this run, whichever fake app it reached. */
    private static final Set<String> METHODS = new TreeSet<>();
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

    /** Every Java side method the game called in this run, as "com/games/.../Class.method(descriptor)". */
    static Set<String> methodsCalled() {
        synchronized (METHODS) {
            return new TreeSet<>(METHODS);
        }
    }

    /**
     * Writes down a call of the game with its arguments. It is named after
     * the method of the Java side that the game called: the outermost frame
     * of the app's own classes on the stack, above the test's caller. So a
     * method the game and the Java side both call by another name shows
     * under that name, whatever this recorder was told.
     */
    synchronized void record(Object... args) {
        StackWalker.StackFrame called = StackWalker.getInstance().walk(frames -> {
            StackWalker.StackFrame outermost = null;
            for (StackWalker.StackFrame f : (Iterable<StackWalker.StackFrame>) frames::iterator) {
                final String c = f.getClassName();
                if (c.startsWith("com.games.") && !c.startsWith("com.games.test.")) {
                    outermost = f;
                } else if (outermost != null) {
                    break;
                }
            }
            return outermost;
        });
        StringBuilder call = new StringBuilder(called == null ? "?" : called.getMethodName()).append('(');
        for (int i = 0; i < args.length; ++i) call.append(i > 0 ? "," : "").append(args[i]);
        calls.add(call.append(')').toString());
        if (called != null) {
            synchronized (METHODS) {
                METHODS.add(called.getClassName().replace('.', '/') + "." + called.getMethodName()
                        + called.getDescriptor());
            }
        }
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
        record(network, flag);
        respond(r, false);
    }

    @Override public void showGift(int network, AdsHelper.Request r) {
        record(network);
        respond(r, true);
    }

    /** A banner's request is its position's: {@link #answer} by position. */
    @Override public void showBanner(int position, AdsHelper.Request r) {
        record(position);
        respond(r, false);
    }

    @Override public void showNative(int network, int arg, AdsHelper.Request r) {
        record(network, arg);
        respond(r, false);
    }

    @Override public void loadFull(int network) {
        record(network);
    }

    @Override public void loadGift(int network) {
        record(network);
    }

    @Override public void hideBanner() {
        record();
    }

    @Override public void openWeb(String link) {
        record(link);
    }

    @Override public void shareApp(String text) {
        record(text);
    }

    @Override public String deviceId() {
        record();
        if (deviceFails != null) throw deviceFails;
        if (deviceBreaks != null) throw deviceBreaks;
        return deviceId;
    }

    @Override public void fetch(FIRDatabaseHelper.Answer answer) {
        record();
        remote = answer;
    }
}
