// The continue offer's video as a player meets it on the desktop: "Watch"
// plays the simulated video, which gives the extra time (or the reshuffle)
// when watched to its end and ends the game when closed early; a refused
// request ends the game too, on a later frame; only the first answer to this
// screen's "Watch" counts; and the bot lets the video play.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AdvGame/AdvHelper.h"
#include "App/Dialog.h"
#include "App/MyApp.h"
#include "Platform/JavaResults.h"
#include "desktop/Autoplay.h"
#include "desktop/DesktopPlatform.h"
#include "desktop/SimulatedAdDialog.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/ui/ImageButton.h"
#include "tests/platform/JavaRecorder.h"
#include "tests/support/PlayHarness.h"

namespace {

using test::STUCK_BOARD;

constexpr int TAG_WATCH = 1;
constexpr int TAG_CLOSE = 3;
// A long enough wait for the whole video.
constexpr int VIDEO_FRAMES = static_cast<int>(SimulatedAds::VIDEO_SECONDS / test::STEP) + 10;

class RewardedVideo : public test::PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        DesktopPlatform::Options o;
        o.folder = dataDir();
        o.launch = [](const std::vector<std::string>&) { return true; };
        DesktopPlatform::install(o);
        AdvHelper::init();
    }
    void TearDown() override {
        if (bot) bot->stop();
        bot.reset();
        eng::Engine::instance().reset();
        DesktopPlatform::uninstall();
        PlayTest::TearDown();
    }

    Dialog* offer() const {
        if (app->dialogs().empty()) return nullptr;
        auto* d = dynamic_cast<Dialog*>(app->dialogs().back());
        return d && d->getMessageLabel()->getString() == NewPlay::MSG_MORE_TIME ? d : nullptr;
    }
    SimulatedAdDialog* video() const {
        return app->dialogs().empty() ? nullptr : dynamic_cast<SimulatedAdDialog*>(app->dialogs().back());
    }
    void answerOffer(int tag) {
        Dialog* d = offer();
        ASSERT_NE(d, nullptr);
        d->onClickBt(d->getButtonMenu()->getChildByTag(tag));
    }
    // A game whose time or moves have just run out: the offer is open.
    void reachOffer(int mode) {
        if (mode == MODE_CLASSIC) {
            startWith(STUCK_BOARD);
            step(1);
        } else {
            startWith(test::place(STUCK_BOARD, {{0, 0}, {0, 2}, {0, 3}}, 'B'), MODE_TIMING);
            ASSERT_TRUE(settle());
            test::edit(*play).levelExp = test::edit(*play).displayExp = 0.15f;
            test::edit(*play).drainDelay = 0.f;
            step(2);
        }
        ASSERT_EQ(play->state().gameState, NewPlay::Waiting);
        ASSERT_NE(offer(), nullptr);
    }

    // A bot that does not stop to think.
    void startBot(float watchChance, int games) {
        Autoplay::Settings s;
        s.thinkMin = s.thinkMax = 0.f;
        s.readSeconds = 0.1f;
        s.watchChance = watchChance;
        s.games = games;
        bot = Autoplay::create(s);
        bot->start();
    }

    eng::RefPtr<Autoplay> bot;
};

TEST_F(RewardedVideo, WatchPlaysTheVideoAndItsEndDecidesTheGame) {
    struct Case {
        const char* name;
        int mode;
        int how;  // 0 watched to the end, 1 the close button, 2 Escape
        int state;
        float expGain;
    };
    const Case cases[] = {
        {"classic watched", MODE_CLASSIC, 0, NewPlay::Refresh, 0.f},
        {"classic closed", MODE_CLASSIC, 1, NewPlay::Over, 0.f},
        {"timing watched", MODE_TIMING, 0, NewPlay::Playing, 500.f},  // a quarter of 2000
        {"timing escaped", MODE_TIMING, 2, NewPlay::Over, 0.f},
    };
    for (const Case& c : cases) {
        eng::Clock::advanceSeconds(20.0);  // past the least gap between two videos
        reachOffer(c.mode);
        const float exp = static_cast<float>(play->state().levelExp);
        answerOffer(TAG_WATCH);
        EXPECT_EQ(play->state().gameState, NewPlay::Waiting) << c.name;
        step(2);
        SimulatedAdDialog* v = video();
        ASSERT_NE(v, nullptr) << c.name;
        if (c.how == 0) {
            // The board waits under the video until its very end.
            step(VIDEO_FRAMES - 20);
            EXPECT_EQ(play->state().gameState, NewPlay::Waiting) << c.name;
            ASSERT_TRUE(stepUntil([&] { return play->state().gameState != NewPlay::Waiting; }, 40)) << c.name;
        } else {
            step(50);
            if (c.how == 1) {
                auto* close = dynamic_cast<eng::ImageButton*>(
                    v->getButtonMenu()->getChildByTag(SimulatedAdDialog::TAG_CLOSE));
                ASSERT_NE(close, nullptr);
                close->activate();
            } else {
                eng::Engine::instance().eventDispatcher().dispatchKeyPressed(eng::KEY_BACK);
                eng::Engine::instance().eventDispatcher().dispatchKeyReleased(eng::KEY_BACK);
            }
            step(3);
        }
        EXPECT_EQ(play->state().gameState, c.state) << c.name;
        EXPECT_FLOAT_EQ(static_cast<float>(play->state().levelExp - exp), c.expGain) << c.name;
        EXPECT_EQ(video(), nullptr) << c.name;
        freshApp();
    }
}

