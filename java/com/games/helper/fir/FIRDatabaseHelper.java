package com.games.helper.fir;

import java.util.logging.Level;
import java.util.logging.Logger;

/**
 * The remote advertising settings. The game asks once at launch and goes on
 * with its stored settings; the app's remote configuration answers whenever it
 * has the values (more than once is fine: the last answer wins).
 */
public final class FIRDatabaseHelper {
    /** The app's remote configuration. */
    public interface RemoteConfig {
        void fetch(Answer answer);
    }

    /** Where the values go: the game. */
    public interface Answer {
        /**
         * @param fullSteps   networks for full-screen ads and rewarded videos, in turn ("2,0,1,3")
         * @param nativeSteps networks for native ads
         * @param totalPerDay rewarded videos a day
         * @param deltaMs     least time between two rewarded videos, in milliseconds
         */
        void deliver(String fullSteps, String nativeSteps, long totalPerDay, long deltaMs);
    }

    private static final Logger LOG = Logger.getLogger("FIRDatabaseHelper");
    private static volatile RemoteConfig config;

    private FIRDatabaseHelper() {}

    public static void setRemoteConfig(RemoteConfig c) {
        config = c;
    }

    /** Called by the game at launch. */
    public static void getIdxShowAds() {
        RemoteConfig c = config;
        if (c == null) return;
        try {
            c.fetch(FIRDatabaseHelper::onGetStepShowAds);
        } catch (RuntimeException e) {
            LOG.log(Level.WARNING, "remote settings not fetched", e);
        }
    }

    public static native void onGetStepShowAds(String fullSteps, String nativeSteps, long total, long delta);
}
