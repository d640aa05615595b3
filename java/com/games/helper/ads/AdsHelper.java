package com.games.helper.ads;

import java.util.concurrent.atomic.AtomicBoolean;
import java.util.logging.Level;
import java.util.logging.Logger;

/**
 * The game's advertisements. The game calls the static methods below by name
 * and signature, so neither may change; the app's ad networks do the work
 * behind {@link Networks} and answer every request through its
 * {@link Request}, which reports one final state per request back to the game
 * (a network that says "rewarded" and then "closed" reaches the game once).
 * Answers may come on any thread: the game takes them over to its own.
 */
public final class AdsHelper {
    /** The network failed: the game tries its next network. */
    public static final int STATE_FAILED = 0;
    /** Closed by the player: a full-screen ad seen, or a video left before its end. */
    public static final int STATE_CLOSED = 3;
    /** A rewarded video watched to its end. */
    public static final int STATE_REWARDED = 5;
    /** A native ad is over. */
    public static final int STATE_NATIVE_DONE = 7;
    /** A full-screen ad failed in a way that wants the retry forced. */
    public static final int STATE_FAILED_FORCE = 8;

    /** What a request asks for. */
    public enum Kind { FULL, GIFT, BANNER, NATIVE }

    /** The app's ad networks: each network id means what the app says it means. */
    public interface Networks {
        void showFull(int network, boolean flag, Request request);

        void showGift(int network, Request request);

        void showBanner(int position, Request request);

        void showNative(int network, int arg, Request request);

        /** Loads ahead the network whose turn comes next; nothing is reported. */
        void loadFull(int network);

        void loadGift(int network);

        void hideBanner();
    }

    /** One request of the game. Only its first final state is reported. */
    public static final class Request {
        public final Kind kind;
        public final int network;
        private final AtomicBoolean finished = new AtomicBoolean();

        Request(Kind kind, int network) {
            this.kind = kind;
            this.network = network;
        }

        /** Reports the request's final state; false (and nothing sent) when it was already finished. */
        public boolean finish(int state) {
            if (!finished.compareAndSet(false, true)) {
                LOG.fine(kind + " request of network " + network + ": state " + state + " after the end, dropped");
                return false;
            }
            switch (kind) {
                case FULL: onShowFull(state, network); break;
                case GIFT: onShowGift(state, network); break;
                case BANNER: onShowBanner(state, network); break;
                case NATIVE: onShowNative(state, network); break;
            }
            return true;
        }

        public boolean isFinished() {
            return finished.get();
        }
    }

    private static final Logger LOG = Logger.getLogger("AdsHelper");
    private static volatile Networks networks;

    private AdsHelper() {}

    /** Installs the app's networks (null: every request fails at once). */
    public static void setNetworks(Networks n) {
        networks = n;
    }

    /** The app's switch for full-screen ads and banners (rewarded videos stay). */
    public static void setAdsEnabled(boolean on) {
        enableAds(on ? 1 : 0);
    }

    // ---- called by the game -------------------------------------------------

    public static void showAdFull(int network, boolean flag) {
        final Request r = new Request(Kind.FULL, network);
        run(r, n -> n.showFull(network, flag, r));
    }

    public static void showGift(int network) {
        final Request r = new Request(Kind.GIFT, network);
        run(r, n -> n.showGift(network, r));
    }

    public static void showBanner(int position) {
        final Request r = new Request(Kind.BANNER, position);
        run(r, n -> n.showBanner(position, r));
    }

    public static void showNative(int network, int arg) {
        final Request r = new Request(Kind.NATIVE, network);
        run(r, n -> n.showNative(network, arg, r));
    }

    public static void loadFullIfNeed(int network) {
        Networks n = networks;
        if (n != null) quietly(() -> n.loadFull(network));
    }

    public static void loadGiftIfNeed(int network) {
        Networks n = networks;
        if (n != null) quietly(() -> n.loadGift(network));
    }

    public static void hideBanner() {
        Networks n = networks;
        if (n != null) quietly(n::hideBanner);
    }

    // ---- answers to the game (native; the game hands them to its thread) -----

    public static native void enableAds(int flag);

    public static native void onShowFull(int state, int network);

    public static native void onShowGift(int state, int network);

    public static native void onShowBanner(int state, int network);

    public static native void onShowNative(int state, int network);

    // ---- inner working -----------------------------------------------------

    private interface Job {
        void run(Networks n);
    }

    // A request that cannot go out, or whose network throws, fails at once,
    // so that the game always hears of it.
    private static void run(Request r, Job job) {
        Networks n = networks;
        if (n == null) {
            r.finish(STATE_FAILED);
            return;
        }
        try {
            job.run(n);
        } catch (RuntimeException e) {
            LOG.log(Level.WARNING, r.kind + " request of network " + r.network + " failed", e);
            r.finish(STATE_FAILED);
        }
    }

    private static void quietly(Runnable task) {
        try {
            task.run();
        } catch (RuntimeException e) {
            LOG.log(Level.WARNING, "ad network call failed", e);
        }
    }
}
