package com.games.helper.game;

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
        Leaderboards l = leaderboards;
        if (l == null) return;
        try {
            l.submitScore(score, boardId);
        } catch (RuntimeException e) {
            LOG.log(Level.WARNING, "score not submitted", e);
        }
    }

    public static void showLeaderBoard(String boardId) {
        Leaderboards l = leaderboards;
        if (l == null) return;
        try {
            l.showLeaderBoard(boardId);
        } catch (RuntimeException e) {
            LOG.log(Level.WARNING, "leaderboard not shown", e);
        }
    }
}
