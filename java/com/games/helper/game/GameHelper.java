package com.games.helper.game;

import java.util.logging.Level;
import java.util.logging.Logger;

/** Links and sharing, for the game. */
public final class GameHelper {
    /** The app's browser, store and share sheet. */
    public interface Platform {
        /** An http, https or store link (the game sends no other kind). */
        void openWeb(String link);

        void shareApp(String text);
    }

    private static final Logger LOG = Logger.getLogger("GameHelper");
    private static volatile Platform platform;

    private GameHelper() {}

    public static void setPlatform(Platform p) {
        platform = p;
    }

    public static void openWeb(String link) {
        Platform p = platform;
        if (p == null) return;
        try {
            p.openWeb(link);
        } catch (RuntimeException e) {
            LOG.log(Level.WARNING, "link not opened", e);
        }
    }

    public static void shareApp(String text) {
        Platform p = platform;
        if (p == null) return;
        try {
            p.shareApp(text);
        } catch (RuntimeException e) {
            LOG.log(Level.WARNING, "nothing shared", e);
        }
    }

    /** The app tells the game when a score submission went through. */
    public static native void setTimeSubmit(long time);

    /** The app tells the game when the network comes or goes. */
    public static native void onChangeNetwork(int state);
}
