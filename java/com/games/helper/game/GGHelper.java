package com.games.helper.game;

import java.util.function.Consumer;
import java.util.logging.Level;
import java.util.logging.Logger;

/** The platform's leaderboards, for the game. */
public final class GGHelper {
    /** The app's game services. */
    public interface Leaderboards {
        void submitScore(int score, String boardId);

        void showLeaderBoard(String boardId);
    }

    private static final Logger LOG = Logger.getLogger("GGHelper");
    private static volatile Leaderboards leaderboards;

    private GGHelper() {}

    public static void setLeaderboards(Leaderboards l) {
        leaderboards = l;
    }

    public static void submitScore(int score, String boardId) {
        call("score not submitted", l -> l.submitScore(score, boardId));
    }

    public static void showLeaderBoard(String boardId) {
        call("leaderboard not shown", l -> l.showLeaderBoard(boardId));
    }

    // As in GameHelper: no service, or a failing one, and the game goes on.
    private static void call(String failure, Consumer<Leaderboards> action) {
        Leaderboards l = leaderboards;
        if (l == null) return;
        try {
            action.accept(l);
        } catch (RuntimeException e) {
            LOG.log(Level.WARNING, failure, e);
        }
    }
}
