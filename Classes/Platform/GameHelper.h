// Links, sharing and the platform leaderboard, each one call into the Java
// side (Platform/JavaMethods.h); none waits for an answer. When the Java side
// lacks a method the game goes on without that service.
#pragma once

#include <string>

class GameHelper {
public:
    // Opens a link in the browser or the store. Only http, https and store
    // ("market:") links are forwarded; anything else is refused with a log line.
    static void openWeb(const std::string& url);
    static void shareApp(const std::string& text);
    static void submitScore(int score, const std::string& boardId);
    static void showLeaderBoard(const std::string& boardId);
    // The Java side's network-change callback; the game does nothing with it.
    static void onChangeNetwork(int state);

    // The link kinds openWeb forwards.
    static bool isForwardableLink(const std::string& url);

    // How often the game asked for each service (tests read them).
    struct CallCounts {
        int openWeb = 0;
        int shareApp = 0;
        int submitScore = 0;
        int showLeaderBoard = 0;
    };
    static const CallCounts& calls();
    static void resetCalls();
};
