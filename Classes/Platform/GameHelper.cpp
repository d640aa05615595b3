#include "Platform/GameHelper.h"

#include "engine/core/Log.h"

namespace {
GameHelper::CallCounts counts;
}  // namespace

void GameHelper::openWeb(const std::string& url) {
    ++counts.openWeb;
    eng::logInfo("GameHelper::openWeb: links are not opened on this build (%s)", url.c_str());
}

void GameHelper::shareApp(const std::string& text) {
    ++counts.shareApp;
    eng::logInfo("GameHelper::shareApp: sharing is not available on this build");
}

void GameHelper::submitScore(int score, const std::string& boardId) {
    ++counts.submitScore;
    eng::logInfo("GameHelper::submitScore: no leaderboard on this build (score %d)", score);
}

void GameHelper::showLeaderBoard(const std::string& boardId) {
    ++counts.showLeaderBoard;
    eng::logInfo("GameHelper::showLeaderBoard: no leaderboard on this build");
}

const GameHelper::CallCounts& GameHelper::calls() { return counts; }

void GameHelper::resetCalls() { counts = CallCounts(); }