TEST_F(RewardedVideo, ARefusedRequestEndsTheGameOnALaterFrame) {
    reachOffer(MODE_CLASSIC);
    AdvHelper::tClickShowAds = eng::Clock::nowMs();  // a video was asked for a moment ago
    answerOffer(TAG_WATCH);
    EXPECT_EQ(play->state().gameState, NewPlay::Waiting);
    ASSERT_TRUE(stepUntil([&] { return play->state().gameState == NewPlay::Over; }, 5));
    EXPECT_EQ(video(), nullptr);
}

TEST_F(RewardedVideo, OnlyTheFirstAnswerToThisScreensWatchCounts) {
    test::JavaRecorder network;  // takes the request and answers only when told
    reachOffer(MODE_CLASSIC);

    // An answer with no "Watch" pressed changes nothing, even while the offer is open.
    app->onShowGift(AdvHelper::STATE_GIFT_DONE, 2);
    EXPECT_EQ(play->state().gameState, NewPlay::Waiting);
    EXPECT_NE(offer(), nullptr);

    // "Rewarded", then "closed": the reward stands.
    answerOffer(TAG_WATCH);
    JavaResults::onShowGift(AdvHelper::STATE_GIFT_DONE, 2);
    JavaResults::onShowGift(AdvHelper::STATE_CLOSED, 2);
    // The board is reshuffled (its show takes some 4.5 s) and play goes on;
    // the "closed" never ends it.
    ASSERT_TRUE(stepUntil([&] { return play->state().gameState == NewPlay::Playing; }, 400));
    step(10);
    EXPECT_EQ(play->state().gameState, NewPlay::Playing);
    EXPECT_TRUE(app->dialogs().empty());
}

TEST_F(RewardedVideo, AnAnswerMeantForAnEarlierGameIsDropped) {
    test::JavaRecorder network;
    reachOffer(MODE_CLASSIC);
    answerOffer(TAG_WATCH);
    eng::RefPtr<NewPlay> first(play);
    first->finish();
    step(20);

    // The next game reaches its own offer; then the first game's answer comes.
    reachOffer(MODE_CLASSIC);
    ASSERT_NE(play, first.get());
    JavaResults::onShowGift(AdvHelper::STATE_GIFT_DONE, 2);
    step(3);
    EXPECT_EQ(play->state().gameState, NewPlay::Waiting);
    EXPECT_NE(offer(), nullptr);
}

TEST_F(RewardedVideo, TheBotLetsTheVideoPlayToItsEnd) {
    startWith(STUCK_BOARD);
    ASSERT_TRUE(settle());
    startBot(1.f, 1);
    ASSERT_TRUE(stepUntil([&] { return video() != nullptr; }, 500));
    // The video, then the reshuffle's show.
    ASSERT_TRUE(stepUntil([&] { return play->state().gameState == NewPlay::Playing; }, VIDEO_FRAMES + 400));
    EXPECT_EQ(bot->videosWatched(), 1);
    EXPECT_EQ(bot->videoTimeouts(), 0);
    EXPECT_EQ(bot->reshuffles(), 1);
}

TEST_F(RewardedVideo, TheBotCountsAGameOnceWhenAnAdCoversItsEndDialog) {
    // With every ad shown, the game-over sequence's full-screen ad comes up
    // over the game-over dialog; the bot closes it and sees that dialog again.
    DesktopPlatform::Options o;
    o.folder = dataDir();
    o.ads = SimulatedAds::Mode::All;
    DesktopPlatform::install(o);
    startWith(STUCK_BOARD);
    ASSERT_TRUE(settle());
    startBot(0.f, 2);
    bool cardSeen = false;
    ASSERT_TRUE(stepUntil(
        [&] {
            cardSeen = cardSeen || (video() && video()->kind() == SimulatedAdDialog::Kind::FullScreen);
            return bot->results().size() == 1 && cardSeen && app->dialogs().empty() &&
                   play->state().gameState == NewPlay::Playing;
        },
        3000));
    step(50);
    EXPECT_EQ(bot->results().size(), 1u);
    EXPECT_EQ(bot->offers(), 1);
}

}  // namespace
