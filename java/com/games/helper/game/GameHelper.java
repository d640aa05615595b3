package com.games.helper.game;

import java.util.function.Consumer;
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
        call("link not opened", p -> p.openWeb(link));
    }

    public static void shareApp(String text) {
        call("nothing shared", p -> p.shareApp(text));
    }

    /** The app tells the game when a score submission went through. */
    public static native void setTimeSubmit(long time);

    /** The app tells the game when the network comes or goes. */
    public static native void onChangeNetwork(int state);

    // Without a platform the service is simply not there; a failing one is
    // logged, and the game goes on.
    private static void call(String failure, Consumer<Platform> action) {
        Platform p = platform;
        if (p == null) return;
        try {
            action.accept(p);
        } catch (RuntimeException e) {
            LOG.log(Level.WARNING, failure, e);
        }
    }
}
