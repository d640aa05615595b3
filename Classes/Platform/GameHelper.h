// Links, sharing and the platform leaderboard. This build has no platform
// side behind them yet: each call logs one line and is counted for tests.
#pragma once

#include <string>

class GameHelper {
public:
    static void openWeb(const std::string& url);
    static void shareApp(const std::string& text);
    static void submitScore(int score, const std::string& boardId);
    static void showLeaderBoard(const std::string& boardId);

    struct CallCounts {
        int openWeb = 0;
        int shareApp = 0;
        int submitScore = 0;
        int showLeaderBoard = 0;
    };
    static const CallCounts& calls();
    static void resetCalls();
};
