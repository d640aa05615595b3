// The desktop's Java side: C++ stand-ins registered under the Java methods
// the game calls (Platform/JavaMethods.h):
//   getDeviceId      a random id made once and kept in the writable folder;
//   getIdxShowAds    no remote settings here: the stored ones stay;
//   openWeb          http and https links in the browser, through xdg-open;
//   shareApp         the text to the clipboard, with a short notice;
//   submitScore      into a local top ten per board id (writable folder);
//   showLeaderBoard  the top tens of both modes as an overlay;
//   the ad methods   the simulated ad network (SimulatedAds).
// What answers, answers on a later frame on the main thread.
#pragma once

#include <memory>
#include <string>

#include "Platform/DesktopJava.h"
#include "desktop/LinkOpener.h"
#include "desktop/LocalLeaderboard.h"
#include "desktop/SimulatedAds.h"

class DesktopPlatform {
public:
    struct Options {
        std::string folder;  // the writable folder, ending in '/'
        SimulatedAds::Mode ads = SimulatedAds::Mode::Simulated;
        LinkOpener::Launch launch = LinkOpener::startDetached;
    };

    // Makes the stand-ins the game's Java side (replacing any earlier install).
    static DesktopPlatform& install(const Options& options);
    // Back to no Java side; what is pending on later frames must be gone by
    // then (the engine reset).
    static void uninstall();
    static DesktopPlatform* current();

    DesktopJava& java() { return java_; }
    LocalLeaderboard& leaderboard() { return leaderboard_; }
    SimulatedAds& ads() { return ads_; }

    // The overlay of a board, shown at once (showLeaderBoard shows it on the
    // next frame).
    void showLeaderBoardNow(const std::string& boardId);

private:
    explicit DesktopPlatform(const Options& options);

    Options options_;
    DesktopJava java_;
    LocalLeaderboard leaderboard_;
    SimulatedAds ads_;
    LinkOpener opener_;
};
