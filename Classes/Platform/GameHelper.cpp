/*
 * Turns each request for a link, a share, a score or the leaderboard into one Java call. Each
 * request is first counted in a tally shared by the whole class, so the counts show what the game
 * asked for even when the Java side lacks the method.
 */
#include "Platform/GameHelper.h"

#include "Platform/JavaMethods.h"
#include "Util/StringUtil.h"
#include "engine/core/Log.h"

namespace {
GameHelper::CallCounts counts;
}  // namespace

bool GameHelper::isForwardableLink(const std::string& url) {
    return StringUtil::startsWithNoCase(url, "http://") || StringUtil::startsWithNoCase(url, "https://") ||
           StringUtil::startsWithNoCase(url, "market://");
}

void GameHelper::openWeb(const std::string& url) {
    // Counted before the link check, so a refused link raises the count too.
    ++counts.openWeb;
    // A link comes from the maker's web service: a "file:", "intent:" or
    // "javascript:" link must never reach the platform's opener.
    if (!isForwardableLink(url)) {
        eng::logError("GameHelper: not opening '%s': only http, https and store links are opened",
                      url.c_str());
        return;
    }
    JavaCall::callVoid(JavaMethods::OPEN_WEB, {url});
}

void GameHelper::shareApp(const std::string& text) {
    ++counts.shareApp;
    JavaCall::callVoid(JavaMethods::SHARE_APP, {text});
}

void GameHelper::submitScore(int score, const std::string& boardId) {
    ++counts.submitScore;
    JavaCall::callVoid(JavaMethods::SUBMIT_SCORE, {score, boardId});
}

void GameHelper::showLeaderBoard(const std::string& boardId) {
    ++counts.showLeaderBoard;
    JavaCall::callVoid(JavaMethods::SHOW_LEADER_BOARD, {boardId});
}

void GameHelper::onChangeNetwork(int state) {}

const GameHelper::CallCounts& GameHelper::calls() { return counts; }

void GameHelper::resetCalls() { counts = CallCounts(); }
