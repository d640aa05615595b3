#include "desktop/DesktopPlatform.h"

#include "App/GameConfig.h"
#include "App/MyApp.h"
#include "Platform/JavaMethods.h"
#include "Platform/MainThread.h"
#include "Play/NewPlay.h"
#include "Util/Util.h"
#include "desktop/ClipboardShare.h"
#include "desktop/DeviceId.h"
#include "desktop/LeaderboardOverlay.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace {
std::unique_ptr<DesktopPlatform> installed;

// The reference points into the call's arguments, so work put off to a later frame must copy the
// text.
const std::string& textArg(const JavaCall::Args& args, size_t i) { return std::get<std::string>(args.at(i)); }
}  // namespace

DesktopPlatform& DesktopPlatform::install(const Options& options) {
    // The old platform is unhooked and destroyed before the new one is constructed, so the two
    // never exist together.
    uninstall();
    installed.reset(new DesktopPlatform(options));
    JavaCall::setBackend(&installed->java_);
    eng::logInfo("platform: desktop stand-ins, ads %s", SimulatedAds::modeName(options.ads));
    return *installed;
}

void DesktopPlatform::uninstall() {
    // The backend points into the installed object, so it is cleared before the reset; a backend
    // set by other code since then is left in place.
    if (installed && JavaCall::backend() == &installed->java_) JavaCall::setBackend(nullptr);
    installed.reset();
}

DesktopPlatform* DesktopPlatform::current() { return installed.get(); }

DesktopPlatform::DesktopPlatform(const Options& options)
    : options_(options),
      leaderboard_(options.folder + LocalLeaderboard::FILE_NAME),
      ads_(options.ads),
      opener_(options.launch) {
    ads_.registerWith(java_);
    java_.add(JavaMethods::GET_DEVICE_ID,
              [this](const JavaCall::Args&, std::string* out) { *out = DeviceId::get(options_.folder); });
    java_.add(JavaMethods::GET_IDX_SHOW_ADS, [](const JavaCall::Args&, std::string*) {
        eng::logInfo("platform: no remote ad settings on the desktop; the stored ones stay");
    });
    java_.add(JavaMethods::OPEN_WEB,
              [this](const JavaCall::Args& a, std::string*) { opener_.open(textArg(a, 0)); });
    java_.add(JavaMethods::SHARE_APP,
              [](const JavaCall::Args& a, std::string*) { ClipboardShare::share(textArg(a, 0)); });
    java_.add(JavaMethods::SUBMIT_SCORE, [this](const JavaCall::Args& a, std::string*) {
        const int score = std::get<int>(a.at(0));
        const std::string& board = textArg(a, 1);
        // The game on screen is the one submitting (its end, or its being
        // left); a game taken up again keeps its row.
        auto* app = dynamic_cast<MyApp*>(eng::Engine::instance().runningScene());
        auto* play = app ? dynamic_cast<NewPlay*>(app->getCurrentScreen()) : nullptr;
        const int game = play ? play->state().gameId : 0;
        if (leaderboard_.submit(board, score, Util::systemCurrentMilisecond(), game))
            eng::logInfo("leaderboard: %d of game %d is on the %s board", score, game, board.c_str());
    });
    java_.add(JavaMethods::SHOW_LEADER_BOARD, [](const JavaCall::Args& a, std::string*) {
        const std::string board = textArg(a, 0);
        // On a later frame, like the Java side's own leaderboard screen; the
        // platform may be gone by then.
        MainThread::onLaterFrame([board] {
            if (DesktopPlatform* p = current()) p->showLeaderBoardNow(board);
        });
    });
}

void DesktopPlatform::showLeaderBoardNow(const std::string& boardId) {
    // The menu asks for the timed mode's board (as the phone's does); the
    // desktop shows the game's two side by side, or a board of another id
    // alone.
    std::vector<LeaderboardOverlay::Board> boards;
    if (boardId == config::LEADERBOARD_CLASSIC || boardId == config::LEADERBOARD_TIMING) {
        for (const char* id : {config::LEADERBOARD_CLASSIC, config::LEADERBOARD_TIMING})
            boards.push_back({id, leaderboard_.top(id)});
    } else {
        boards.push_back({boardId, leaderboard_.top(boardId)});
    }
    LeaderboardOverlay::create(boards)->show();
}
