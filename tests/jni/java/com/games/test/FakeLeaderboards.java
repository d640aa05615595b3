package com.games.test;

import com.games.helper.game.GGHelper;

/** The platform leaderboards, writing their calls into the fake app's record. */
final class FakeLeaderboards implements GGHelper.Leaderboards {
    private final FakeApp app;

    private FakeLeaderboards(FakeApp app) {
        this.app = app;
    }

    static void install(FakeApp app) {
        GGHelper.setLeaderboards(new FakeLeaderboards(app));
    }

    @Override public void submitScore(int score, String boardId) {
        app.record(score, boardId);
    }

    @Override public void showLeaderBoard(String boardId) {
        app.record(boardId);
    }
}
