/*
 * Answers the game's ad calls on the desktop. registerWith ties each Java method name to a handler
 * that unpacks the arguments; a request then either gets STATE_FAILED through JavaResults or
 * queues a SimulatedAdDialog for a later frame. The mode decides which requests can show
 * something. showing_ is shared by videos and cards, so one of them blocks the other from the
 * request until the dialog's callback runs.
 */
#include "desktop/SimulatedAds.h"

#include "AdvGame/AdvHelper.h"
#include "Platform/DesktopJava.h"
#include "Platform/JavaMethods.h"
#include "Platform/JavaResults.h"
#include "Platform/MainThread.h"
#include "desktop/SimulatedAdDialog.h"
#include "engine/core/Log.h"

namespace {
// A missing argument or one of another type throws here, so the indexes in registerWith have to
// match what the callers pass.
int intArg(const JavaCall::Args& args, size_t i) { return std::get<int>(args.at(i)); }
}  // namespace

// Matches the exact lower-case names; out is left unchanged when the name is unknown.
bool SimulatedAds::parseMode(const std::string& name, Mode& out) {
    if (name == "simulated") {
        out = Mode::Simulated;
    } else if (name == "all") {
        out = Mode::All;
    } else if (name == "off") {
        out = Mode::Off;
    } else {
        return false;
    }
    return true;
}

const char* SimulatedAds::modeName(Mode mode) {
    switch (mode) {
        case Mode::All:
            return "all";
        case Mode::Off:
            return "off";
        default:
            return "simulated";
    }
}

void SimulatedAds::registerWith(DesktopJava& java) {
    // The handlers that show ads capture this, so this object has to outlive their use by java.
    java.add(JavaMethods::SHOW_AD_FULL, [this](const JavaCall::Args& a, std::string*) {
        showFull(intArg(a, 0), std::get<bool>(a.at(1)));
    });
    java.add(JavaMethods::SHOW_GIFT,
             [this](const JavaCall::Args& a, std::string*) { showGift(intArg(a, 0)); });
    java.add(JavaMethods::SHOW_BANNER,
             [this](const JavaCall::Args& a, std::string*) { showBanner(intArg(a, 0)); });
    java.add(JavaMethods::SHOW_NATIVE,
             [this](const JavaCall::Args& a, std::string*) { showNative(intArg(a, 0), intArg(a, 1)); });
    // Loading ahead is only logged: nothing is fetched and no result is sent.
    java.add(JavaMethods::LOAD_FULL_IF_NEED, [](const JavaCall::Args& a, std::string*) {
        eng::logDebug("ads: network %d loads a full-screen ad ahead (simulated)", intArg(a, 0));
    });
    java.add(JavaMethods::LOAD_GIFT_IF_NEED, [](const JavaCall::Args& a, std::string*) {
        eng::logDebug("ads: network %d loads a video ahead (simulated)", intArg(a, 0));
    });
    // Does nothing, as showBanner never puts a banner up.
    java.add(JavaMethods::HIDE_BANNER, [](const JavaCall::Args&, std::string*) {});
}

void SimulatedAds::showFull(int network, bool flag) {
    // Only Mode::All lets a card through, while showGift refuses only in Mode::Off.
    if (mode_ != Mode::All || showing_) {
        eng::logInfo("ads: network %d has no full-screen ad (simulated)", network);
        JavaResults::onShowFull(AdvHelper::STATE_FAILED, network);
        return;
    }
    // Set at the request, not when the card appears: otherwise a second request before that later
    // frame would pass the check and queue another dialog.
    showing_ = true;
    MainThread::onLaterFrame([this, network] {
        SimulatedAdDialog* card = SimulatedAdDialog::create(SimulatedAdDialog::Kind::FullScreen, network,
                                                            CARD_SECONDS, [this, network](int state) {
                                                                // Cleared before the result is reported, so a new
                                                                // request made in answer to it is not refused on
                                                                // account of this card.
                                                                showing_ = false;
                                                                JavaResults::onShowFull(state, network);
                                                            });
        card->show();
    });
}

void SimulatedAds::showGift(int network) {
    if (mode_ == Mode::Off || showing_) {
        eng::logInfo("ads: network %d has no video (simulated, ads %s)", network, modeName(mode_));
        JavaResults::onShowGift(AdvHelper::STATE_FAILED, network);
        return;
    }
    showing_ = true;
    eng::logInfo("ads: network %d plays a %.0f s video (simulated)", network,
                 static_cast<double>(VIDEO_SECONDS));
    // network is captured by value, because this call has returned by the time the video is
    // created.
    MainThread::onLaterFrame([this, network] {
        SimulatedAdDialog* video = SimulatedAdDialog::create(
            SimulatedAdDialog::Kind::Rewarded, network, VIDEO_SECONDS, [this, network](int state) {
                showing_ = false;
                eng::logInfo("ads: the video %s", state == AdvHelper::STATE_GIFT_DONE
                                                      ? "was watched to its end"
                                                      : "was closed early");
                JavaResults::onShowGift(state, network);
            });
        video->show();
    });
}

void SimulatedAds::showBanner(int position) {
    eng::logInfo("ads: no banner (simulated)");
    // Fails in every mode. The second value sent back is the position, where the other answers
    // carry the network.
    JavaResults::onShowBanner(AdvHelper::STATE_FAILED, position);
}

void SimulatedAds::showNative(int network, int arg) {
    eng::logInfo("ads: network %d has no native ad (simulated)", network);
    JavaResults::onShowNative(AdvHelper::STATE_FAILED, network);
}
